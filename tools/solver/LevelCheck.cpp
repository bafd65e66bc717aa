// How fair the levels are to a person, measured on their stored solutions.
//
//     mossbrew-levelcheck report [--trials N] [--seed S] [--shift F] [-j JOBS] [--check] LevelN...
//     mossbrew-levelcheck sweep [-j JOBS] LevelN...
//     mossbrew-levelcheck play LevelN [SCRIPT]
//     mossbrew-levelcheck design [-j JOBS] [--check] [--presses] [LevelN...]
//
// report: for every press of assets/levels/LevelN.solution, its window (the run of frames around
// the stored one at which that press alone still does its job: no hurt, death or stall the
// solution does not have, no bump that holds her up and no mana spent that it does not spend, up
// to the next press), and the win rate when every
// press is moved, each on its own, by a random 0 to 2 frames (F with --shift) either way (a person is 50 to
// 100 ms early or late), over N plays with a fixed seed. One line per level. With --check it exits 1 unless
// every window is at least 4 frames (6 in the first block of five levels) and the win rate is at least 95% in
// the first block and 80% after it.
//
// sweep: moves each jump press of the solution across every frame of the 1.5 s before it (and a
// little after), with no mana left, and fails when any of those plays leaves the heroine alive,
// running and going nowhere for 2 s: wedged against a ledge's side or a gap's corner; or when one
// contact (three hurts within a second, a bog's bounces) takes all of a new record's three hearts.
//
// design: the levels read as a designer reads them (LevelDesign.h), one line a level, one a world
// and the economy of a whole game, over every level of the progression table. The windows are
// played, not read from the solutions: each stored press is moved frame by frame either way until
// that play dies, sticks or spends mana the solution does not (its fatal window) or she loses a
// heart the solution does not (its no-hurt window); a press whose leaving out kills her is one
// that saves her from a fall, one whose leaving out costs a heart saves a heart, and the others
// (a coin's jump, say) have no window. Named levels are the only ones played and printed; the
// rules between levels still read every source. With --check it lists each rule of a finished
// game the levels break, as "fault:" lines, and exits 1 when there is any; --presses first prints
// each press played, what it saves her from and its two windows.
//
// play: plays the level once with the presses of SCRIPT (none without one) and prints each hurt
// with her position, and how the play ended: a designer's look at one run.
//
// Levels are named as in assets/levels/levels.json; the solution files are read from
// assets/levels/ under the current directory.
#include "LevelDesign.h"
#include "LevelRun.h"

#include "game/state/ProgressionTable.h"
#include "game/state/ShopPrices.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWindowReach = 20; // frames either way a window is looked for in
constexpr int kClear = 30;       // frames past the next press a moved press must not spoil
constexpr int kSweepBefore = 45; // frames before a jump press that the sweep starts
constexpr int kSweepAfter = 10;  // and after it
constexpr int kStallFrames = 60; // 2 s going nowhere
constexpr float kBehind = 0.15f; // units behind the stored play that count as held up
constexpr int kOneContact = 30;  // hurts this close together are one contact (a bog's bounces)
constexpr int kJitter = 2;       // frames a press is moved by, either way
constexpr int kFirstBlock = 5;   // levels of the first block

struct Level {
    std::string scene;
    int index = 0; // position in play order (Level1 is 0)
    std::vector<Press> presses;
    int end = 0;
};

bool LoadLevel(const std::string& scene, Level& level, std::string& error) {
    level.scene = scene;
    level.index = 0;
    if (scene.rfind("Level", 0) == 0) level.index = std::max(0, std::atoi(scene.c_str() + 5) - 1);
    return LevelRun::ReadScript("assets/levels/" + scene + ".solution", level.presses, level.end, error);
}

// The failures of a play, as frames: hurts, death, getting stuck.
std::vector<int> Failures(const Outcome& o) {
    std::vector<int> f = o.hitFrames;
    if (o.dead) f.push_back(o.deathFrame);
    if (o.stuckFrame >= 0) f.push_back(o.stuckFrame);
    std::sort(f.begin(), f.end());
    return f;
}

