#pragma once
#include "engine/app/AppServices.h"
#include "engine/core/SceneFile.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mb {

class Engine;

// Where the picture's two quality ladders stand: the steps of the scene's drawn size
// (RenderScale) and of the shadows (ShadowQuality), 0 the finest of each.
struct QualitySteps {
    int renderScale = 0;
    int shadows = 0;
};

struct PlatformOptions {
    int width = 1280;
    int height = 720;
    // Where the window's top left corner goes; unpositioned windows are placed by the system.
    bool positioned = false;
    int x = 0;
    int y = 0;
    bool fullscreen = false;
    // A side asked for on the command line is kept as asked; any other (remembered from the last
    // run, or the default) is made to fit the display the window opens on, and so is a place.
    bool widthAsked = false;
    bool heightAsked = false;
    std::string title = "Mossbrew";
    // Where the quality ladders ended on this machine at each frame rate (frames a second):
    // they start there, and the window reports where they are now for the next run.
    std::map<int, QualitySteps> quality;
    // Lists the pictures the first frame shows (textures/NAME.png): a window calls it on a
    // worker thread and decodes them there while it opens.
    std::function<std::vector<FirstPicture>()> firstPictures;
};

// What runs the engine on a device: the desktop window (SDL, OpenGL ES 3, SDL_mixer, FFmpeg) or
// the headless runner (tests, tools, CI). The game loop asks it for events, the next frame's
// length, drawing and pictures of the screen.
class Platform {
public:
    virtual ~Platform() = default;

    // Opens what the platform needs and installs its subsystems into the engine (audio output,
    // drawing, input) and its AppServices (Engine::Provide<AppServices>).
    virtual bool Start(Engine& engine, const PlatformOptions& options, std::string& error) = 0;
    // Feeds input that arrived since the last frame into the engine; false once the player
    // closed the window.
    virtual bool PumpEvents(Engine& engine) = 0;
    // Draws the current frame and shows it.
    virtual void Present(Engine& /*engine*/) {}
    // Waits as needed to keep the target frame rate evenly and returns the real length of the
    // frame just finished, in seconds. The headless runner never waits.
    virtual double PaceFrame(int targetFrameRate) = 0;
    virtual bool Screenshot(Engine& /*engine*/, const std::string& /*file*/, std::string& error) {
        error = "screenshots need a window (run without --headless)";
        return false;
    }
    virtual bool Windowed() const { return false; }
    // The size in pixels the scene and the canvases are laid out for: the window's drawable size,
    // or the size the headless runner was given (--width, --height).
    virtual void ScreenSize(int& width, int& height) const {
        width = 1280;
        height = 720;
    }
    // The window's size and place out of full screen, and whether it is in full screen now, to
    // open it the same way next time. False when there is no window.
    virtual bool WindowGeometry(PlatformOptions& /*out*/) const { return false; }
    // The share of the window's width and height the 3D scene is drawn at (0 to 1) and the
    // shadows' quality: 0 when the last scene drawn had none, else 1 for the coarsest up to
    // ShadowQuality::kCoarsest + 1 for the finest. False when nothing is drawn.
    virtual bool PictureQuality(float& /*renderScale*/, int& /*shadowStep*/) const { return false; }
    // Delivers a device event by its AppLifecycle name ("focus-lost", "background", ...) the way
    // the device would: scripts and tests use it to play what a player does outside the game.
    virtual bool SendAppEvent(Engine& engine, const std::string& name, std::string& error) = 0;
    virtual AppServices& App() = 0;
};

std::unique_ptr<Platform> MakeHeadlessPlatform();
// Defined by the desktop backend when it is built; nullptr otherwise.
std::unique_ptr<Platform> MakeWindowPlatform();

} // namespace mb
