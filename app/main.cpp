// The game executable: starts the engine on the desktop window or headless, opens the first scene
// of the build (or the one named with --scene) and runs the game, or a script of player actions.
#include "app/Driver.h"
#include "engine/app/Platform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameRegistry.h"
#include "game/state/SaveLoad.h"

#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char* kUsage = R"(usage: mossbrew [options]
  --headless          run without a window, sound or GPU (tests, CI)
  --script FILE       run the player actions in FILE, then exit (see README)
  --data-dir DIR      keep the save file and other data in DIR instead of the user's data folder
  --seed N            seed the game's random numbers
  --scene NAME        start in scene NAME instead of the first scene of the build
  --dev               development run: no usage reports are sent
  --width W --height H  window size (default 1280x720)
  --fullscreen        start in full screen (F11 or Alt+Enter toggles)
  --help              this text
)";

struct Options {
    bool headless = false;
    bool dev = false;
    bool fullscreen = false;
    std::string script, dataDir, scene;
    uint64_t seed = 5489u;
    int width = 1280, height = 720;
};

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](auto& out) {
            std::string v;
            if (!value(v)) return false;
            char* end = nullptr;
            long long n = std::strtoll(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0) {
                error = a + " needs a non-negative whole number, got '" + v + "'";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--dev")
            o.dev = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--seed") {
            if (!number(o.seed)) return false;
        } else if (a == "--width") {
            if (!number(o.width)) return false;
        } else if (a == "--height") {
            if (!number(o.height)) return false;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/share";
    return base + "/Mossbrew";
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Decoded pictures and parsed scene files are large and short-lived: keep them in their own
    // mappings so they go back to the system when freed, instead of growing the heap for good.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    Options opt;
    std::string error;
    if (!ParseOptions(argc, argv, opt, error)) {
        std::cerr << "error: " << error << "\n" << kUsage;
        return 2;
    }

    std::string scriptText;
    if (!opt.script.empty()) {
        std::ifstream in(opt.script);
        if (!in) {
            std::cerr << "error: cannot read script '" << opt.script << "'\n";
            return 1;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        scriptText = ss.str();
    } else if (opt.headless) {
        std::cerr << "error: a headless run needs --script FILE\n";
        return 2;
    }

    mb::EngineOptions eo;
    eo.headless = opt.headless;
    eo.seed = opt.seed;
    mb::Engine engine(eo);
    mb::RegisterEngineClasses(engine.registry);
    RegisterGameClasses(engine.registry);

    std::unique_ptr<mb::Platform> platform =
        opt.headless ? mb::MakeHeadlessPlatform() : mb::MakeWindowPlatform();
    if (!platform) {
        std::cerr << "error: this build has no window; run with --headless\n";
        return 1;
    }
    mb::PlatformOptions po;
    po.width = opt.width;
    po.height = opt.height;
    po.fullscreen = opt.fullscreen;
    if (!platform->Start(engine, po, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    mb::AppServices& app = platform->App();
    if (!opt.dataDir.empty())
        app.SetPersistentDataPath(opt.dataDir);
    else if (opt.headless || app.PersistentDataPath() == ".")
        app.SetPersistentDataPath(DefaultDataDir());
    std::error_code ec;
    std::filesystem::create_directories(app.PersistentDataPath(), ec);
    app.SetEditor(opt.dev);
    SaveLoad::SetDataDirectory(app.PersistentDataPath());

    if (!engine.LoadBuildList(&error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::string first = !opt.scene.empty()           ? opt.scene
                        : engine.BuildList().empty() ? ""
                                                     : engine.BuildList()[0];
    if (first.empty() || !engine.LoadSceneNow(first)) {
        std::cerr << "error: cannot open the first scene '" << first << "'\n";
        return 1;
    }

    bool closed = false;
    double delta = 1.0 / 30;
    const bool scripted = !opt.script.empty();
    auto runFrame = [&] {
        if (closed) return;
        if (!platform->PumpEvents(engine)) {
            closed = true;
            return;
        }
        // Scripts advance exactly one frame of the target rate each time, so runs repeat.
        engine.Frame(scripted ? 1.0 / std::max(1, app.TargetFrameRate()) : delta);
        platform->Present(engine);
        delta = platform->PaceFrame(app.TargetFrameRate());
    };

    if (scripted) {
        RegisterGameDriverCommands();
        DriverContext ctx{engine, *platform, std::cout, runFrame};
        return RunScript(ctx, scriptText, opt.script);
    }
    while (!closed && !app.QuitRequested())
        runFrame();
    return 0;
}
