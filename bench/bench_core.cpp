// Engine core speed: building a large scene from its file, one frame's dispatch of many behaviours
// with live timed sequences, and how much faster than real time an empty headless scene runs.
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

#include <benchmark/benchmark.h>

namespace {

class Ticker : public mb::Behaviour {
public:
    int ticks = 0;
    float speed = 1;
    std::string label;
    void Update() override { ++ticks; }
    mb::Sequence Forever() {
        for (;;)
            co_await mb::NextFrame();
    }
    static void Describe(mb::ClassBuilder<Ticker>& c) {
        c.Field("speed", &Ticker::speed, "").Field("label", &Ticker::label, "");
    }
};

void Register(mb::Engine& engine) {
    engine.registry.Register<Ticker>("Ticker");
    mb::InstallEngine(engine);
}

std::string SceneText(int count) {
    nlohmann::json objects = nlohmann::json::array();
    // 100 groups of 20: a realistic level has a few levels of nesting.
    for (int g = 0; g < count / 20; ++g) {
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < 19; ++i)
            children.push_back(
                {{"name", "Item" + std::to_string(i)},
                 {"transform", {{"position", {i * 1.5, 0.5, 0}}}},
                 {"components",
                  nlohmann::json::array({{{"type", "Ticker"}, {"speed", 2.5}, {"label", "coin"}}})}});
        objects.push_back({{"name", "Group" + std::to_string(g)}, {"children", children}});
    }
    return nlohmann::json({{"objects", objects}}).dump();
}

// From the file's text to a tree of objects with every field set and every reference resolved;
// tearing the tree down again is not timed.
void BM_BuildScene2000Objects(benchmark::State& state) {
    mb::Engine engine;
    Register(engine);
    std::string text = SceneText(2000);
    for (auto _ : state) {
        auto scene = std::make_unique<mb::Scene>("Big");
        auto doc = nlohmann::json::parse(text);
        mb::SceneBuilder builder(engine.registry, engine.assets);
        auto errors = builder.BuildScene(doc, "scenes/Big.json", *scene);
        benchmark::DoNotOptimize(errors);
        state.PauseTiming();
        scene.reset();
        doc = nullptr;
        state.ResumeTiming();
    }
}

void BM_ParseOnly2000Objects(benchmark::State& state) {
    std::string text = SceneText(2000);
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc = nullptr;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ParseOnly2000Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildScene2000Objects)->Unit(benchmark::kMillisecond);

void BM_FrameDispatch5000Behaviours1000Sequences(benchmark::State& state) {
    mb::Engine engine;
    Register(engine);
    std::vector<Ticker*> all;
    for (int i = 0; i < 5000; ++i)
        all.push_back(&engine.CreateObject("T").AddComponent<Ticker>());
    engine.Frame(1.0 / 30);
    for (int i = 0; i < 1000; ++i)
        all[static_cast<size_t>(i) * 5]->StartSequence(all[static_cast<size_t>(i) * 5]->Forever());
    for (auto _ : state)
        engine.Frame(1.0 / 30);
    state.counters["behaviours"] = 5000;
}
BENCHMARK(BM_FrameDispatch5000Behaviours1000Sequences)->Unit(benchmark::kMicrosecond);

void BM_HeadlessEmptySceneRealTimeFactor(benchmark::State& state) {
    mb::Engine engine;
    Register(engine);
    engine.ActivateSceneFromJson("Empty", {{"objects", nlohmann::json::array()}});
    constexpr int kFrames = 3000; // 100 s of game time at 30 fps
    for (auto _ : state)
        for (int i = 0; i < kFrames; ++i)
            engine.Frame(1.0 / 30);
    // Game seconds per wall-clock second.
    state.counters["x_real_time"] = benchmark::Counter(
        kFrames / 30.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessEmptySceneRealTimeFactor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
