#include "backends/sdl/SdlPlatform.h"

#include "backends/sdl/MixerAudioDevice.h"
#include "backends/sdl/RendererThreads.h"
#include "backends/sdl/SceneRenderer.h"
#include "backends/sdl/TextureCache.h"
#include "backends/sdl/UiRenderer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

#include <GLES3/gl3.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif
#ifdef __EMSCRIPTEN__
#include "backends/web/WebFrame.h"
#endif

namespace mb {

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() {
    if (audioOpener_.joinable()) {
        audioOpener_.join();
        if (audioOpened_) {
            // Opened but never handed over: a device that owns it closes it again.
            MixerAudioDevice closer;
        }
    }
    // The engine may outlive us: give its audio back a silent device while SDL_mixer is open.
    if (engine_ && Engine::CurrentOrNull() == engine_)
        if (auto* audio = engine_->Get<AudioSystem>()) audio->SetDevice(nullptr);
    ui_.reset();
    scene_.reset();
    textures_.reset();
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(pad);
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) {
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

bool SdlPlatform::Start(Engine& engine, const PlatformOptions& options, std::string& error) {
    engine_ = &engine;
    // The game takes no typed text, so the input method SDL opens needs no compose table:
    // reading the locale's (thousands of lines) was most of SDL's start. Only while SDL starts,
    // so a browser the game opens keeps the player's compose keys; a file the player named is
    // left alone. Beside it runs only the first scene's parse, which reads no environment; the
    // pictures' and the sound's threads start after it.
    const bool noCompose = !std::getenv("XCOMPOSEFILE") && setenv("XCOMPOSEFILE", "/dev/null", 1) == 0;
    // Game controllers start after the first frame is shown (StartPads) and are opened as their
    // added-events arrive, never by a blocking scan here.
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (noCompose) unsetenv("XCOMPOSEFILE");
    if (!started) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    textures_ = std::make_unique<TextureCache>(engine.assets);
    textures_->SetWindowSize(std::max(64, options.width), std::max(64, options.height));
    textures_->Prefetch(options.firstPictures);
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    windowed_ = {std::max(64, options.width), std::max(64, options.height)};
    const bool placed = options.positioned && OnSomeDisplay(options.x, options.y, windowed_.w, windowed_.h);
    if (placed) {
        x = options.x;
        y = options.y;
    }
    FitToDisplay(options, placed, windowed_.w, windowed_.h, x, y);
    if (placed) {
        // Kept as it opened, should the window system report no move before the game closes.
        windowed_.placed = true;
        windowed_.x = x;
        windowed_.y = y;
    }
    window_ = SDL_CreateWindow(options.title.c_str(), x, y, windowed_.w, windowed_.h, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        error = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    // Until the frame rate is known (PaceFrame) the frames are paced by sleeping.
    SDL_GL_SetSwapInterval(0);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string note;
    profile_ = RenderProfile::For(renderer ? renderer : "", std::getenv("MOSSBREW_RENDER"), &note);
#ifdef __EMSCRIPTEN__
    // The page's frames are the browser's animation frames, which PaceFrame waits on.
    profile_.vsync = false;
#endif
    if (!note.empty()) LogError(note);
    LogInfo(std::string("drawing with the ") + profile_.Name() + " profile (" +
            (renderer ? renderer : "no name") + ")");
    if (profile_.spreadRendererThreads)
        if (int placed = SpreadRendererThreads())
            LogInfo("the software renderer's " + std::to_string(placed) +
                    " threads each keep a core of their own");
#if defined(__GLIBC__)
    // The software renderer takes and frees a megabyte or two of working memory every frame.
    // glibc would give the top of the heap back to the kernel each time and fault it in again
    // on the next frame: dozens of system calls a frame, each of which stops the renderer's
    // threads to flush their address mappings, and late frames with them. Freed memory up to
    // this much is kept for the next frame instead.
    if (profile_.keepFreedMemory) mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    IMG_Init(IMG_INIT_PNG);

    if (profile_.startCoarse) {
        quality_.StartForSoftwareRenderer();
        LogInfo(std::string("a software renderer: the scene starts at ") +
                std::to_string(static_cast<int>(quality_.Scale().Current() * 100)) +
                "% of the window's size with the coarsest shadows, finer when the frames allow");
    }

    scene_ = std::make_unique<SceneRenderer>(engine.assets, *textures_);
    ui_ = std::make_unique<UiRenderer>(engine.assets, *textures_);
    if (!scene_->Init(error) || !ui_->Init(error)) return false;
    scene_->SetProfile(profile_);
    ui_->SetLayerCaches(profile_.uiLayerCaches);
    textures_->SetMipmaps(profile_.mipmaps);
    qualityByRate_ = options.quality;
    ApplyQuality();

    engine.Provide<AppServices>(&app_);
    Input::Of(engine);
    UISystem::Of(engine);
    StartAudioOpen();
    lastFrame_ = deadline_ = SDL_GetPerformanceCounter();
    return true;
}

// A size kept from a larger screen (or written into settings.json by hand) would open a window
// the player cannot see whole, and one of 16384 x 16384 takes gigabytes to draw: what was not
// asked for on the command line shrinks to the usable part of the display the window opens on
// (the one under its kept place, else the first), and a kept place moves to show it whole.
void SdlPlatform::FitToDisplay(const PlatformOptions& options, bool placed, int& w, int& h, int& x, int& y) {
    int index = 0;
    if (placed) {
        SDL_Point corner{x + std::min(w, 100) / 2, y + 8};
        for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&corner, &bounds)) index = i;
        }
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(index, &usable) != 0 || usable.w < 64 || usable.h < 64) return;
    if (!options.widthAsked) w = std::min(w, usable.w);
    if (!options.heightAsked) h = std::min(h, usable.h);
    if (!placed) return;
    if (w <= usable.w) x = std::clamp(x, usable.x, usable.x + usable.w - w);
    if (h <= usable.h) y = std::clamp(y, usable.y, usable.y + usable.h - h);
}

