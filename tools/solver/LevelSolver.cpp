// The level solver: finds jump and shoot presses that take the heroine from the start of a level
// to its finish alive, from a new save record (3 hearts, 4 mana), and writes them as a driver
// script.
//
//     mossbrew-solver Level3 [-o assets/levels/Level3.solution] [-j JOBS]
//
// It plays the level forward; whenever she is about to be hurt, to die or to get stuck, it tries
// every frame of the two seconds before for each kind of answer (a jump, a shot, a jump followed
// by a flight) and keeps, for each kind, the widest run of frames in which that press saves her:
// its window. It presses in the middle of the window, so that a player who presses a little early
// or late still makes it, and prefers the answer that spends no mana when its window is wide
// enough for a person. A flight is then timed the same way, in the middle of its own window. A
// hurt no press can avoid is accepted while she has health left. Each press of the script carries
// its window as a comment. Exit status 0 when a winning sequence was found, 1 when none was.
#include "LevelRun.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kLookBack = 60;   // frames before a failure that presses are tried in
constexpr int kClear = 30;      // frames past the failure she must get without a new one
constexpr int kWide = 8;        // a window a person meets without trying hard (267 ms)
constexpr int kFlightFirst = 3; // frames after a jump that a flight is tried from ...
constexpr int kFlightLast = 45; // ... and up to
constexpr int kMaxFrames = 30 * 200;
constexpr float kBehind = 0.15f; // units behind the best play that count as held up (about a frame)

// The first failure after `from`: a hurt that is not accepted, death or getting stuck.
std::optional<int> FirstFailure(const Outcome& o, int from, const std::vector<int>& accepted) {
    std::optional<int> first;
    for (int f : o.hitFrames)
        if (f > from && std::find(accepted.begin(), accepted.end(), f) == accepted.end()) {
            first = f;
            break;
        }
    auto take = [&](int f) {
        if (f > from && (!first || f < *first)) first = f;
    };
    if (o.dead) take(o.deathFrame);
    if (o.stuckFrame >= 0) take(o.stuckFrame);
    return first;
}

struct Window {
    int first = 0, last = -1; // frames of the run of successes
    int Width() const { return last - first + 1; }
    int Middle() const { return first + (last - first) / 2; }
};

// The widest run of successes; ties go to the later run, nearer the danger, where a person
// reacts to what they see.
std::optional<Window> Widest(const std::vector<bool>& ok, int firstFrame) {
    std::optional<Window> best;
    for (size_t i = 0; i < ok.size();) {
        if (!ok[i]) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j + 1 < ok.size() && ok[j + 1])
            ++j;
        Window w{firstFrame + static_cast<int>(i), firstFrame + static_cast<int>(j)};
        if (!best || w.Width() >= best->Width()) best = w;
        i = j + 1;
    }
    return best;
}

struct Kind {
    const char* name;
    std::vector<Press> (*make)(int at);
};

const Kind kKinds[] = {
    {"jump",
     [](int at) {
         return std::vector<Press>{{at, "jump"}};
     }},
    {"shoot",
     [](int at) {
         return std::vector<Press>{{at, "shoot"}};
     }},
    {"jump+flight",
     [](int at) {
         return std::vector<Press>{{at, "jump"}, {at + 12, "jump"}};
     }},
};

struct Choice {
    const Kind* kind = nullptr;
    Window window;
    int manaLeft = 0;
    std::optional<Window> flight; // for a jump with a flight: the flight's own window
    // A jump with a flight is only as easy as the harder of its two presses.
    int Width() const { return flight ? std::min(window.Width(), flight->Width()) : window.Width(); }
};

// Prefer a wide window that spends no mana; then the widest.
bool Better(const Choice& a, const Choice& b) {
    bool aw = a.Width() >= kWide, bw = b.Width() >= kWide;
    if (aw != bw) return aw;
    if (aw && a.manaLeft != b.manaLeft) return a.manaLeft > b.manaLeft;
    if (a.Width() != b.Width()) return a.Width() > b.Width();
    return a.manaLeft > b.manaLeft;
}

