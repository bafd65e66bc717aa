// The desktop renderer on Mesa's software rasteriser (run under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1): time per rendered frame at 1280x720 for a level-sized scene (300
// meshes, a directional light with soft shadows, a full UI canvas), both spread along a level as
// the game has them and all crowded into view. Before the benchmarks it reports how long the
// process took from its start to the first presented frame of the Demo scene, and its resident
// memory after playing that scene (video and sound included) for five seconds; each benchmark
// adds the resident memory while it plays its level. Last, how evenly PaceFrame spaces frames.
#include "backends/sdl/SdlPlatform.h"
#include "demo/DemoSpinner.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/render/Camera.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using nlohmann::json;

namespace {

// Milliseconds since this process started, from the kernel's start time (10 ms ticks) and the
// steady clock since main, whichever the kernel knows better.
double ProcessAgeMs() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    auto close = text.rfind(')');
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    unsigned long long start = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) start = std::stoull(field);
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    return (uptime - static_cast<double>(start) / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0;
}

double ResidentMB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

struct Window {
    mb::Engine engine{[] {
        mb::EngineOptions o;
        o.headless = false;
        return o;
    }()};
    mb::SdlPlatform platform;
    bool ok = false;
    Window() {
        mb::InstallEngine(engine);
        engine.registry.Register<mb::DemoSpinner>("DemoSpinner");
        std::string error;
        mb::PlatformOptions po;
        ok = platform.Start(engine, po, error);
        if (!ok) std::cerr << "bench_render: " << error << " (run it under xvfb-run)\n";
    }
    void Frame() {
        platform.PumpEvents(engine);
        engine.Frame(1.0 / 30);
        // The camera runs along with the heroine, as in a level: a still scene would be kept
        // from the frame before and measure nothing of its drawing.
        if (mb::Camera* cam = mb::Camera::Main(engine)) {
            mb::Transform& t = cam->transform();
            t.localPosition.x += (frame_++ / 150) % 2 ? -0.1f : 0.1f;
        }
        platform.Present(engine);
    }
    long long frame_ = 0;
};

Window* window = nullptr;

json Mesh(const std::string& name, const char* shape, float x, float y, float z, float s,
          const char* colour) {
    return {{"name", name},
            {"transform", {{"position", {x, y, z}}, {"scale", {s, s, s}}}},
            {"components", {{{"type", "MeshRenderer"}, {"mesh", shape}, {"color", colour}}}}};
}

json Rect(json pos, json size, json anchor = {0.5, 0.5}) {
    return {{"type", "UIRect"},
            {"anchorMin", anchor},
            {"anchorMax", anchor},
            {"anchoredPosition", pos},
            {"sizeDelta", size}};
}