// A place kept from another screen layout (a monitor since unplugged) would open the window where
// nobody can see it: it counts only when a good piece of the title bar is on some display.
bool SdlPlatform::OnSomeDisplay(int x, int y, int w, int /*h*/) {
    SDL_Rect bar{x, y, w, 32};
    for (int i = 0, n = SDL_GetNumVideoDisplays(); i < n; ++i) {
        SDL_Rect display, seen;
        if (SDL_GetDisplayBounds(i, &display) == 0 && SDL_IntersectRect(&bar, &display, &seen) &&
            seen.w >= std::min(w, 100) && seen.h >= 16)
            return true;
    }
    return false;
}

void SdlPlatform::NoteWindowedGeometry() {
    Uint32 flags = SDL_GetWindowFlags(window_);
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    windowed_.placed = true;
}

bool SdlPlatform::WindowGeometry(PlatformOptions& out) const {
    if (!window_) return false;
    out.width = windowed_.w;
    out.height = windowed_.h;
    out.positioned = windowed_.placed;
    out.x = windowed_.x;
    out.y = windowed_.y;
    out.fullscreen =
        (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
    out.quality = qualityByRate_;
    if (qualityRate_) out.quality[qualityRate_] = {quality_.Scale().Step(), quality_.Shadows().Step()};
    return true;
}

bool SdlPlatform::PictureQuality(float& renderScale, int& shadowStep) const {
    if (!scene_) return false;
    renderScale = scene_->RenderScaleNow();
    shadowStep = scene_->DrewShadows() ? ShadowQuality::kCoarsest + 1 - scene_->ShadowStepIndex() : 0;
    return true;
}

void SdlPlatform::QualityForRate(int frameRate) {
    if (frameRate == qualityRate_) return;
    SyncToDisplay(frameRate);
    if (qualityRate_) qualityByRate_[qualityRate_] = {quality_.Scale().Step(), quality_.Shadows().Step()};
    qualityRate_ = frameRate;
    // A rate this machine has not run at yet goes on from where the other one stands.
    if (auto it = qualityByRate_.find(frameRate); it != qualityByRate_.end()) {
        quality_.StartAt(it->second.renderScale, it->second.shadows);
        LogInfo("at " + std::to_string(frameRate) + " frames a second the scene starts at " +
                std::to_string(static_cast<int>(std::lround(quality_.Scale().Current() * 100))) +
                "% of the window's size and shadow step " + std::to_string(quality_.Shadows().Step()) +
                ", where the last run ended");
    }
    ApplyQuality();
}

void SdlPlatform::SyncToDisplay(int frameRate) {
    SDL_DisplayMode mode{};
    const int refresh = window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 ? mode.refresh_rate : 0;
    const int interval = profile_.SwapInterval(refresh, frameRate);
    if (interval == swapInterval_) return;
    // A driver that cannot wait for the display leaves the pacing to the sleep.
    swapInterval_ = SDL_GL_SetSwapInterval(interval) == 0 ? interval : 0;
    if (swapInterval_ > 0)
        LogInfo("frames synchronised to the display: one every " + std::to_string(swapInterval_) +
                (refresh > 0 ? " of its " + std::to_string(refresh) + " refreshes a second" : " refresh"));
}

void SdlPlatform::ApplyQuality() {
    if (!scene_) return;
    // Without the ladders the scene is drawn at its finest.
    if (!profile_.qualityLadder) {
        scene_->SetShadowStep(0);
        scene_->SetRenderScale(1);
        return;
    }
    scene_->SetShadowStep(quality_.Shadows().Step());
    scene_->SetRenderScale(quality_.Scale().Current());
}

bool SdlPlatform::SendAppEvent(Engine&, const std::string& name, std::string& error) {
    AppLifecycle::Event event;
    if (!AppLifecycle::EventNamed(name, event)) {
        error = "unknown app event '" + name + "'";
        return false;
    }
    // Through SDL's own queue, so the next frame takes it the way it takes the device's events.
    SDL_Event e{};
    switch (event) {
    case AppLifecycle::Event::EnterBackground:
        e.type = SDL_APP_WILLENTERBACKGROUND;
        break;
    case AppLifecycle::Event::EnterForeground:
        e.type = SDL_APP_DIDENTERFOREGROUND;
        break;
    default:
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = event == AppLifecycle::Event::FocusLost     ? SDL_WINDOWEVENT_FOCUS_LOST
                         : event == AppLifecycle::Event::FocusGained ? SDL_WINDOWEVENT_FOCUS_GAINED
                         : event == AppLifecycle::Event::Minimised   ? SDL_WINDOWEVENT_MINIMIZED
                                                                     : SDL_WINDOWEVENT_RESTORED;
    }
    if (SDL_PushEvent(&e) < 0) {
        error = std::string("cannot queue the event: ") + SDL_GetError();
        return false;
    }
    return true;
}

void SdlPlatform::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

void SdlPlatform::UpdateCanvasSizes(Engine& engine) {
    int w = 0, h = 0;
    DrawableSize(w, h);
    float scale = 0;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>()) {
        c->SetScreenSize(static_cast<float>(w), static_cast<float>(h));
        scale = c->ScaleFactor();
    }
    // Density in drawable pixels: the display's dots per inch, times the HiDPI factor, over the
    // 160 dpi that one dp is defined at. Displays that do not say count as 160 dpi.
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) != 0 || ddpi <= 0)
        ddpi = 160;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    float hidpi = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1.0f;
    UISystem::Of(engine).minTouchSize = UISystem::TouchSizeFor(ddpi / 160.0f * hidpi, scale);
}

