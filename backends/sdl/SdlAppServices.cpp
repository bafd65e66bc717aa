#include "backends/sdl/SdlAppServices.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace mb {

SdlAppServices::SdlAppServices() {
    // The driver's --data-dir replaces this; SDL creates the folder. A relative XDG_DATA_HOME is
    // to be ignored, as its convention says, but SDL would take it as it stands (relative to
    // wherever the game was started): hide it for the call, so HOME's folder is used. Without
    // HOME there is no answer, and the game says where it keeps its data instead.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string given = xdg ? xdg : "";
    const bool relative = xdg && xdg[0] != '/';
    if (relative) ::unsetenv("XDG_DATA_HOME");
    char* p = SDL_GetPrefPath("Mossbrew", "Mossbrew");
    if (relative) ::setenv("XDG_DATA_HOME", given.c_str(), 1);
    if (p) {
        std::string path = p;
        SDL_free(p);
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        SetPersistentDataPath(path);
    }
}

std::string SdlAppServices::SystemLanguage() const {
    std::string found;
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) found = LanguageNameFromLocale(locales[0].language);
        SDL_free(locales);
    }
    return found.empty() || found == "Unknown" ? AppServices::SystemLanguage() : found;
}

std::string SdlAppServices::DeviceType() const {
    const std::string platform = SDL_GetPlatform();
    return platform == "Android" || platform == "iOS" ? "Handheld" : "Desktop";
}

bool SdlAppServices::LaunchBrowser(const std::string& url) {
    // AppServices::OpenURL lets only https addresses through to here.
    return SDL_OpenURL(url.c_str()) == 0;
}

} // namespace mb