// 300 meshes over `length` units of level (the camera sees about 25 of them across), a sun with
// soft shadows, and a level's worth of UI: sliders, counters, control buttons, a pause panel.
json LevelScene(float length, const char* shadows, bool backdrops) {
    json objects = json::array();
    // The two painted backdrops of a world, three copies of each side by side, covering as much of
    // the view as the game's do: an opaque far one and a near one whose upper half is clear.
    for (int i = 0; backdrops && i < 6; ++i) {
        bool far = i < 3;
        float scale = far ? 2.76f : 1.45f, width = 20.48f * scale;
        objects.push_back(
            {{"name", "Backdrop" + std::to_string(i)},
             {"transform",
              {{"position", {static_cast<float>(i % 3 - 1) * width, far ? 7.0f : 3.5f, far ? 30.0f : 12.0f}},
               {"scale", {scale, scale, 1}}}},
             {"components",
              {{{"type", "SpriteRenderer"}, {"sprite", far ? "Backdrop1_Far" : "Backdrop1_Near"}}}}});
    }
    objects.push_back({{"name", "Camera"},
                       {"transform", {{"position", {0, 3, -10}}, {"rotation", {12, 0, 0}}}},
                       {"components", {{{"type", "Camera"}, {"fieldOfView", 55}}}}});
    objects.push_back({{"name", "Sun"},
                       {"transform", {{"rotation", {50, 35, 0}}}},
                       {"components", {{{"type", "Light"}, {"shadows", shadows}, {"intensity", 1.2}}}}});
    objects.push_back(Mesh("Ground", "plane", 0, 0, 5, 1, "#5b8a3c"));
    objects.back()["transform"]["scale"] = {length + 40, 1, 30};
    const char* shapes[] = {"box", "sphere", "capsule", "cylinder", "cone"};
    const char* colours[] = {"#b07840", "#c8342c", "#8a8f98", "#efe6d0", "#2f6e36"};
    for (int i = 0; i < 299; ++i) {
        float x = -length / 2 + length * static_cast<float>(i) / 299.0f;
        float z = static_cast<float>((i * 7) % 11) - 2.0f;
        objects.push_back(Mesh("M" + std::to_string(i), shapes[i % 5], x,
                               0.6f + static_cast<float>(i % 3) * 0.7f, z,
                               0.6f + static_cast<float>(i % 4) * 0.25f, colours[i % 5]));
    }
    json ui = json::array();
    for (int i = 0; i < 8; ++i)
        ui.push_back({{"name", "Icon" + std::to_string(i)},
                      {"components",
                       {Rect({-840 + i * 110, 470}, {90, 90}), {{"type", "Image"}, {"sprite", "Coin"}}}}});
    for (int i = 0; i < 8; ++i)
        ui.push_back(
            {{"name", "Count" + std::to_string(i)},
             {"components",
              {Rect({-840 + i * 110, 400}, {100, 50}),
               {{"type", "Text"}, {"text", std::to_string(i * 37)}, {"fontSize", 36}, {"outline", true}}}}});
    for (int i = 0; i < 2; ++i)
        ui.push_back(
            {{"name", "Bar" + std::to_string(i)},
             {"components",
              {Rect({600, 480 - i * 70}, {500, 50}),
               {{"type", "Image"}, {"color", "#20263a"}},
               {{"type", "Slider"},
                {"maxValue", 10},
                {"value", 4 + i * 3},
                {"fillRect", "Canvas/Bar" + std::to_string(i) + "/Fill"}}}},
             {"children",
              {{{"name", "Fill"},
                {"components",
                 {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {0.5, 1}}, {"sizeDelta", {0, 0}}},
                  {{"type", "Image"}, {"color", "#3fa9ff"}}}}}}}});
    for (int i = 0; i < 4; ++i)
        ui.push_back(
            {{"name", "Button" + std::to_string(i)},
             {"components",
              {Rect({-700 + i * 470, -430}, {300, 150}),
               {{"type", "Image"}, {"sprite", "Button"}},
               {{"type", "Button"}}}},
             {"children",
              {{{"name", "Label"},
                {"components",
                 {{{"type", "UIRect"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                  {{"type", "Text"},
                   {"text", "Skok " + std::to_string(i)},
                   {"fontSize", 44},
                   {"bold", true}}}}}}}});
    ui.push_back({{"name", "Title"},
                  {"components",
                   {Rect({0, 300}, {1400, 110}),
                    {{"type", "Text"},
                     {"text", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
                     {"fontSize", 60},
                     {"color", "#ffd21a"}}}}});
    objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", ui}});
    return {{"objects", objects}};
}

void RenderLevel(benchmark::State& state, float length, const char* shadows = "Soft", int shadowStep = 0,
                 int scaleStep = 0, bool backdrops = false) {
    if (!window || !window->ok) {
        state.SkipWithError("no window");
        return;
    }
    if (!window->engine.ActivateSceneFromJson("Level", LevelScene(length, shadows, backdrops))) {
        state.SkipWithError("the level scene has errors");
        return;
    }
    window->platform.SetShadowStep(shadowStep);
    window->platform.SetRenderScaleStep(scaleStep);
    for (int i = 0; i < 10; ++i)
        window->Frame(); // pictures, fonts and meshes loaded
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        window->Frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["meshes_drawn"] = window->platform.MeshesDrawn();
    state.counters["rss_mb"] = ResidentMB();
}

void BM_RenderLevelFrame(benchmark::State& state) {
    RenderLevel(state, 240);
}
void BM_RenderAllInView(benchmark::State& state) {
    RenderLevel(state, 22);
}
// What the soft shadows cost.
void BM_RenderLevelNoShadows(benchmark::State& state) {
    RenderLevel(state, 240, "None");
}
// Each quality step of soft shadows (ShadowQuality::kSteps: map size and taps), which the game
// picks from its measured frame time.
void BM_RenderLevelShadowStep(benchmark::State& state) {
    RenderLevel(state, 240, "Soft", static_cast<int>(state.range(0)));
    window->platform.SetShadowStep(0);
}
// The level with its world's backdrops, everything at the finest step.
void BM_RenderLevelBackdrops(benchmark::State& state) {
    RenderLevel(state, 240, "Soft", 0, 0, true);
}
BENCHMARK(BM_RenderLevelBackdrops)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
// Each step of the scene's drawn size (RenderScale::kSteps) at the coarsest shadow step, the
// ladder the game walks down on a machine too slow for the full picture.
void BM_RenderLevelScaleStep(benchmark::State& state) {
    RenderLevel(state, 240, "Soft", mb::ShadowQuality::kCoarsest, static_cast<int>(state.range(0)), true);
    state.counters["scale_percent"] = mb::RenderScale::kSteps[state.range(0)] * 100;
    window->platform.SetShadowStep(0);
    window->platform.SetRenderScaleStep(0);
}
BENCHMARK(BM_RenderLevelScaleStep)
    ->DenseRange(0, mb::RenderScale::kCoarsest)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_RenderLevelShadowStep)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_RenderLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderAllInView)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_RenderLevelNoShadows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

} // namespace

