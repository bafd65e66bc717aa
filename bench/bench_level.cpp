// A whole level played headless from its stored winning presses: physics, behaviours and UI logic,
// no drawing. The counter is game seconds per wall-clock second (the target is at least 300).
#include "support/Harness.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// One instruction of a solution: a non-empty key means a press and frames is ignored, otherwise
// the game runs on for that many frames.
struct Step {
    int frames = 0;
    std::string key;
};

// Reads words in order, so "frames 40 key Space" gives two steps. Unknown words are skipped, and a
// missing file gives an empty list, which the caller reports as an error.
std::vector<Step> ReadSolution(const mb::AssetStore& assets, const std::string& level) {
    std::vector<Step> steps;
    auto text = assets.ReadFile("levels/" + level + ".solution");
    if (!text) return steps;
    std::istringstream in(*text);
    for (std::string word; in >> word;) {
        if (word == "frames") {
            Step s;
            in >> s.frames;
            steps.push_back(s);
        } else if (word == "key") {
            Step s;
            in >> s.key;
            steps.push_back(s);
        } else if (word[0] == '#') {
            // Drops the rest of the comment line, reusing word as scratch, so that words inside a
            // comment are not read as steps.
            std::getline(in, word);
        }
    }
    return steps;
}

void BM_HeadlessLevelRun(benchmark::State& state, const std::string& level) {
    mb::SetLogSink([](bool, std::string_view) {});
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new harness for each iteration keeps one run's state out of the next. Building it and
        // reading the steps are untimed, but loading the level below is timed.
        auto game = std::make_unique<testing_support::Harness>();
        auto steps = ReadSolution(game->engine.assets, level);
        if (steps.empty()) {
            state.SkipWithError("no solution file for the level");
            return;
        }
        state.ResumeTiming();
        if (!game->engine.LoadSceneNow(level)) {
            state.SkipWithError("the level does not open");
            return;
        }
        long long frames = 0;
        for (auto& s : steps) {
            if (!s.key.empty()) {
                // A press adds nothing to the frame count; only the waits between presses make up
                // game time.
                game->Key(s.key);
                continue;
            }
            game->Frames(s.frames);
            frames += s.frames;
        }
        // Sums over all iterations, as the rate counter divides the total by the elapsed time: 900
        // frames at 30 fps add 30 seconds.
        gameSeconds += static_cast<double>(frames) / game->fps();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_HeadlessLevelRun, Level1, std::string("Level1"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HeadlessLevelRun, Level5, std::string("Level5"))->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
