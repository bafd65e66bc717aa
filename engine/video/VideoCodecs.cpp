#include "engine/video/VideoCodecs.h"

#include <dlfcn.h>
#include <filesystem>
#include <mutex>

namespace mb {

namespace {
constexpr const char* kModule = "libmossbrew-video.so";

// lib/mossbrew/ beside bin/: the same in the build tree and in an installed or moved copy.
std::string ModulePath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return kModule;
    return (exe.parent_path().parent_path() / "lib" / "mossbrew" / kModule).string();
}
} // namespace

VideoCodecs* VideoCodecs::Get(std::string& error) {
    static std::once_flag once;
    static VideoCodecs* codecs = nullptr;
    static std::string why;
    std::call_once(once, [] {
        std::string path = ModulePath();
        void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* e = dlerror();
            why = "videos cannot play: " + std::string(e ? e : path + " does not load");
            return;
        }
        // Kept loaded for the rest of the run: its decoders may still be running on workers.
        auto entry = reinterpret_cast<VideoCodecs* (*)()>(dlsym(lib, "MossbrewVideoCodecs"));
        codecs = entry ? entry() : nullptr;
        if (!codecs) why = "videos cannot play: " + path + " has no MossbrewVideoCodecs";
    });
    if (!codecs) error = why;
    return codecs;
}

} // namespace mb