struct Solver {
    std::string scene;
    int jobs = 4;
    std::vector<Press> presses;
    std::vector<std::string> notes; // one per press: its window
    std::vector<int> accepted;

    // Plays `presses` + each candidate from a common start at frame `from` and says which ones
    // get her past `failure` by kClear frames.
    std::vector<bool> Trials(int from, int failure, const std::vector<std::vector<Press>>& candidates,
                             std::vector<int>* manaLeft = nullptr) {
        LevelGame snap(scene, presses);
        snap.RunTo(from);
        std::vector<std::function<Outcome()>> work;
        for (const auto& added : candidates)
            work.push_back([&, added] {
                std::vector<Press> trial = presses;
                trial.insert(trial.end(), added.begin(), added.end());
                snap.SetPressesFrom(trial);
                RunLimits limits;
                limits.frameLimit = failure + kClear;
                snap.SetLimits(limits);
                snap.RunTo(failure + kClear);
                return snap.Result();
            });
        std::vector<Outcome> outs = ForkEach(work, jobs);
        // A press that bumps her against a ledge's side costs her ground: she gets by, but behind
        // time, and every later press is then early. Only the ones that keep her up to speed count.
        // And a jump pressed once she has left the edge is a flight: it saves her but spends mana
        // that a later gap may need, so it is a different answer, not the same one pressed late.
        float reach = 0;
        int mana = -1;
        for (const Outcome& o : outs)
            if (!FirstFailure(o, from - 1, accepted).has_value()) {
                reach = std::max(reach, o.x);
                mana = std::max(mana, o.mana);
            }
        std::vector<bool> ok;
        for (const Outcome& o : outs) {
            bool clear =
                !FirstFailure(o, from - 1, accepted).has_value() && o.x >= reach - kBehind && o.mana >= mana;
            ok.push_back(o.Won() || clear);
            if (manaLeft) manaLeft->push_back(o.mana);
        }
        return ok;
    }

    static std::string Note(const Window& w) {
        std::ostringstream s;
        s << "window " << w.Width() << " frames (" << w.first << "-" << w.last << ")";
        return s.str();
    }

    int Run(const std::string& outPath) {
        int plays = 0;
        for (int round = 0; round < 400; ++round) {
            Outcome now = LevelRun::Play(scene, presses, kMaxFrames);
            ++plays;
            int last = presses.empty() ? 0 : presses.back().frame;
            std::optional<int> failure = FirstFailure(now, last, accepted);
            // A win still hurt on the way is improved first: every hurt it takes is one it cannot avoid.
            if (now.Won() && !failure) return Write(Prune(now, plays), outPath, plays);
            if (!failure) {
                std::fprintf(stderr, "%s: neither finished nor failed within %d frames (x = %.1f)\n",
                             scene.c_str(), now.frames, now.x);
                return 1;
            }
            int f = *failure;
            int from = std::max(last + 1, f - kLookBack);
            std::optional<Choice> best;
            for (const Kind& kind : kKinds) {
                std::vector<std::vector<Press>> candidates;
                for (int at = from; at < f; ++at)
                    candidates.push_back(kind.make(at));
                plays += static_cast<int>(candidates.size());
                std::vector<int> manaLeft;
                std::optional<Window> w = Widest(Trials(from, f, candidates, &manaLeft), from);
                if (!w) continue;
                // What it really costs: a "jump" pressed in the air is a flight.
                Choice c{&kind, *w, manaLeft[static_cast<size_t>(w->Middle() - from)], std::nullopt};
                if (kind.make(0).size() == 2) {
                    // The flight's own window, with the jump in the middle of its window: judged
                    // before choosing, so a flight that must be pressed on one frame loses to a
                    // plain answer a person can meet.
                    int jumpAt = w->Middle();
                    std::vector<std::vector<Press>> flights;
                    for (int d = kFlightFirst; d <= kFlightLast; ++d)
                        flights.push_back({{jumpAt, "jump"}, {jumpAt + d, "jump"}});
                    plays += static_cast<int>(flights.size());
                    c.flight = Widest(Trials(from, f, flights), jumpAt + kFlightFirst).value_or(Window{});
                }
                if (!best || Better(c, *best)) best = c;
            }
            if (best) {
                std::vector<Press> added = best->kind->make(best->window.Middle());
                std::vector<std::string> addedNotes = {Note(best->window)};
                if (added.size() == 2) {
                    // The flight in the middle of its own window, with the jump where it is now.
                    if (best->flight && best->flight->Width() > 0) {
                        added[1].frame = best->flight->Middle();
                        addedNotes.push_back("flight " + Note(*best->flight));
                    } else {
                        addedNotes.push_back("flight");
                    }
                }
                std::fprintf(stderr, "  frame %d: %s at %d, %s\n", f, best->kind->name, added[0].frame,
                             addedNotes[0].c_str());
                presses.insert(presses.end(), added.begin(), added.end());
                notes.insert(notes.end(), addedNotes.begin(), addedNotes.end());
                continue;
            }
            if ((now.dead && now.deathFrame == f) || now.stuckFrame == f) {
                std::fprintf(stderr, "%s: no press saves her at frame %d (x = %.1f)\n", scene.c_str(), f,
                             now.x);
                return 1;
            }
            std::fprintf(stderr, "  frame %d: hurt accepted\n", f);
            accepted.push_back(f);
        }
        std::fprintf(stderr, "%s: gave up\n", scene.c_str());
        return 1;
    }

