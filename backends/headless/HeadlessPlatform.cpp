#include "engine/app/AppLifecycle.h"
#include "engine/app/Platform.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace mb {

namespace {
// No window, no GPU, no sound card: frames run back to back at exactly 1/fps of game time each,
// so a scripted run gives the same result every time and as fast as the CPU allows.
class HeadlessPlatform : public Platform {
public:
    bool Start(Engine& engine, const PlatformOptions& options, std::string&) override {
        width_ = options.width;
        height_ = options.height;
        engine.Provide<AppServices>(&app_);
        Input::Of(engine);
        UISystem::Of(engine);
        return true;
    }
    bool PumpEvents(Engine& engine) override {
        // The canvases are laid out for the size given, as a window of that size would have them,
        // so what a script reads of the screen's layout holds for that window's shape.
        for (Canvas* c : engine.FindObjectsOfType<Canvas>())
            c->SetScreenSize(static_cast<float>(width_), static_cast<float>(height_));
        return !app_.QuitRequested();
    }
    void ScreenSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    double PaceFrame(int targetFrameRate) override {
        return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 30);
    }
    AppServices& App() override { return app_; }
    bool SendAppEvent(Engine& engine, const std::string& name, std::string& error) override {
        AppLifecycle::Event event;
        if (!AppLifecycle::EventNamed(name, event)) {
            error = "unknown app event '" + name + "'";
            return false;
        }
        lifecycle_.Handle(engine, event);
        return true;
    }

private:
    AppServices app_;
    AppLifecycle lifecycle_;
    int width_ = 1280, height_ = 720;
};
} // namespace

std::unique_ptr<Platform> MakeHeadlessPlatform() {
    return std::make_unique<HeadlessPlatform>();
}

} // namespace mb
