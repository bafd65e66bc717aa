// renameat2 for the web build (see compat/stdio.h). The page's file system has one thread of
// its own (every file call is run on the page's thread), so a look before the rename leaves no
// gap another writer could use.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) {
    if ((flags & ~static_cast<unsigned>(RENAME_NOREPLACE)) != 0) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if ((flags & RENAME_NOREPLACE) != 0 && fstatat(newdirfd, newpath, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return renameat(olddirfd, oldpath, newdirfd, newpath);
}