void SdlPlatform::PressAtPixel(Engine& engine, float x, float y) {
    UpdateCanvasSizes(engine);
    int w = 0, h = 0;
    DrawableSize(w, h);
    Canvas* canvas = nullptr;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->IsActive()) {
            canvas = c;
            break;
        }
    if (!canvas) return;
    // Every canvas is sized from the same screen, so one conversion serves them all.
    UISystem::Of(engine).PressAt(UISystem::CanvasPointFromPixel(*canvas, x, y, static_cast<float>(h)));
}

void SdlPlatform::OnKey(Engine& engine, const SDL_KeyboardEvent& key) {
    if (key.repeat) return;
    SDL_Scancode sc = key.keysym.scancode;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER))) {
        ToggleFullscreen();
        return;
    }
    auto& ui = UISystem::Of(engine);
    const bool revealed = ui.RevealFocus(UISystem::Device::Keyboard);
    // In a level Up and Space jump; where no control takes the jump (menus, the pause screen)
    // they move and press the focus like the other arrows and Enter.
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        Input::Of(engine).PressBack();
        break;
    case SDL_SCANCODE_SPACE:
        if (!ui.PressShortcut("jump")) ui.PressFocused();
        break;
    case SDL_SCANCODE_UP:
        if (!ui.PressShortcut("jump") && !revealed) ui.MoveFocus({0, 1});
        break;
    case SDL_SCANCODE_DOWN:
        if (!revealed) ui.MoveFocus({0, -1});
        break;
    case SDL_SCANCODE_LEFT:
        if (!revealed) ui.MoveFocus({-1, 0});
        break;
    case SDL_SCANCODE_RIGHT:
        if (!revealed) ui.MoveFocus({1, 0});
        break;
    case SDL_SCANCODE_TAB:
        if (!revealed) ui.MoveFocusInOrder((key.keysym.mod & KMOD_SHIFT) ? -1 : 1);
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        ui.PressFocused();
        break;
    case SDL_SCANCODE_X:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        ui.PressShortcut("shoot");
        break;
    case SDL_SCANCODE_P:
        ui.PressShortcut("pause");
        break;
    default:
        break;
    }
}