    // Drops every press that changes nothing: a jump in the air after the mana has run out. With
    // more mana at the start, as a player may bring from the shop, such a press would be a flight
    // the solution never planned.
    Outcome Prune(Outcome now, int& plays) {
        for (size_t i = presses.size(); i-- > 0;) {
            std::vector<Press> without = presses;
            without.erase(without.begin() + static_cast<long>(i));
            Outcome o = LevelRun::Play(scene, without, kMaxFrames);
            ++plays;
            if (o.Won() && o.finishFrame == now.finishFrame && o.health == now.health && o.mana == now.mana &&
                o.coins == now.coins && o.hitFrames == now.hitFrames) {
                presses = without;
                notes.erase(notes.begin() + static_cast<long>(i));
                now = o;
            }
        }
        return now;
    }

    int Write(const Outcome& now, const std::string& outPath, int plays) {
        std::fprintf(
            stderr, "%s: finished in %.1f s with %d health, %d mana, %d coins, %zu presses (%d plays)\n",
            scene.c_str(), now.finishFrame / 30.0, now.health, now.mana, now.coins, presses.size(), plays);
        // The script, each press with its window.
        std::string plain = LevelRun::Script(presses, now.finishFrame + 15);
        std::ostringstream script;
        std::istringstream lines(plain);
        std::string line;
        size_t press = 0;
        while (std::getline(lines, line)) {
            script << line;
            if (line.rfind("key ", 0) == 0 && press < notes.size()) script << "  # " << notes[press++];
            script << "\n";
        }
        if (outPath.empty()) {
            std::cout << script.str();
            return 0;
        }
        std::ofstream out(outPath);
        out << "# Winning presses for " << scene
            << ", found by mossbrew-solver in the middle of each press's "
            << "window; frames count from the moment 'await " << scene << "' returns.\n"
            << "# Spends " << 4 - now.mana << " mana, collects " << now.coins << " coins.\n"
            << script.str();
        if (!out) {
            std::cerr << "error: cannot write " << outPath << "\n";
            return 2;
        }
        return 0;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: mossbrew-solver SCENE [-o FILE] [-j JOBS]\n";
        return 2;
    }
    Solver s;
    s.scene = argv[1];
    s.jobs = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::string outPath;
    for (int i = 2; i + 1 < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o")
            outPath = argv[++i];
        else if (a == "-j")
            s.jobs = std::max(1, std::atoi(argv[++i]));
    }
    return s.Run(outPath);
}
