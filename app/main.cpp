// The game executable: starts the engine on the desktop window or headless, opens the first scene
// of the build (or the one named with --scene) and runs the game, or a script of player actions.
#include "app/AppCommands.h"
#include "app/Driver.h"
#include "app/ExtraClasses.h"
#include "app/ViewCommands.h"
#include "app/WindowSettings.h"
#include "engine/app/Platform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/GameRegistry.h"
#include "game/flow/ErrorScreen.h"
#include "game/state/DataFolderLock.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <random>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

const char* kUsage = R"(usage: mossbrew [options]
  --width W --height H  window size in pixels, 64 to 16384 (default: as last time, else 1280x720)
  --fullscreen        start in full screen (F11 or Alt+Enter toggles)
  --data-dir DIR      keep the save file and other data in DIR instead of the user's data folder
  --scene NAME        start in scene NAME instead of the first scene of the build
  --seed N            seed the game's random numbers (0 to 18446744073709551615)
  --script FILE       run the player actions in FILE, then exit (see README); - reads them
                      from standard input as they arrive
  --headless          run without a window, sound or GPU (tests, CI; needs --script)
  --dev               development run: no usage reports are sent
  --version           print the version and exit
  -h, --help          this text
)";

struct Options {
    bool headless = false;
    bool dev = false;
    bool fullscreen = false;
    std::string script, dataDir, scene;
    bool dataDirGiven = false;
    std::optional<uint64_t> seed; // none: a fresh one each run
    int width = 0, height = 0;    // 0: as remembered
};

// Whole decimal numbers only, in [lo, hi]: "--width 1e3", "--seed -1" or a seed past 64 bits are
// refused instead of wrapping into something the player did not ask for.
bool ParseWhole(const std::string& v, unsigned long long lo, unsigned long long hi, unsigned long long& out) {
    if (v.empty() || v.size() > 20 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long n = std::strtoull(v.c_str(), &end, 10);
    if (errno == ERANGE || *end || n < lo || n > hi) return false;
    out = n;
    return true;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // --name=value is the same as --name value.
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0)
            if (auto eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a.resize(eq);
            }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                inlineValue.reset();
                return true;
            }
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](auto& out, unsigned long long lo, unsigned long long hi) {
            std::string v;
            if (!value(v)) return false;
            unsigned long long n = 0;
            if (!ParseWhole(v, lo, hi, n)) {
                error = a + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", got '" + v + "'";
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
            if (o.script.empty()) {
                error = "--script needs a file name";
                return false;
            }
            std::error_code ec;
            if (std::filesystem::is_directory(o.script, ec)) {
                error = "--script '" + o.script + "' is a folder, not a script file";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder name (an empty one would scatter the save in the working "
                        "folder)";
                return false;
            }
            o.dataDirGiven = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--seed") {
            uint64_t seed = 0;
            if (!number(seed, 0, std::numeric_limits<uint64_t>::max())) return false;
            o.seed = seed;
        } else if (a == "--width") {
            if (!number(o.width, kMinWindowSide, kMaxWindowSide)) return false;
        } else if (a == "--height") {
            if (!number(o.height, kMinWindowSide, kMaxWindowSide)) return false;
        } else if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (a == "--version") {
            std::cout << "mossbrew " << MOSSBREW_VERSION << "\n";
            std::exit(0);
        } else {
            error = std::string("unknown option '") + argv[i] + "'";
            return false;
        }
        if (inlineValue) {
            error = a + " takes no value";
            return false;
        }
    }
    return true;
}

// Without --seed each run brews its own sequences: the system's entropy, and the clock beside it
// should the device have none to give.
uint64_t FreshSeed() {
    auto seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                (static_cast<uint64_t>(getpid()) << 40);
    try {
        std::random_device entropy;
        seed ^= (static_cast<uint64_t>(entropy()) << 32) | entropy();
    } catch (const std::exception&) {
    }
    return seed;
}