void SdlPlatform::OnPadButton(Engine& engine, Uint8 button) {
    auto& ui = UISystem::Of(engine);
    const bool revealed = ui.RevealFocus(UISystem::Device::Pad);
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        if (!ui.PressShortcut("jump")) ui.PressFocused();
        break;
    case SDL_CONTROLLER_BUTTON_X:
        ui.PressShortcut("shoot");
        break;
    case SDL_CONTROLLER_BUTTON_START:
        ui.PressShortcut("pause");
        break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
        Input::Of(engine).PressBack();
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        if (!revealed) ui.MoveFocus({0, 1});
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        if (!revealed) ui.MoveFocus({0, -1});
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        if (!revealed) ui.MoveFocus({-1, 0});
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        if (!revealed) ui.MoveFocus({1, 0});
        break;
    default:
        break;
    }
}

// The left stick moves the focus one step each time it is pushed past half way; it has to come
// back near the middle before the next step, so holding it does not race through a menu.
void SdlPlatform::OnPadAxis(Engine& engine, const SDL_ControllerAxisEvent& axis) {
    if (axis.axis != SDL_CONTROLLER_AXIS_LEFTX && axis.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    float v = static_cast<float>(axis.value) / 32767.0f;
    bool& pushed = axis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stickPushedX_ : stickPushedY_;
    if (std::abs(v) < 0.3f) {
        pushed = false;
        return;
    }
    if (pushed || std::abs(v) < 0.5f) return;
    pushed = true;
    auto& ui = UISystem::Of(engine);
    if (ui.RevealFocus(UISystem::Device::Pad)) return;
    // SDL's y axis points down the screen; the canvas's up.
    ui.MoveFocus(axis.axis == SDL_CONTROLLER_AXIS_LEFTX ? Vec2{v > 0 ? 1.0f : -1.0f, 0}
                                                        : Vec2{0, v > 0 ? -1.0f : 1.0f});
}

void SdlPlatform::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlPlatform::StartAudioOpen() {
#ifdef __EMSCRIPTEN__
    // The browser's audio context belongs to the page's thread: SDL opens it there. The empty
    // worker stands for the desktop's opener, so FinishAudioOpen hands the device over alike.
    audioOpened_ = MixerAudioDevice::Open(audioError_);
    audioTried_.store(true);
    audioOpener_ = std::thread([] {});
#else
    audioOpener_ = std::thread([this] {
        audioOpened_ = MixerAudioDevice::Open(audioError_);
        audioTried_.store(true);
    });
#endif
}

// On the main thread, once the worker has its answer: until then sources play on the silent
// device, which the start-up scene (silent anyway) never notices.
void SdlPlatform::FinishAudioOpen(Engine& engine) {
    if (!audioOpener_.joinable() || !audioTried_.load()) return;
    audioOpener_.join();
    if (audioOpened_)
        AudioSystem::Of(engine).SetDevice(std::make_unique<MixerAudioDevice>());
    else
        LogInfo("no sound device (" + audioError_ + "); the game plays silently");
}

// The pads' subsystem takes a few milliseconds to start (it looks for devices): not before the
// first picture. Pads already plugged in arrive as added-events all the same.
void SdlPlatform::StartPads() {
    if (padsStarted_) return;
    padsStarted_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        LogInfo(std::string("no game controllers: ") + SDL_GetError());
}

bool SdlPlatform::PumpEvents(Engine& engine) {
    FinishAudioOpen(engine);
    UpdateCanvasSizes(engine);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_KEYDOWN:
            OnKey(engine, e.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as their own events; the mouse copies SDL makes of them are dropped.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                UISystem::Of(engine).device = UISystem::Device::Touch;
                int ww = 1, wh = 1, dw = 1, dh = 1;
                SDL_GetWindowSize(window_, &ww, &wh);
                DrawableSize(dw, dh);
                PressAtPixel(
                    engine, static_cast<float>(e.button.x) * static_cast<float>(dw) / static_cast<float>(ww),
                    static_cast<float>(e.button.y) * static_cast<float>(dh) / static_cast<float>(wh));
            }
            break;
        case SDL_FINGERDOWN: {
            UISystem::Of(engine).device = UISystem::Device::Touch;
            int dw = 1, dh = 1;
            DrawableSize(dw, dh);
            PressAtPixel(engine, e.tfinger.x * static_cast<float>(dw), e.tfinger.y * static_cast<float>(dh));
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                SDL_GameControllerClose(it->second);
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            OnPadButton(engine, e.cbutton.button);
            break;
        case SDL_CONTROLLERAXISMOTION:
            OnPadAxis(engine, e.caxis);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                lifecycle_.Handle(engine, AppLifecycle::Event::FocusLost);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                lifecycle_.Handle(engine, AppLifecycle::Event::FocusGained);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                lifecycle_.Handle(engine, AppLifecycle::Event::Minimised);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                lifecycle_.Handle(engine, AppLifecycle::Event::Restored);
                showAgain_ = true;
                break;
            case SDL_WINDOWEVENT_MOVED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                NoteWindowedGeometry();
                showAgain_ = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // Uncovered, or the system lost its picture: the next frame presents again
                // even if nothing in it changed.
                showAgain_ = true;
                break;
            default:
                break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            lifecycle_.Handle(engine, AppLifecycle::Event::EnterBackground);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            lifecycle_.Handle(engine, AppLifecycle::Event::EnterForeground);
            break;
        default:
            break;
        }
    }
    UpdateCanvasSizes(engine);
    return !app_.QuitRequested();
}

