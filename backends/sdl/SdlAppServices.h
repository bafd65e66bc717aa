#pragma once
#include "engine/app/AppServices.h"

namespace mb {

// Application services of the desktop (and later Android) build, through SDL.
class SdlAppServices : public AppServices {
public:
    SdlAppServices();
    // The first of the user's preferred locales (SDL_GetPreferredLocales), else the environment.
    std::string SystemLanguage() const override;
    std::string DeviceType() const override;

protected:
    bool LaunchBrowser(const std::string& url) override;
};

} // namespace mb
