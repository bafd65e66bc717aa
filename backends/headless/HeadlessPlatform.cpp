#include "engine/app/AppLifecycle.h"
#include "engine/app/Platform.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"

namespace mb {

namespace {
// No window, no GPU, no sound card: frames run back to back at exactly 1/fps of game time each,
// so a scripted run gives the same result every time and as fast as the CPU allows.
class HeadlessPlatform : public Platform {
public:
    bool Start(Engine& engine, const PlatformOptions&, std::string&) override {
        engine.Provide<AppServices>(&app_);
        Input::Of(engine);
        UISystem::Of(engine);
        return true;
    }
    bool PumpEvents(Engine&) override { return !app_.QuitRequested(); }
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
};
} // namespace

std::unique_ptr<Platform> MakeHeadlessPlatform() {
    return std::make_unique<HeadlessPlatform>();
}

} // namespace mb