void SdlPlatform::DrawFrame(Engine& engine) {
    Draw(engine, true);
}

// Menus are the UI alone: their picture is kept and only what moved is drawn again, and a frame
// in which nothing changed is neither drawn nor presented. A screenshot draws it all afresh.
bool SdlPlatform::Draw(Engine& engine, bool afresh) {
    int w = 0, h = 0;
    DrawableSize(w, h);
    textures_->SetWindowSize(w, h);
    UpdateCanvasSizes(engine);
    drewScene_ = false;
    if (!Camera::Main(engine)) scene_->Release();
    if (!Camera::Main(engine) && profile_.keptMenuPicture) {
        switch (ui_->DrawKept(engine, w, h, afresh)) {
        case UiRenderer::Kept::Drawn:
            return true;
        case UiRenderer::Kept::Unchanged:
            return false;
        case UiRenderer::Kept::NotKept:
            break;
        }
    }
    // A veil over the whole window behind a card is blended into the scene's picture at its
    // smaller size, before the stretch, rather than over every pixel of the window again. A
    // screenshot draws it the plain way, layer by layer, to check the window against.
    ui_->DropKept();
    const std::vector<Object*> order = UISystem::Of(engine).DrawOrder();
    const auto veil = plainLayers_ || !profile_.foldVeil ? std::nullopt : UiRenderer::FindVeil(order, w, h);
    const bool folded = scene_->Draw(engine, w, h, veil ? &veil->color : nullptr);
    drewScene_ = Camera::Main(engine) != nullptr;
    ui_->Draw(engine, order, w, h, folded ? veil : std::nullopt);
    return true;
}

