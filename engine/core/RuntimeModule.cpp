/*
 * Locates a module relative to the running executable, loads it and looks up one symbol.
 */
#include "engine/core/RuntimeModule.h"

#include <dlfcn.h>
#include <filesystem>

namespace mb {

void* RuntimeModuleEntry(const char* fileName, const char* symbol, std::string& error) {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // /opt/game/bin/app leads to a folder under /opt/game/lib; if the link cannot be read, the
    // bare file name leaves the search to dlopen.
    std::string path = ec || exe.empty()
                           ? fileName
                           : (exe.parent_path().parent_path() / "lib" / "mossbrew" / fileName).string();
    // RTLD_NOW makes unresolved functions fail here instead of at a later call.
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
