// Builds without the desktop backend (sanitizer and CI-only builds) run headless only.
#ifndef MOSSBREW_HAVE_WINDOW
#include "engine/app/Platform.h"

std::unique_ptr<mb::Platform> mb::MakeWindowPlatform() {
    return nullptr;
}
#endif
