// Menus in a real window on Mesa's software renderer (run under xvfb-run; LP_NUM_THREADS=2 stands
// for a two-core machine): the CPU time of every thread of the process per frame and the main
// thread's time per frame, for the main menu of a returning player (no first-start question)
// with its fireflies, smoke and heroine moving, for it drawn whole every frame as it was before
// menus kept their picture, and for the settings screen standing still.
#include "backends/sdl/SdlPlatform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/UISystem.h"
#include "game/GameRegistry.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Game {
    std::filesystem::path data = std::filesystem::temp_directory_path() / "mossbrew-bench-menu";
    mb::Engine engine{[] {
        mb::EngineOptions o;
        o.headless = false;
        return o;
    }()};
    mb::SdlPlatform platform;
    bool ok = false;
    Game() {
        mb::InstallEngine(engine);
        RegisterGameClasses(engine.registry);
        std::string error;
        mb::PlatformOptions po; // 1280 x 720
        if (!platform.Start(engine, po, error)) {
            std::cerr << "bench_menu: " << error << " (run it under xvfb-run)\n";
            return;
        }
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        platform.App().SetPersistentDataPath(data.string());
        SaveLoad::SetDataDirectory(data);
        // A player who has been here before: no sign-in question over the menu.
        Save::current = &SaveLoad::LoadOrCreate();
        Save::current->firstPlay = false;
        ok = engine.LoadBuildList(&error);
        if (!ok) std::cerr << "bench_menu: " << error << "\n";
    }
    ~Game() {
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Frame(bool whole) {
        platform.PumpEvents(engine);
        engine.Frame(1.0 / 30);
        if (whole)
            platform.DrawFrame(engine);
        else
            platform.Present(engine);
    }
    bool Open(const std::string& scene) {
        if (!engine.LoadSceneNow(scene)) return false;
        // The fade in over, every picture and label loaded.
        for (int i = 0; i < 60; ++i)
            Frame(false);
        return true;
    }
};

Game* game = nullptr;

void RunMenu(benchmark::State& state, const std::string& scene, bool whole) {
    if (!game || !game->ok || !game->Open(scene)) {
        state.SkipWithError("no window or no such scene");
        return;
    }
    std::vector<double> ms;
    double cpu0 = ProcessCpuMs();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        game->Frame(whole);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Drawing runs on the software renderer's threads: their work is done by the next frame.
    double cpu = ProcessCpuMs() - cpu0;
    std::sort(ms.begin(), ms.end());
    state.counters["process_cpu_ms_per_frame"] = cpu / static_cast<double>(ms.size());
    state.counters["frame_ms_median"] = ms[ms.size() / 2];
    state.counters["frame_ms_p99"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_MainMenuIdle(benchmark::State& state) {
    RunMenu(state, "Menu", false);
}
void BM_MainMenuDrawnWhole(benchmark::State& state) {
    RunMenu(state, "Menu", true);
}
void BM_SettingsStill(benchmark::State& state) {
    RunMenu(state, "MenuSettings", false);
}
BENCHMARK(BM_MainMenuIdle)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_MainMenuDrawnWhole)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_SettingsStill)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    mb::SetLogSink([](bool isError, std::string_view message) {
        if (isError) std::cerr << message << "\n";
    });
    game = new Game();
    benchmark::RunSpecifiedBenchmarks();
    delete game;
    benchmark::Shutdown();
    return 0;
}