// Plays that go on from `snap` with press `i` alone moved by each of `shifts`, up to `until`.
std::vector<std::function<Outcome()>> MovedPlays(const Level& level, size_t i, const std::vector<int>& shifts,
                                                 LevelGame& snap, int until) {
    std::vector<std::function<Outcome()>> work;
    for (int d : shifts)
        work.push_back([&level, &snap, i, d, until] {
            std::vector<Press> moved = level.presses;
            moved[i].frame += d;
            snap.SetPressesFrom(moved);
            snap.RunTo(until);
            return snap.Result();
        });
    return work;
}

struct WindowResult {
    int press = 0, frame = 0, width = 0, first = 0, last = 0;
};

// The window of each press: the stored play's own failures are allowed, any other fails.
std::vector<WindowResult> Windows(const Level& level, int jobs) {
    Outcome stored = LevelRun::Play(level.scene, level.presses, level.end + 30);
    std::vector<int> allowed = Failures(stored);
    std::vector<WindowResult> out;
    for (size_t i = 0; i < level.presses.size(); ++i) {
        const Press& p = level.presses[i];
        int start = std::max(0, p.frame - kWindowReach);
        int until = (i + 1 < level.presses.size() ? level.presses[i + 1].frame : level.end) + kClear;
        LevelGame snap(level.scene, level.presses);
        snap.RunTo(start);
        std::vector<int> shifts;
        for (int d = -kWindowReach; d <= kWindowReach; ++d)
            if (p.frame + d >= start) shifts.push_back(d);
        std::vector<std::function<Outcome()>> work = MovedPlays(level, i, shifts, snap, until);
        std::vector<Outcome> outs = ForkEach(work, jobs);
        size_t zero = std::find(shifts.begin(), shifts.end(), 0) - shifts.begin();
        float onTime = zero < outs.size() ? outs[zero].x : 0;
        int mana = zero < outs.size() ? outs[zero].mana : 0;
        auto good = [&](size_t k) {
            for (int f : Failures(outs[k]))
                if (f <= until && std::find(allowed.begin(), allowed.end(), f) == allowed.end()) return false;
            if (outs[k].Won()) return outs[k].mana >= mana;
            // Held up against a ledge's side she gets by, but late for every press after; a jump
            // pressed past the edge is a flight that spends mana a later gap needs.
            return outs[k].frames >= until && outs[k].x >= onTime - kBehind && outs[k].mana >= mana;
        };
        WindowResult w{static_cast<int>(i), p.frame, 0, 0, 0};
        if (zero < shifts.size() && good(zero)) {
            size_t lo = zero, hi = zero;
            while (lo > 0 && good(lo - 1))
                --lo;
            while (hi + 1 < shifts.size() && good(hi + 1))
                ++hi;
            w.first = p.frame + shifts[lo];
            w.last = p.frame + shifts[hi];
            w.width = w.last - w.first + 1;
        }
        out.push_back(w);
    }
    return out;
}

// Plays with every press moved on its own by -jitter..jitter frames; the share that wins.
double WinRate(const Level& level, int trials, unsigned seed, int jitter, int jobs) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> shift(-jitter, jitter);
    std::vector<std::vector<Press>> plays;
    for (int t = 0; t < trials; ++t) {
        std::vector<Press> moved = level.presses;
        for (Press& p : moved)
            p.frame = std::max(0, p.frame + shift(rng));
        plays.push_back(std::move(moved));
    }
    std::vector<std::function<Outcome()>> work;
    for (const auto& presses : plays)
        work.push_back([&, presses] { return LevelRun::Play(level.scene, presses, level.end + 90); });
    std::vector<Outcome> outs = ForkEach(work, jobs);
    int won =
        static_cast<int>(std::count_if(outs.begin(), outs.end(), [](const Outcome& o) { return o.Won(); }));
    return trials > 0 ? static_cast<double>(won) / trials : 0;
}

