/*
 * Finds a module file from the running executable's own location, loads it and returns one
 * symbol's address, or nullptr with a reason.
 */
#include "engine/core/RuntimeModule.h"

#include <dlfcn.h>
#include <filesystem>

namespace mb {

void* RuntimeModuleEntry(const char* fileName, const char* symbol, std::string& error) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string path = fileName;
    if (!ec && !exe.empty()) {
        // An executable at /opt/x/bin/game gives /opt/x/lib. If neither folder holds the file,
        // path keeps the first, so the error names that one.
        const std::filesystem::path root = exe.parent_path().parent_path() / "lib";
        path = (root / "mossbrew" / fileName).string();
        if (auto games = root / "games" / "mossbrew" / fileName;
            !std::filesystem::exists(path, ec) && std::filesystem::exists(games, ec))
            path = games.string();
    }
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        const char* e = dlerror();
        error = e ? e : path + " does not load";
        return nullptr;
    }
    void* entry = dlsym(lib, symbol);
    if (!entry) error = path + " has no " + symbol;
    return entry;
}

} // namespace mb