void SdlPlatform::SetShadowStep(int step) {
    if (scene_) scene_->SetShadowStep(step);
}

void SdlPlatform::SetRenderScaleStep(int step) {
    if (scene_) scene_->SetRenderScale(RenderScale::kSteps[std::clamp(step, 0, RenderScale::kCoarsest)]);
}

int SdlPlatform::MeshesDrawn() const {
    return scene_ ? scene_->MeshesDrawn() : 0;
}

// Before a new scene's first drawing the pictures only the old one used go, so the two scenes'
// pictures are never held at once; and now and then the scene's hidden ones (a turned page)
// beyond a few megabytes.
void SdlPlatform::TrimPictures(Engine& engine) {
    const bool changed = engine.SceneSerial() != trimmedSerial_;
    if (!changed && engine.ActiveSceneFrames() % kTrimFrames != 0) return;
    trimmedSerial_ = engine.SceneSerial();
    // A scene that came in this frame's update has not been told the window's size yet, and its
    // images' sizes in pixels follow from it.
    UpdateCanvasSizes(engine);
    TextureCache::PicturesInUse use;
    use.sceneChanged = changed;
    std::set<std::string> drawnUnknown;
    for (Image* image : engine.FindObjectsOfType<Image>()) {
        use.named.insert(image->sprite);
        if (image->IsActive()) use.shown.insert(image->sprite);
        // The pixels its rectangle takes, whether it is shown now or not (a card yet to open).
        const auto* rect = image->object().GetComponent<UIRect>();
        Object* root = &image->object();
        while (root->Parent())
            root = root->Parent();
        const auto* canvas = root->GetComponent<Canvas>();
        if (!rect || !canvas) {
            drawnUnknown.insert(image->sprite);
            continue;
        }
        const Vec2 px = rect->WorldRect().Size() * canvas->ScaleFactor();
        DrawnSize& d = use.drawn[image->sprite];
        d.width = std::max(d.width, static_cast<int>(std::ceil(px.x)));
        d.height = std::max(d.height, static_cast<int>(std::ceil(px.y)));
        d.keepAspect = d.keepAspect || image->preserveAspect;
    }
    // A mesh hidden now may come back in any frame: its texture counts as shown. A picture on a
    // mesh is seen at any size, and kept whole.
    for (MeshRenderer* mesh : engine.FindObjectsOfType<MeshRenderer>()) {
        use.named.insert(mesh->texture), use.shown.insert(mesh->texture);
        drawnUnknown.insert(mesh->texture);
    }
    for (const std::string& name : drawnUnknown)
        use.drawn.erase(name);
    for (SpriteRenderer* sprite : engine.FindObjectsOfType<SpriteRenderer>())
        use.inScene.insert(sprite->sprite);
    textures_->Trim(use);
#if defined(__GLIBC__)
    // The heap keeps what is freed for the next frame (see Start), and so it would keep the old
    // scene's objects, its parsed file and its pictures' decoding for good: when a scene comes,
    // and once its own loading is over, the free pages go back to the kernel.
    if (changed || engine.ActiveSceneFrames() == kTrimFrames) malloc_trim(0);
#endif
    // Once the scene has loaded, and again when resident memory has grown by a few megabytes
    // since: a program built later (a new look of the scene coming into view) brings the
    // compiler's pages back, most of all when the driver's shader cache is empty.
    if (profile_.dropCompilerPages && (changed || engine.ActiveSceneFrames() >= kTrimFrames)) {
        const long long resident = ResidentBytes();
        if (changed || engine.ActiveSceneFrames() == kTrimFrames || resident > droppedAt_ + (2 << 20)) {
            DropCompilerPages();
            droppedAt_ = ResidentBytes();
        }
    }
}

