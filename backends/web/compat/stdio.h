/* The web build's libc (emscripten's musl) has no renameat2: the save's no-replace rename is
   backends/web/Renameat2.cpp. Only on the web build's include path. */
#pragma once
#include_next <stdio.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#ifdef __cplusplus
extern "C"
#endif
    int
    renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
#endif
