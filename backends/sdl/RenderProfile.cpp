#include "backends/sdl/RenderProfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace mb {

namespace {

bool Contains(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

} // namespace

const char* RenderProfile::Name() const {
    switch (kind) {
    case Kind::Software:
        return "software";
    case Kind::Gpu:
        return "gpu";
    case Kind::Plain:
        return "plain";
    }
    return "software";
}

bool RenderProfile::SoftwareDriver(std::string_view renderer) {
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (Contains(renderer, name)) return true;
    return false;
}

RenderProfile RenderProfile::For(std::string_view renderer, const char* render, std::string* note) {
    RenderProfile p;
    const std::string_view asked = render ? render : "";
    if (asked == "plain") {
        p.kind = Kind::Plain;
        p.qualityLadder = p.startCoarse = p.keptScenePicture = p.keptMenuPicture = p.uiLayerCaches = false;
        p.foldVeil = p.reducedScenePictures = p.spriteRows = p.detailSteps = p.litVariants = false;
        p.spreadRendererThreads = p.keepFreedMemory = p.dropCompilerPages = false;
        return p;
    }
    // The UI alone the plain way, the 3D scene as the driver's profile draws it: the UI caches'
    // check compares this with the fast path, where a plain scene would differ for its own reasons.
    const bool plainUi = asked == "plain-ui";
    if (!asked.empty() && !plainUi && note)
        *note = "MOSSBREW_RENDER='" + std::string(asked) + "' is not known (only 'plain' and 'plain-ui' are)";
    if (!SoftwareDriver(renderer)) {
        p.kind = Kind::Gpu;
        // The ladder stays: it keeps the finest picture and steps down only when frames come late.
        p.startCoarse = false;
        p.spreadRendererThreads = false;
        p.keepFreedMemory = false;
        p.dropCompilerPages = false;
        p.vsync = true;
        p.mipmaps = true;
    }
    if (plainUi) p.keptMenuPicture = p.uiLayerCaches = false;
    return p;
}

int RenderProfile::SwapInterval(int refreshHz, int targetFps) const {
    if (!vsync || targetFps <= 0) return 0;
    if (refreshHz <= 0) return 1;
    // A frame every so many refreshes: 2 for 30 frames a second on a 60 Hz display.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(refreshHz) / targetFps)));
}

} // namespace mb
