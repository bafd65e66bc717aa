#include "backends/sdl/SdlAppServices.h"

#include <SDL.h>

namespace mb {

SdlAppServices::SdlAppServices() {
    // The driver's --data-dir replaces this; SDL creates the folder.
    if (char* p = SDL_GetPrefPath("Mossbrew", "Mossbrew")) {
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