int Report(const std::vector<Level>& levels, int trials, unsigned seed, int jitter, int jobs, bool check) {
    std::printf("%-8s %7s %10s %6s %9s   (windows in frames of 1/30 s; %d plays, presses moved by up to %d "
                "frames, seed %u)\n",
                "level", "presses", "narrowest", "at", "win-rate", trials, jitter, seed);
    bool ok = true;
    for (const Level& level : levels) {
        std::vector<WindowResult> windows = Windows(level, jobs);
        double rate = WinRate(level, trials, seed, jitter, jobs);
        auto narrowest =
            std::min_element(windows.begin(), windows.end(),
                             [](const WindowResult& a, const WindowResult& b) { return a.width < b.width; });
        int width = narrowest == windows.end() ? 0 : narrowest->width;
        int at = narrowest == windows.end() ? 0 : narrowest->frame;
        std::printf("%-8s %7zu %10d %6d %8.1f%%\n", level.scene.c_str(), level.presses.size(), width, at,
                    rate * 100);
        bool first = level.index < kFirstBlock;
        int needWidth = first ? 6 : 4;
        double needRate = first ? 0.95 : 0.80;
        if (!windows.empty() && width < needWidth) {
            std::printf("  %s: the press at frame %d has a window of %d frames; at least %d wanted\n",
                        level.scene.c_str(), at, width, needWidth);
            ok = false;
        }
        if (rate < needRate) {
            std::printf("  %s: wins %.1f%% of plays with presses a little off; at least %.0f%% wanted\n",
                        level.scene.c_str(), rate * 100, needRate * 100);
            ok = false;
        }
        std::fflush(stdout);
    }
    return check && !ok ? 1 : 0;
}

