// The level solver: finds jump and shoot presses that take the heroine from the start of a level
// to its finish alive, from a new save record (3 hearts, 4 mana), and writes them as a driver
// script.
//
//     mossbrew-solver Level3 [-o assets/levels/Level3.solution]
//
// It plays the level forward; whenever she is about to be hurt or to die, it tries single presses
// (a jump, a shot, a jump followed by a flight) in the two seconds before, replaying the level
// from the start for each, and keeps the one that carries her furthest unhurt, spending as little
// mana as it can. A hurt no press can avoid is accepted while she has health left. Exit status 0
// when a winning sequence was found, 1 when none was.
#include "LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kLookBack = 60; // frames before a failure that presses are tried in
constexpr int kHorizon = 150; // frames after a failure a candidate is judged over
constexpr int kMaxFrames = 30 * 150;

// The first failure after `from`: a hurt that is not accepted, or death.
std::optional<int> FirstFailure(const Outcome& o, int from, const std::vector<int>& accepted) {
    for (int f : o.hitFrames)
        if (f > from && std::find(accepted.begin(), accepted.end(), f) == accepted.end()) return f;
    if (o.dead && o.deathFrame > from) return o.deathFrame;
    if (o.stuckFrame > from) return o.stuckFrame;
    return std::nullopt;
}

struct Candidate {
    std::vector<Press> added;
    int reach = 0; // frame of the next failure, or past the horizon
    int mana = 0;
    bool finished = false;
};

bool Better(const Candidate& a, const Candidate& b) {
    if (a.finished != b.finished) return a.finished;
    if (a.reach != b.reach) return a.reach > b.reach;
    if (a.mana != b.mana) return a.mana > b.mana;
    return a.added.size() < b.added.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mossbrew-solver SCENE [-o FILE]\n";
        return 2;
    }
    std::string scene = argv[1];
    std::string outPath;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "-o") outPath = argv[i + 1];

    std::vector<Press> presses;
    std::vector<int> accepted;
    int runs = 0;
    for (int round = 0; round < 200; ++round) {
        Outcome now = LevelRun::Play(scene, presses, kMaxFrames);
        ++runs;
        if (now.finished && now.health > 0) {
            std::string script = LevelRun::Script(presses, now.finishFrame + 15);
            std::fprintf(stderr, "%s: finished in %.1f s with %d health, %d mana, %zu presses (%d plays)\n",
                         scene.c_str(), now.finishFrame / 30.0, now.health, now.mana, presses.size(), runs);
            if (outPath.empty()) {
                std::cout << script;
            } else {
                std::ofstream out(outPath);
                out << "# Winning presses for " << scene << ", found by mossbrew-solver; frames count from "
                    << "the level's first frame.\n"
                    << script;
                if (!out) {
                    std::cerr << "error: cannot write " << outPath << "\n";
                    return 2;
                }
            }
            return 0;
        }
        int last = presses.empty() ? 0 : presses.back().frame;
        std::optional<int> failure = FirstFailure(now, last, accepted);
        if (!failure) {
            std::fprintf(stderr, "%s: neither finished nor failed within %d frames (x = %.1f)\n",
                         scene.c_str(), now.frames, now.x);
            return 1;
        }
        int f = *failure;
        std::optional<Candidate> best;
        for (int at = std::max(last + 1, f - kLookBack); at < f; at += 2) {
            std::vector<std::vector<Press>> tries = {{{at, "jump"}},
                                                     {{at, "shoot"}},
                                                     {{at, "jump"}, {at + 9, "jump"}},
                                                     {{at, "jump"}, {at + 15, "jump"}}};
            for (auto& added : tries) {
                std::vector<Press> trial = presses;
                trial.insert(trial.end(), added.begin(), added.end());
                Outcome o = LevelRun::Play(scene, trial, f + kHorizon);
                ++runs;
                Candidate c;
                c.added = added;
                c.finished = o.finished && o.health > 0;
                c.reach = FirstFailure(o, f - kLookBack, accepted).value_or(f + kHorizon + 1);
                c.mana = o.mana;
                if (!best || Better(c, *best)) best = c;
            }
        }
        if (best && (best->finished || best->reach > f)) {
            presses.insert(presses.end(), best->added.begin(), best->added.end());
            std::fprintf(stderr, "  frame %d: %s at %d (next failure %d)\n", f, best->added[0].key.c_str(),
                         best->added[0].frame, best->reach);
            continue;
        }
        if ((now.dead && now.deathFrame == f) || now.stuckFrame == f) {
            std::fprintf(stderr, "%s: no press saves her at frame %d (x = %.1f)\n", scene.c_str(), f, now.x);
            return 1;
        }
        std::fprintf(stderr, "  frame %d: hurt accepted\n", f);
        accepted.push_back(f);
    }
    std::fprintf(stderr, "%s: gave up\n", scene.c_str());
    return 1;
}