// Milliseconds since the process started: the kernel's start time (10 ms ticks) against the
// uptime clock.
double ProcessAgeMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::strtoull(field.c_str(), nullptr, 10);
    timespec up{};
    clock_gettime(CLOCK_BOOTTIME, &up);
    double uptime = static_cast<double>(up.tv_sec) + static_cast<double>(up.tv_nsec) / 1e9;
    return (uptime - static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

// CPU time of every thread of the process so far.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// $XDG_DATA_HOME/Mossbrew, else ~/.local/share/Mossbrew. A relative XDG_DATA_HOME is ignored, as
// its convention says (it would move with the working folder); without HOME the data stays in
// the working folder, and the game says where.
std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Mossbrew";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/Mossbrew";
    std::error_code ec;
    std::string here = (std::filesystem::current_path(ec) / "Mossbrew").string();
    mb::LogInfo("HOME is not set: the game keeps its data in " + here);
    return here;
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
    const bool fromInput = opt.script == "-";
    if (!opt.script.empty() && !fromInput) {
        // A FIFO or a directory is refused at once, and a script too large to be one unread.
        std::string why;
        if (!mb::ReadRegularFile(opt.script, scriptText, why, kMaxScriptBytes)) {
            std::cerr << "error: cannot read script '" << opt.script << "'" << (why.empty() ? "" : ": " + why)
                      << "\n";
            return why.find("not a file") != std::string::npos ? 2 : 1;
        }
    } else if (opt.headless && !fromInput) {
        std::cerr << "error: a headless run needs --script FILE\n";
        return 2;
    }

    mb::EngineOptions eo;
    eo.headless = opt.headless;
    eo.seed = opt.seed ? *opt.seed : FreshSeed();
    mb::Engine engine(eo);
    mb::InstallEngine(engine);
    RegisterGameClasses(engine.registry);
    RegisterExtraClasses(engine.registry);
    ErrorScreen::ShowForFailedScenes(engine);

    std::unique_ptr<mb::Platform> platform =
        opt.headless ? mb::MakeHeadlessPlatform() : mb::MakeWindowPlatform();
    if (!platform) {
        std::cerr << "error: this build has no window; run with --headless\n";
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

    // The window opens as the player left it, unless the command line says otherwise.
    WindowSettings window;
    if (platform->Windowed()) {
        std::string warning;
        window = LoadWindowSettings(app.PersistentDataPath(), warning);
        if (!warning.empty()) mb::LogInfo(warning);
    }
    if (opt.width) window.width = opt.width;
    if (opt.height) window.height = opt.height;
    if (opt.fullscreen) window.fullscreen = true;
    if (!engine.LoadBuildList(&error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    std::string first = !opt.scene.empty()           ? opt.scene
                        : engine.BuildList().empty() ? ""
                                                     : engine.BuildList()[0];
    mb::PlatformOptions po;
    if (!first.empty()) {
        // Parsed on a worker while SDL starts and the window opens; its pictures are decoded as
        // soon as it is.
        auto parsed = engine.ParseAhead(first);
        po.firstPictures = [&assets = engine.assets, parsed] {
            auto doc = parsed();
            return mb::PicturesNamedIn(assets, doc.get());
        };
    }
    po.width = window.width;
    po.height = window.height;
    po.widthAsked = opt.width != 0;
    po.heightAsked = opt.height != 0;
    po.positioned = window.positioned;
    po.x = window.x;
    po.y = window.y;
    po.fullscreen = window.fullscreen;
    po.quality = window.quality;
    if (!platform->Start(engine, po, error)) {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    if (platform->Windowed()) engine.stats.windowOpenMs = ProcessAgeMs();
    auto keepWindow = [&] {
        mb::PlatformOptions now;
        if (!platform->WindowGeometry(now)) return;
        WindowSettings keep{now.width, now.height, now.positioned, now.x, now.y, now.fullscreen, now.quality};
        std::string why;
        if (!SaveWindowSettings(app.PersistentDataPath(), keep, why)) mb::LogError(why);
    };
    SaveLoad::SetDataDirectory(app.PersistentDataPath());
    // Held until the game ends: a second game (or the save tool) on this folder is told it is in
    // use instead of writing over this one's save.
    std::string lockError;
    auto dataLock = DataFolderLock::Take(app.PersistentDataPath(), lockError);

    if (!dataLock) {
        std::cerr << "error: " << lockError << "\n";
        if (!platform->Windowed()) return 1;
        ErrorScreen::Show(engine, "errorDataInUse", lockError, false);
    } else if (first.empty() || !engine.LoadSceneNow(first)) {
        std::cerr << "error: cannot open the first scene '" << first << "'\n";
        // In a window the player sees the error screen with the file and the fault.
        if (!platform->Windowed()) return 1;
        if (first.empty()) ErrorScreen::Show(engine, "errorSceneTitle", "scenes/build.json names no scene");
    }

    // A phone may end an app in the background without another word: what the player has
    // (counters, settings) goes to the file first. Coins taken in a level are not in the record
    // until its finish, so this never keeps more than the game itself would.
    app.OnEnterBackground([] {
        if (Save::current) SaveLoad::SaveGame();
    });

    bool closed = false;
    double delta = 1.0 / 30;
    const bool scripted = !opt.script.empty();
    double cpuBefore = ProcessCpuMs();
    auto lateSerial = engine.SceneSerial();
    auto runFrame = [&] {
        if (closed) return;
        auto started = std::chrono::steady_clock::now();
        if (!platform->PumpEvents(engine)) {
            closed = true;
            return;
        }
        // Scripts advance exactly one frame of the target rate each time, so runs repeat.
        const int fps = app.FrameRateInUse();
        engine.Frame(scripted ? 1.0 / fps : delta);
        platform->Present(engine);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        engine.stats.frame.Add(ms);
        if (engine.SceneSerial() != lateSerial) {
            lateSerial = engine.SceneSerial();
            engine.stats.lateSettled = 0;
        }
        if (ms > 1000.0 / fps) {
            engine.stats.late++;
            if (engine.ActiveSceneFrames() > fps) engine.stats.lateSettled++;
        }
        if (platform->Windowed() && engine.stats.firstFrameMs == 0)
            engine.stats.firstFrameMs = ProcessAgeMs();
        delta = platform->PaceFrame(fps);
        double cpuNow = ProcessCpuMs();
        engine.stats.processCpu.Add(cpuNow - cpuBefore);
        cpuBefore = cpuNow;
    };

    if (scripted) {
        RegisterGameDriverCommands();
        RegisterAppDriverCommands();
        RegisterViewDriverCommands();
        DriverContext ctx{engine, *platform, std::cout, runFrame};
        int status =
            fromInput ? RunScript(ctx, std::cin, "standard input") : RunScript(ctx, scriptText, opt.script);
        keepWindow();
        return status;
    }
    while (!closed && !app.QuitRequested())
        runFrame();
    keepWindow();
    return 0;
}