int Sweep(const std::vector<Level>& levels, int jobs) {
    bool ok = true;
    for (const Level& level : levels) {
        int plays = 0, stalls = 0, bogKills = 0;
        for (size_t i = 0; i < level.presses.size(); ++i) {
            const Press& p = level.presses[i];
            if (p.key != "jump") continue;
            int previous = i > 0 ? level.presses[i - 1].frame + 1 : 0;
            int start = std::max(previous, p.frame - kSweepBefore);
            std::vector<Press> before(level.presses.begin(), level.presses.begin() + static_cast<long>(i));
            LevelGame snap(level.scene, before);
            snap.RunTo(start);
            std::vector<int> frames;
            for (int at = start; at <= p.frame + kSweepAfter; ++at)
                frames.push_back(at);
            std::vector<std::function<Outcome()>> work;
            for (int at : frames)
                work.push_back([&, at] {
                    std::vector<Press> trial = before;
                    trial.push_back({at, "jump"});
                    snap.SetPressesFrom(trial);
                    snap.SetMana(0); // with no mana she cannot fly out of a wedge
                    RunLimits limits;
                    limits.stallFrames = kStallFrames;
                    limits.frameLimit = at + 150;
                    snap.SetLimits(limits);
                    snap.RunTo(at + 150);
                    return snap.Result();
                });
            std::vector<Outcome> outs = ForkEach(work, jobs);
            for (size_t k = 0; k < outs.size(); ++k) {
                ++plays;
                const std::vector<int>& hits = outs[k].hitFrames;
                for (size_t h = 2; h < hits.size(); ++h)
                    if (hits[h] - hits[h - 2] <= kOneContact) {
                        ++bogKills;
                        ok = false;
                        std::printf(
                            "  %s: a jump at frame %d (the solution's at %d) costs three hearts in %d frames "
                            "(from frame %d)\n",
                            level.scene.c_str(), frames[k], p.frame, hits[h] - hits[h - 2], hits[h - 2]);
                        break;
                    }
                if (outs[k].stuckFrame >= 0) {
                    ++stalls;
                    ok = false;
                    std::printf(
                        "  %s: a jump at frame %d (the solution's at %d) leaves her stuck at x = %.2f from "
                        "frame %d\n",
                        level.scene.c_str(), frames[k], p.frame, outs[k].x, outs[k].stuckFrame);
                }
            }
        }
        std::printf("%-8s %d plays, %d stuck, %d killed in one contact\n", level.scene.c_str(), plays, stalls,
                    bogKills);
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}

// ---- the design report's windows --------------------------------------------------------------

constexpr int kDesignReach = 30; // frames either way a design window is looked for in
constexpr int kFallSeen = 45;    // frames after a press left out within which her fall shows

// Plays a level's stored presses, then each press moved on its own; false with a message when the
// stored presses do not finish the level.
bool Measure(const Level& level, int jobs, bool list, design::Measured& m, int& startMana,
             std::string& error) {
    RunLimits limits;
    limits.frameLimit = level.end + 90;
    LevelGame stored(level.scene, level.presses, limits);
    if (!stored.Ok()) {
        error = level.scene + ": the scene does not open with its heroine and finish";
        return false;
    }
    // After every frame: where she is, her mana and her hurts so far, which a moved play is held to.
    std::vector<float> xs;
    std::vector<int> mana, hurts;
    auto note = [&] {
        const Outcome& o = stored.Result();
        xs.push_back(o.x);
        mana.push_back(o.mana);
        hurts.push_back(static_cast<int>(o.hitFrames.size()));
    };
    note();
    startMana = mana[0];
    while (!stored.Ended()) {
        stored.RunTo(stored.Frame() + 1);
        note();
    }
    if (!stored.Result().Won()) {
        error = level.scene + ": its stored presses do not finish the level (re-solve it)";
        return false;
    }
    auto after = [&](const std::vector<int>& v, int frame) {
        return v[static_cast<size_t>(std::clamp(frame, 0, static_cast<int>(v.size()) - 1))];
    };
    for (size_t k = 1; k < mana.size(); ++k)
        if (mana[k] < mana[k - 1]) m.flights.push_back(xs[k - 1]);
    for (const Press& p : level.presses)
        m.pressPlaces.push_back(
            xs[static_cast<size_t>(std::clamp(p.frame, 0, static_cast<int>(xs.size()) - 1))]);

    LevelGame snap(level.scene, level.presses);
    for (size_t i = 0; i < level.presses.size(); ++i) {
        const Press& p = level.presses[i];
        int start = std::max(0, p.frame - kDesignReach);
        int until = (i + 1 < level.presses.size() ? level.presses[i + 1].frame : level.end) + kClear;
        snap.RunTo(start);
        std::vector<int> shifts;
        for (int d = start - p.frame; d <= kDesignReach; ++d)
            shifts.push_back(d);
        std::vector<std::function<Outcome()>> work = MovedPlays(level, i, shifts, snap, until);
        work.push_back([&] { // the press left out
            std::vector<Press> without = level.presses;
            without.erase(without.begin() + static_cast<long>(i));
            snap.SetPressesFrom(without);
            snap.RunTo(std::max(until, p.frame + kFallSeen));
            return snap.Result();
        });
        std::vector<Outcome> outs = ForkEach(work, jobs);
        auto survives = [&](const Outcome& o) {
            if (o.dead || o.stuckFrame >= 0 || o.mana < after(mana, o.frames)) return false;
            return o.finished ? o.Won() : o.frames >= until;
        };
        auto unhurt = [&](const Outcome& o) {
            return survives(o) && static_cast<int>(o.hitFrames.size()) <= after(hurts, o.frames);
        };
        auto width = [&](auto good) {
            size_t zero = static_cast<size_t>(p.frame - start);
            if (!good(outs[zero])) return 0;
            size_t lo = zero, hi = zero;
            while (lo > 0 && good(outs[lo - 1]))
                --lo;
            while (hi + 1 < shifts.size() && good(outs[hi + 1]))
                ++hi;
            return static_cast<int>(hi - lo + 1);
        };
        const Outcome& left = outs.back();
        if (list)
            std::printf("%s press %zu at frame %d (x %.1f): %s, %s, windows %d (a fall) %d (no hurt)\n",
                        level.scene.c_str(), i + 1, p.frame, m.pressPlaces[i], p.key.c_str(),
                        !survives(left) ? "saves her from a fall"
                        : !unhurt(left) ? "saves a heart"
                                        : "needed for neither",
                        width(survives), width(unhurt));
        if (!survives(left)) {
            m.fatal.push_back(width(survives));
            m.fatalFrame.push_back(p.frame);
        }
        if (!unhurt(left)) {
            m.noHurt.push_back(width(unhurt));
            m.noHurtFrame.push_back(p.frame);
        }
    }
    m.done = true;
    return true;
}

int Design(const std::vector<Level>& named, int jobs, bool check, bool list) {
    std::vector<design::Source> sources;
    for (const auto& row : progression_table::kLevels) {
        design::Source source;
        std::string error;
        if (!design::ReadSource(std::string("assets/levels/") + row.scene + ".txt", row.scene, source,
                                error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 2;
        }
        sources.push_back(std::move(source));
    }
    std::set<std::string> only;
    for (const Level& level : named) {
        if (std::none_of(sources.begin(), sources.end(),
                         [&](const auto& s) { return s.name == level.scene; })) {
            std::fprintf(stderr, "error: %s is not a level of assets/levels/levels.json\n",
                         level.scene.c_str());
            return 2;
        }
        only.insert(level.scene);
    }
    std::vector<design::Measured> measured(sources.size());
    design::Prices prices{shop_prices::kManaPrice, shop_prices::kManaGain, 0};
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!only.empty() && !only.count(sources[i].name)) continue;
        Level level;
        std::string error;
        if (!LoadLevel(sources[i].name, level, error) ||
            !Measure(level, jobs, list, measured[i], prices.startMana, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 2;
        }
    }
    design::Report report = design::Build(sources, measured, prices);
    for (const std::string& line : design::Lines(report, only))
        std::printf("%s\n", line.c_str());
    if (!check) return report.economy.stranded.empty() ? 0 : 1;
    std::vector<std::string> faults = design::Faults(report);
    for (const std::string& f : faults)
        std::printf("fault: %s\n", f.c_str());
    return faults.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 && !(argc == 2 && std::string(argv[1]) == "design")) {
        std::fprintf(stderr,
                     "usage: mossbrew-levelcheck report|sweep|play|design [--trials N] [--seed S] [--shift "
                     "F] [-j JOBS] [--check] "
                     "LevelN...\n");
        return 2;
    }
    std::string mode = argv[1];
    int trials = 100,
        jobs = static_cast<int>(std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    unsigned seed = 20261223;
    int jitter = kJitter;
    bool check = false, list = false;
    std::vector<Level> levels;
    for (int i = 2; i < argc && mode != "play"; ++i) {
        std::string a = argv[i];
        if (a == "--trials" && i + 1 < argc)
            trials = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seed" && i + 1 < argc)
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else if (a == "--shift" && i + 1 < argc)
            jitter = std::max(0, std::atoi(argv[++i]));
        else if (a == "-j" && i + 1 < argc)
            jobs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--check")
            check = true;
        else if (a == "--presses")
            list = true;
        else {
            Level level;
            std::string error;
            if (!LoadLevel(a, level, error)) {
                std::fprintf(stderr, "error: %s\n", error.c_str());
                return 2;
            }
            levels.push_back(std::move(level));
        }
    }
    if (mode == "play" && argc >= 3) {
        std::vector<Press> presses;
        int end = 0;
        std::string error;
        if (argc >= 4 && !LevelRun::ReadScript(argv[3], presses, end, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 2;
        }
        Outcome o = LevelRun::Play(argv[2], presses, 30 * 200);
        for (int f : o.hitFrames)
            std::printf("hurt after frame %d\n", f);
        std::printf("%s after %d frames at x = %.2f: health %d, mana %d, coins %d\n",
                    o.Won()             ? "finished"
                    : o.dead            ? "dead"
                    : o.stuckFrame >= 0 ? "stuck"
                                        : "still going",
                    o.frames, o.x, o.health, o.mana, o.coins);
        return o.Won() ? 0 : 1;
    }
    if (mode == "report") return Report(levels, trials, seed, jitter, jobs, check);
    if (mode == "sweep") return Sweep(levels, jobs);
    if (mode == "design") return Design(levels, jobs, check, list);
    std::fprintf(stderr, "error: unknown mode '%s' (report, sweep, play or design)\n", mode.c_str());
    return 2;
}
