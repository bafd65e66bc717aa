#pragma once
// A headless game for tests: the real engine, every registered class, the headless platform and a
// fresh data directory. Scenes come from assets/ (or a folder of the test's own), frames run at
// 1/fps of game time each, exactly as the scripted driver runs them.
#include "engine/app/Platform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "game/GameRegistry.h"
#include "game/flow/ErrorScreen.h"
#include "game/state/SaveLoad.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace testing_support {

inline std::filesystem::path MakeTempDir(const std::string& tag) {
    static std::mt19937_64 rng{std::random_device{}()};
    auto dir = std::filesystem::temp_directory_path() / ("mossbrew-" + tag + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dir);
    return dir;
}

class Harness {
public:
    explicit Harness(std::string assetRoot = {}, uint64_t seed = 5489u)
        : dataDir(MakeTempDir("data")), engine(MakeOptions(std::move(assetRoot), seed)) {
        // platform is filled in here, after the engine exists.
        mb::InstallEngine(engine);
        RegisterGameClasses(engine.registry);
        ErrorScreen::ShowForFailedScenes(engine);
        platform = mb::MakeHeadlessPlatform();
        std::string error;
        platform->Start(engine, {}, error);
        app().SetPersistentDataPath(dataDir.string());
        SaveLoad::SetDataDirectory(dataDir);
        engine.LoadBuildList();
    }
    ~Harness() {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    mb::AppServices& app() { return platform->App(); }
    int fps() { return app().TargetFrameRate() > 0 ? app().TargetFrameRate() : 30; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(1.0 / fps());
    }
    // Frames until `seconds` of frame time have passed, as the driver's "wait" does.
    void Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * fps() - 1e-9))); }
    // Frames until the scene is active and has run its first frame, as the driver's "await"
    // does; false after `limit` seconds.
    bool Await(const std::string& scene, double limit = 10) {
        int max = static_cast<int>(std::ceil(limit * fps()));
        for (int i = 0; i <= max; ++i) {
            if (engine.ActiveSceneName() == scene && engine.ActiveSceneFrames() >= 1) return true;
            if (i < max) Frames(1);
        }
        return false;
    }
    bool Tap(const std::string& path, std::string* errorOut = nullptr) {
        std::string error;
        bool ok = mb::UISystem::Of(engine).Tap(path, error);
        if (errorOut) *errorOut = error;
        return ok;
    }
    void Back() { mb::Input::Of(engine).PressBack(); }
    bool Key(const std::string& name) { return mb::UISystem::Of(engine).PressShortcut(name); }
    mb::Object* Find(const std::string& path) { return engine.Find(path); }
    // Whether the object at `path` is on screen: shown, and its parents too.
    bool Shown(const std::string& path) {
        mb::Object* o = Find(path);
        return o && o->ShownInTree();
    }
    // The text of the control or label at `path`, or what is missing there in angle brackets.
    std::string Label(const std::string& path) {
        mb::Object* o = Find(path);
        if (!o) return "<no object " + path + ">";
        mb::Text* t = mb::UISystem::LabelOf(*o);
        return t ? t->text : "<no label at " + path + ">";
    }

    std::filesystem::path dataDir;
    // Declared before the engine so it outlives it: the engine's last moments may still reach
    // the platform's services.
    std::unique_ptr<mb::Platform> platform;
    mb::Engine engine;

private:
    static mb::EngineOptions MakeOptions(std::string root, uint64_t seed) {
        mb::EngineOptions o;
        o.assetRoot = std::move(root);
        o.headless = true;
        o.seed = seed;
        return o;
    }
};

} // namespace testing_support