// The software renderer's shader compiler (LLVM) is some 50 MB of code, run only while a program
// is built: once a scene's programs are built its code pages leave our resident memory. Only the
// mapping is dropped, not the pages: the file's pages stay in the system's cache, so the next
// build finds them there with a minor fault each instead of reading the disk in a frame (paging
// them out, as MADV_PAGEOUT does, took them out of the cache too, and a shader variant built at a
// level's finish stalled its frame on the reads). Dropping our mapping works as well while other
// processes map the same library, which paging out never did.
void SdlPlatform::DropCompilerPages() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // A debugger's breakpoints are written into the code pages themselves, and would go with
    // them: a traced game keeps its pages. (So would probes set with `perf probe`, which do not
    // show as a tracer: MOSSBREW_RENDER=plain keeps them too.)
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char row[256];
        long tracer = 0;
        while (std::fgets(row, sizeof row, status))
            if (std::sscanf(row, "TracerPid: %ld", &tracer) == 1) break;
        std::fclose(status);
        if (tracer != 0) return;
    }
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return;
    char line[4096];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &from, &to, perms) != 3) continue;
        // Code only: it is never written, so what the mapping held is exactly the file's bytes
        // and comes back from it. A read-only segment may hold relocated (written) copies.
        if (std::strcmp(perms, "r-xp") != 0 || !std::strstr(line, "/libLLVM")) continue;
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
    std::fclose(maps);
#endif
}

void SdlPlatform::Present(Engine& engine) {
    drewScene_ = false;
    TrimPictures(engine);
    if (lifecycle_.Hidden()) {
        // Nothing to see; keep the CPU and battery free. What the window showed is gone.
        showAgain_ = true;
        return;
    }
    if (!Draw(engine, showAgain_)) return; // the window still shows this very picture
    showAgain_ = false;
    // Synchronised to the display, the swap waits for its refresh: that is the frame's pacing,
    // done in PaceFrame, not a part of the frame's work.
    if (swapInterval_ > 0)
        swapPending_ = true;
    else
        SDL_GL_SwapWindow(window_);
    presented_ = true;
    StartPads();
    // Once a scene's first frames are on screen, the pictures of what it does not show yet are
    // decoded on the worker, ready for the moment a card opens.
    if (engine.ActiveSceneFrames() < 2) {
        listedHidden_ = false;
    } else if (!listedHidden_) {
        listedHidden_ = true;
        std::vector<std::string> names;
        for (Image* image : engine.FindObjectsOfType<Image>())
            names.push_back(image->sprite);
        textures_->PrefetchHidden(names);
    } else {
        textures_->UploadAhead();
    }
}

// The shadows' quality step and the scene's drawn size follow what the frames cost, so a small
// machine keeps its frame rate; the setting still decides whether there are shadows at all.
void SdlPlatform::AdaptQuality(double workMs, double budgetMs) {
    if (!scene_) return;
    // A paused game's frames, a scene's first ones (its pictures uploading, its shaders being
    // built) and those without a 3D scene (a menu's) say little about what play costs.
    const bool settling = engine_ && engine_->ActiveSceneFrames() <
                                         QualityLadder::FramesIn(FrameQuality::kSettleSeconds, budgetMs);
    if (!profile_.qualityLadder || !drewScene_ || settling || (engine_ && engine_->time.timeScale <= 0)) {
        quality_.Paused();
        return;
    }
    quality_.Frame(workMs, budgetMs, scene_->DrewShadows());
    const std::string cost = " (frames took " + std::to_string(static_cast<int>(workMs)) + " ms of " +
                             std::to_string(static_cast<int>(budgetMs)) + ")";
    if (quality_.Shadows().Step() != scene_->ShadowStepIndex()) {
        const ShadowStep& s = quality_.Shadows().Current();
        LogInfo("shadows now drawn with a " + std::to_string(s.mapSize) + "-texel map and " +
                std::to_string(s.taps) + (s.taps == 1 ? " tap" : " taps") + cost);
        scene_->SetShadowStep(quality_.Shadows().Step());
    }
    if (quality_.Scale().Current() != scene_->RenderScaleNow()) {
        LogInfo("the scene now drawn at " +
                std::to_string(static_cast<int>(quality_.Scale().Current() * 100)) +
                "% of the window's size" + cost);
        scene_->SetRenderScale(quality_.Scale().Current());
    }
}