// The renderer's demonstration scene lives with the tests, not among the game's scenes.
bool LoadDemo(mb::Engine& engine) {
    std::string text, error;
    if (!mb::ReadRegularFile(MOSSBREW_DEMO_SCENE, text, error)) {
        std::cerr << "bench_render: cannot read " << MOSSBREW_DEMO_SCENE << " " << error << "\n";
        return false;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    return !doc.is_discarded() && engine.ActivateSceneFromJson("Demo", doc);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Where the time to the first picture goes: loading the shared libraries (before main),
    // the window and GL context with its shaders, the scene file, the first frame.
    double atMain = ProcessAgeMs();
    window = new Window();
    double started = ProcessAgeMs();
    if (window->ok && LoadDemo(window->engine)) {
        double loaded = ProcessAgeMs();
        window->Frame();
        double first = ProcessAgeMs();
        for (int i = 0; i < 150; ++i)
            window->Frame();
        std::printf(
            "start_to_first_frame_ms=%.0f (main %.0f, window %.0f, scene %.0f; kernel clock, 10 ms ticks)\n",
            first, atMain, started, loaded);
        std::printf("rss_while_playing_mb=%.1f (Demo scene after 5 s: meshes, shadows, UI, video)\n",
                    ResidentMB());
        // Frame pacing at the game's 30 frames a second: the lengths PaceFrame reports.
        std::vector<double> gaps;
        for (int i = 0; i < 90; ++i) {
            window->Frame();
            gaps.push_back(window->platform.PaceFrame(30) * 1000);
        }
        std::sort(gaps.begin(), gaps.end());
        std::printf("paced_frame_ms median=%.2f p5=%.2f p95=%.2f (target 33.33)\n", gaps[gaps.size() / 2],
                    gaps[gaps.size() * 5 / 100], gaps[gaps.size() * 95 / 100]);
    }
    benchmark::RunSpecifiedBenchmarks();
    delete window;
    benchmark::Shutdown();
    return 0;
}
