#pragma once
#include "backends/sdl/RenderProfile.h"
#include "backends/sdl/SdlAppServices.h"
#include "engine/app/AppLifecycle.h"
#include "engine/app/Platform.h"
#include "engine/render/RenderScale.h"

#include <SDL.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace mb {

class SceneRenderer;
class TextureCache;
class UiRenderer;

// The desktop window: an SDL window with an OpenGL ES 3.0 context, keyboard, mouse, touch and
// game controllers, SDL_mixer sound, and frame pacing to the game's target frame rate.
class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    bool Start(Engine& engine, const PlatformOptions& options, std::string& error) override;
    bool PumpEvents(Engine& engine) override;
    void Present(Engine& engine) override;
    double PaceFrame(int targetFrameRate) override;
    bool Screenshot(Engine& engine, const std::string& file, std::string& error) override;
    bool Windowed() const override { return true; }
    void ScreenSize(int& width, int& height) const override { DrawableSize(width, height); }
    bool WindowGeometry(PlatformOptions& out) const override;
    bool PictureQuality(float& renderScale, int& shadowStep) const override;
    bool SendAppEvent(Engine& engine, const std::string& name, std::string& error) override;
    AppServices& App() override { return app_; }

    // Draws the current state of the engine into the back buffer without showing it.
    void DrawFrame(Engine& engine);
    void DrawableSize(int& w, int& h) const;
    // How many meshes the last frame drew (after culling).
    int MeshesDrawn() const;
    // Draws the shadows at one quality step from now on (benchmarks); frame pacing may move it.
    void SetShadowStep(int step);
    // Draws the 3D scene at one RenderScale step from now on (benchmarks); frame pacing may move it.
    void SetRenderScaleStep(int step);

private:
    // Draws the frame, all of it afresh or only what changed; false when nothing changed since
    // the last one (then nothing was drawn and there is nothing new to present).
    bool Draw(Engine& engine, bool afresh);
    void UpdateCanvasSizes(Engine& engine);
    void PressAtPixel(Engine& engine, float x, float y);
    void OnKey(Engine& engine, const SDL_KeyboardEvent& key);
    void OnPadButton(Engine& engine, Uint8 button);
    void OnPadAxis(Engine& engine, const SDL_ControllerAxisEvent& axis);
    static bool OnSomeDisplay(int x, int y, int w, int h);
    static void FitToDisplay(const PlatformOptions& options, bool placed, int& w, int& h, int& x, int& y);
    void NoteWindowedGeometry();
    void AdaptQuality(double workMs, double budgetMs);
    // Keeps the ladders' steps of the frame rate left and takes up those of `frameRate`.
    void QualityForRate(int frameRate);
    void ApplyQuality();
    // Sets the swap interval for `frameRate` where the profile synchronises to the display.
    void SyncToDisplay(int frameRate);
    void TrimPictures(Engine& engine);
    static void DropCompilerPages();
    void ToggleFullscreen();
    void StartPads();
    void StartAudioOpen();
    void FinishAudioOpen(Engine& engine);

    SdlAppServices app_;
    Engine* engine_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    Uint64 lastFrame_ = 0;
    Uint64 deadline_ = 0;
    AppLifecycle lifecycle_;
    RenderProfile profile_;
    int swapInterval_ = 0;     // 0: frames paced by sleeping to a deadline
    bool swapPending_ = false; // a presented frame whose swap waits for the display in PaceFrame
    // A frame over this share of its period missed its refresh.
    static constexpr double kMissedRefresh = 1.25;
    FrameQuality quality_;
    std::map<int, QualitySteps> qualityByRate_; // the other frame rates' steps, as last left
    int qualityRate_ = 0;                       // the frame rate quality_ is for (0: none yet)
    bool presented_ = false;                    // this frame was shown
    bool drewScene_ = false;                    // this frame drew a 3D scene
    long long presentsSerial_ = -1;             // the scene the presented frames are counted for
    // The next frame is presented even if it has not changed (the window lost its picture).
    bool showAgain_ = true;
    bool plainLayers_ = false;     // a screenshot: every UI layer drawn as it is, no tint folded
    bool listedHidden_ = false;    // the active scene's hidden pictures went to the decoding worker
    long long trimmedSerial_ = -1; // the scene whose first drawing went without the last one's pictures
    static constexpr long long kTrimFrames = 30;
    long long droppedAt_ = 0; // resident bytes after the compiler's pages last went
    bool stickPushedX_ = false;
    bool stickPushedY_ = false;
    // The window's size and place out of full screen, kept for the next run.
    struct {
        int w = 1280, h = 720;
        bool placed = false;
        int x = 0, y = 0;
    } windowed_;
    bool sdlStarted_ = false;
    bool padsStarted_ = false;
    // The sound device opens on a worker thread: probing for one can take a good part of a
    // second (longest where there is none), and the first picture should not wait for it.
    std::thread audioOpener_;
    std::atomic<bool> audioTried_{false};
    bool audioOpened_ = false;
    std::string audioError_;
};

} // namespace mb
