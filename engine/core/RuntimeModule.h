#pragma once
#include <string>

namespace mb {

// Opens one of the game's own run-time modules (libmossbrew-video.so, libmossbrew-http.so) from
// lib/mossbrew/ beside the executable's bin/ folder, the same in the build tree and in an
// installed or moved copy (or lib/games/mossbrew/ beside games/, the Debian package's layout), and
// returns its entry point `symbol`; nullptr with the reason in `error`. A module stays loaded for the rest of
// the run: its code may still run on workers.
void* RuntimeModuleEntry(const char* fileName, const char* symbol, std::string& error);

} // namespace mb
