#pragma once
#include "engine/app/Platform.h"

#include <map>
#include <string>

// The desktop window's size, place and full-screen state, kept between runs in settings.json in
// the data folder. It is the machine's business, not the player's progress, so it stays out of
// the save record (which a phone backs up and restores elsewhere).
struct WindowSettings {
    int width = 1280;
    int height = 720;
    bool positioned = false; // false: let the window system place it
    int x = 0;
    int y = 0;
    bool fullscreen = false;
    // Where the picture's quality ladders ended, by frame rate: the machine's business too.
    std::map<int, mb::QualitySteps> quality;
};

constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

// Reads `dataDir`/settings.json. A missing file gives the defaults silently; a damaged one, or a
// value out of range, gives the defaults for what it could not use and a message in `warning`
// (quality steps it cannot use are left out on their own; the window keeps its settings).
WindowSettings LoadWindowSettings(const std::string& dataDir, std::string& warning);
// Writes the file through a temporary one in the same folder, so a crash never leaves half of it.
bool SaveWindowSettings(const std::string& dataDir, const WindowSettings& settings, std::string& error);
