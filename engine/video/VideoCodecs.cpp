/*
 * Looks up the video module's entry point once per process and gives each caller the same codecs
 * object or the same reason for failure.
 */
#include "engine/video/VideoCodecs.h"

#include "engine/core/RuntimeModule.h"

#include <mutex>

namespace mb {

VideoCodecs* VideoCodecs::Get(std::string& error) {
    static std::once_flag once;
    static VideoCodecs* codecs = nullptr;
    static std::string why;
    // A failed load is not retried; `why` keeps its reason for later callers.
    std::call_once(once, [] {
        std::string failure;
        auto entry = reinterpret_cast<VideoCodecs* (*)()>(
            RuntimeModuleEntry("libmossbrew-video.so", "MossbrewVideoCodecs", failure));
        codecs = entry ? entry() : nullptr;
        if (!codecs)
            why = "videos cannot play: " + (failure.empty() ? "the video module offers none" : failure);
    });
    if (!codecs) error = why;
    return codecs;
}

} // namespace mb