double SdlPlatform::PaceFrame(int targetFrameRate) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 period = static_cast<Uint64>(freq / (targetFrameRate > 0 ? targetFrameRate : 60));
    Uint64 now = SDL_GetPerformanceCounter();
    const Uint64 workEnd = now;
    const bool swapped = swapPending_;
    if (swapped) {
        swapPending_ = false;
        SDL_GL_SwapWindow(window_);
        now = SDL_GetPerformanceCounter();
    }
    QualityForRate(targetFrameRate > 0 ? targetFrameRate : 60);
    if (engine_) {
        if (engine_->SceneSerial() != presentsSerial_) engine_->stats.presents.Restart();
        presentsSerial_ = engine_->SceneSerial();
        engine_->stats.presents.Frame(static_cast<double>(now) / freq, presented_);
    }
    presented_ = false;
    const double periodMs = static_cast<double>(period) / freq * 1000.0;
    double workMs = static_cast<double>(now - lastFrame_) / freq * 1000.0;
    // Synchronised to the display, a frame in time spends the rest of its period in the swap:
    // that is waiting, not work. A frame that missed its refresh counts whole.
    if (workMs <= periodMs * kMissedRefresh)
        workMs = static_cast<double>(workEnd - lastFrame_) / freq * 1000.0;
    AdaptQuality(workMs, periodMs);
    deadline_ += period;
    // More than a frame late (a stall, a dragged window): start counting again from now rather
    // than rushing frames to catch up. A frame the display paced counts from its refresh, so a
    // frame after it with nothing new to show (an idle menu) sleeps one period from there.
    if (now > deadline_ + period || swapped) deadline_ = now;
#ifdef __EMSCRIPTEN__
    // The page draws only when the game gives the browser its thread back: wait on animation
    // frames, at least one, until the next would come later than the deadline.
    bool frameEnd = true;
    while (true) {
        const double rafSeconds = WaitForAnimationFrame(frameEnd);
        frameEnd = false;
        now = SDL_GetPerformanceCounter();
        if (now + static_cast<Uint64>(rafSeconds * freq / 2) >= deadline_) break;
    }
#endif
    // Sleep the whole wait: the kernel wakes a sleeping thread within a few tens of microseconds
    // of its time, which frames at 30 or 60 a second do not notice, and a spinning core would
    // be a core the software renderer and the battery do not get. The display paced a frame
    // whose swap waited for it.
    while (!swapped) {
        now = SDL_GetPerformanceCounter();
        if (now >= deadline_) break;
        auto left = std::chrono::nanoseconds(
            static_cast<long long>(static_cast<double>(deadline_ - now) / freq * 1e9));
        std::this_thread::sleep_for(left);
    }
    now = SDL_GetPerformanceCounter();
    double delta = static_cast<double>(now - lastFrame_) / freq;
    lastFrame_ = now;
    return std::clamp(delta, 0.0, 0.25);
}

bool SdlPlatform::Screenshot(Engine& engine, const std::string& file, std::string& error) {
    if (scene_) scene_->DrawAfresh();
    plainLayers_ = true;
    DrawFrame(engine);
    plainLayers_ = false;
    int w = 0, h = 0;
    DrawableSize(w, h);
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    // GL rows start at the bottom; PNG rows at the top.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch),
                    &px[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4],
                    static_cast<size_t>(w) * 4);
    // The window has no use for alpha; a screenshot is opaque.
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * static_cast<size_t>(s->pitch);
        for (int x = 0; x < w; ++x)
            row[x * 4 + 3] = 255;
    }
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok) error = "cannot write " + file + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

#ifndef __EMSCRIPTEN__ // the web backend makes its own
std::unique_ptr<Platform> MakeWindowPlatform() {
    return std::make_unique<SdlPlatform>();
}
#endif

} // namespace mb
