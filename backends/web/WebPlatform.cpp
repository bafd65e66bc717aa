// The page's platform: the desktop's SDL window (SDL maps it onto the page's canvas and WebGL 2)
// plus what a browser tab does that a window does not: it is hidden when the player leaves the
// tab, which is what a phone's background is to the game (the level pauses, the sound pauses,
// the save is written), and shown again when the player comes back.
#include "backends/sdl/SdlPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace mb {

namespace {

void PushAppEvents(Uint32 first, Uint32 second) {
    SDL_Event e{};
    e.type = first;
    SDL_PushEvent(&e);
    e.type = second;
    SDL_PushEvent(&e);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden)
        PushAppEvents(SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND);
    else
        PushAppEvents(SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND);
    return EM_FALSE;
}

class WebPlatform : public SdlPlatform {
public:
    bool Start(Engine& engine, const PlatformOptions& options, std::string& error) override {
        // The web report splits the game's own start at these marks: before them the engine and
        // the first scene's parse, between them SDL, the WebGL context and the shaders.
        EM_ASM({ performance.mark("mossbrew-platform"); });
        if (!SdlPlatform::Start(engine, options, error)) return false;
        EM_ASM({ performance.mark("mossbrew-platform-ready"); });
        // Registered after SDL's own, which replaces the page's one handler.
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
        return true;
    }
};

} // namespace

std::unique_ptr<Platform> MakeWindowPlatform() {
    return std::make_unique<WebPlatform>();
}

} // namespace mb
