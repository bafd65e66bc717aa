/*
 * Plays a level without a screen from a timed list of key presses, and runs many such plays at
 * once in forked processes. A LevelGame loads one scene into its own engine, then steps it frame
 * by frame, noting hurts, until a finish, a death, a stall or the frame limit ends the play.
 * ForkEach runs its jobs in children that inherit the parent's memory, so one half-played game can
 * be the start of many variants, and their outcomes return through pipes. The save record is
 * static, so each process needs its own data folder.
 */
#include "LevelRun.h"

#include "engine/app/Platform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/GameRegistry.h"
#include "game/level/Finish.h"
#include "game/level/Player.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/state/SaveLoad.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// This process's own data folder, so that parallel plays never write one save file.
struct OwnDir {
    std::filesystem::path path;
    // The process that made the folder. A forked child inherits this object, and the mismatch
    // keeps it from deleting its parent's folder.
    long long pid = -1;
    ~OwnDir() {
        std::error_code ec;
        if (pid == static_cast<long long>(::getpid())) std::filesystem::remove_all(path, ec);
    }
};

// Makes the folder on first use in a process. After a fork the static still holds the parent's
// pid, so the child's first call notices the difference and makes a second folder.
std::filesystem::path DataDir() {
    static OwnDir dir;
    if (dir.pid != static_cast<long long>(::getpid())) {
        dir.pid = ::getpid();
        dir.path = std::filesystem::temp_directory_path() / ("mossbrew-solver-" + std::to_string(dir.pid));
        std::filesystem::create_directories(dir.path);
    }
    return dir.path;
}

} // namespace

struct LevelGame::Impl {
    // The platform outlives the engine, as in the game.
    std::unique_ptr<mb::Platform> platform = mb::MakeHeadlessPlatform();
    std::unique_ptr<mb::Engine> engine;
    // Both pointers belong to the engine's scene and stay null when loading fails, which is what
    // Ok() tests.
    Player* player = nullptr;
    Finish* finish = nullptr;
    double frameTime = 1.0 / 30;
};

LevelGame::LevelGame(const std::string& scene, std::vector<Press> presses, RunLimits limits)
    : impl_(std::make_unique<Impl>()), limits_(limits) {
    // A new record, as a first run of the game makes it.
    std::filesystem::remove(DataDir() / "data.save");
    // The record and the services below are static, so whatever an earlier game in this process
    // left there has to be replaced before the scene loads.
    SaveLoad::save = std::make_unique<GameSave>();
    SaveLoad::SetDataDirectory(DataDir());
    Save::current = nullptr;
    Ads::Reset();
    GooglePlay::Reset();

    mb::EngineOptions options;
    options.headless = true;
    impl_->engine = std::make_unique<mb::Engine>(options);
    mb::Engine& engine = *impl_->engine;
    mb::InstallEngine(engine);
    RegisterGameClasses(engine.registry);
    std::string error;
    // Each early return below leaves the game ended, so RunTo on a failed load never reaches Step
    // and its null pointers.
    ended_ = true;
    if (!impl_->platform->Start(engine, {}, error)) return;
    impl_->platform->App().SetPersistentDataPath(DataDir().string());
    engine.LoadBuildList();
    if (!engine.LoadSceneNow(scene)) return;
    impl_->player = engine.FindObjectOfType<Player>();
    impl_->finish = engine.FindObjectOfType<Finish>();
    if (!impl_->player || !impl_->finish) return;
    // A target rate of 30 gives steps of 1/30 s; a zero or negative target counts as 1, which
    // avoids dividing by zero.
    impl_->frameTime = 1.0 / std::max(1, impl_->platform->App().TargetFrameRate());
    // The level's first frame, after which the driver's "await" returns and the count begins.
    engine.Frame(impl_->frameTime);
    ended_ = false;
    // Starting values: Step finds hurts by comparing with this health, and Result subtracts the
    // coins held at the start.
    health_ = impl_->player->healthValue;
    coinsAtStart_ = impl_->player->coins;
    lastX_ = impl_->player->rb ? impl_->player->rb->Position().x : 0;
    SetPressesFrom(std::move(presses));
}

LevelGame::~LevelGame() {
    if (impl_ && impl_->engine) impl_->engine->Frame(0); // lets the frame's destroys finish first
}

bool LevelGame::Ok() const {
    return impl_->player && impl_->finish;
}

// Can be called in mid-play to change what is still to come. Presses before the current frame are
// skipped, not replayed: after 40 frames, one at 39 is passed over and one at 40 goes out in the
// next Step. The stable sort keeps presses of the same frame in their given order.
void LevelGame::SetPressesFrom(std::vector<Press> presses) {
    std::stable_sort(presses.begin(), presses.end(),
                     [](const Press& a, const Press& b) { return a.frame < b.frame; });
    presses_ = std::move(presses);
    next_ = 0;
    while (next_ < presses_.size() && presses_[next_].frame < outcome_.frames)
        ++next_;
}

void LevelGame::SetMana(int mana) {
    if (!impl_->player) return;
    impl_->player->manaValue = mana;
    // The slider is set too, so that it agrees with the number.
    if (impl_->player->mana) impl_->player->mana->value = static_cast<float>(mana);
}

// Presses go in before the frame runs and the count rises after it, so a press at frame 12 acts in
// the step that ends with the count at 13, and a hurt in that step is recorded as 13. The finish
// is tested before death: a frame that shows both counts as finished only.
void LevelGame::Step() {
    mb::Engine& engine = *impl_->engine;
    Player* player = impl_->player;
    auto& ui = mb::UISystem::Of(engine);
    while (next_ < presses_.size() && presses_[next_].frame <= outcome_.frames)
        ui.PressShortcut(presses_[next_++].key);
    engine.Frame(impl_->frameTime);
    outcome_.frames += 1;
    // One entry per frame, however much health was lost in it. A rise in health only moves the
    // baseline.
    if (player->healthValue < health_) outcome_.hitFrames.push_back(outcome_.frames);
    health_ = player->healthValue;
    if (impl_->finish->FinishCanvas && impl_->finish->FinishCanvas->Shown()) {
        outcome_.finished = true;
        outcome_.finishFrame = outcome_.frames;
        ended_ = true;
        return;
    }
    if (player->death && player->death->Shown()) {
        outcome_.dead = true;
        outcome_.deathFrame = outcome_.frames;
        ended_ = true;
        return;
    }
    float x = player->rb ? player->rb->Position().x : 0;
    bool paused = player->pause && player->pause->Shown();
    // Progress is measured from the furthest point reached, so slow creeping adds up: at 0.02 a
    // frame, the third frame passes the 0.05 mark. A shown pause restarts the stall count as well.
    if (x > lastX_ + 0.05f || paused || player->col) {
        lastX_ = std::max(lastX_, x);
        stillSince_ = outcome_.frames;
    } else if (outcome_.frames - stillSince_ >= limits_.stallFrames) {
        // The stall is dated from its start, not from when it was noticed: with a limit of 60 and
        // the last progress at frame 100, the play ends at frame 160 and this holds 100.
        outcome_.stuckFrame = stillSince_;
        ended_ = true;
    }
}

// Stops at the given frame or at the limit, whichever is sooner, and tells whether the play can go
// on. Reaching the limit ends the play for good, while stopping short of it allows another call.
bool LevelGame::RunTo(int frame) {
    frame = std::min(frame, limits_.frameLimit);
    while (!ended_ && outcome_.frames < frame)
        Step();
    if (outcome_.frames >= limits_.frameLimit) ended_ = true;
    return !ended_;
}

// Step records events as they happen; the values that keep changing are read from the player here,
// so call this again after running further. Coins are those gained since the start.
const Outcome& LevelGame::Result() {
    if (Player* p = impl_->player) {
        outcome_.health = p->healthValue;
        outcome_.mana = p->manaValue;
        outcome_.coins = p->coins - coinsAtStart_;
        if (p->rb) outcome_.x = p->rb->Position().x;
    }
    return outcome_;
}

Outcome LevelRun::Play(const std::string& scene, const std::vector<Press>& presses, int frameLimit) {
    RunLimits limits;
    limits.frameLimit = frameLimit;
    LevelGame game(scene, presses, limits);
    // A level that did not load gives a default Outcome with no frames played.
    if (!game.Ok()) return {};
    game.RunTo(frameLimit);
    return game.Result();
}

// Writes the form ReadScript reads, with waits as differences: presses at 10, 10 and 25 with the
// end at 40 give waits of 10, 15 and 15, and no wait between the first two. Presses should be in
// frame order, since an earlier one would be written at the frame already reached.
std::string LevelRun::Script(const std::vector<Press>& presses, int endFrame) {
    std::ostringstream s;
    int at = 0;
    for (const Press& p : presses) {
        if (p.frame > at) s << "frames " << p.frame - at << "\n";
        at = std::max(at, p.frame);
        s << "key " << p.key << "\n";
    }
    if (endFrame > at) s << "frames " << endFrame - at << "\n";
    return s.str();
}

// Adds up the waits to give each press its absolute frame. On a bad line the presses read so far
// stay in the list, but endFrame is set only on success.
bool LevelRun::ReadScript(const std::string& path, std::vector<Press>& presses, int& endFrame,
                          std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    presses.clear();
    int at = 0, number = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string cmd, arg;
        if (!(words >> cmd)) continue;
        words >> arg;
        if (cmd == "frames") {
            // Stays -1 when stoi throws, so a missing, non-numeric or too large count gets the
            // same error as a negative one.
            int n = -1;
            try {
                n = std::stoi(arg);
            } catch (const std::exception&) {
            }
            if (n < 0) {
                error = path + ":" + std::to_string(number) + ": frames takes a count";
                return false;
            }
            at += n;
        } else if (cmd == "key" && (arg == "jump" || arg == "shoot")) {
            presses.push_back({at, arg});
        } else {
            error =
                path + ":" + std::to_string(number) + ": only 'frames N' and 'key jump|shoot' belong here";
            return false;
        }
    }
    endFrame = at;
    return true;
}

// ---- forked jobs -------------------------------------------------------------------------------

namespace {

// An outcome as it crosses the pipe: fixed fields, then the hit frames.
struct Wire {
    // Sent as raw bytes, which works because both ends are the same program. The hits field tells
    // the reader how many ints follow.
    int finished, dead, frames, health, mana, coins, deathFrame, finishFrame, stuckFrame, hits;
    float x;
};

// A pipe may take only part of the data, or a signal may interrupt the call, so this loops until
// all is written. A size of zero succeeds at once, as for a play without hurts.
bool WriteAll(int fd, const void* data, size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the pipe closed early, as when the child died before sending everything.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

struct Child {
    pid_t pid = -1;
    int fd = -1;
    size_t index = 0;
};

// Reads before waiting: a child with more data than the pipe holds blocks in write until someone
// reads, so waiting for its exit first could hang both.
Outcome Collect(Child& c) {
    Outcome o;
    Wire w{};
    bool ok = ReadAll(c.fd, &w, sizeof w);
    // The count is checked before it sizes the vector.
    if (ok && w.hits >= 0 && w.hits < 100000) {
        o.finished = w.finished != 0;
        o.dead = w.dead != 0;
        o.frames = w.frames;
        o.health = w.health;
        o.mana = w.mana;
        o.coins = w.coins;
        o.deathFrame = w.deathFrame;
        o.finishFrame = w.finishFrame;
        o.stuckFrame = w.stuckFrame;
        o.x = w.x;
        o.hitFrames.resize(static_cast<size_t>(w.hits));
        if (w.hits > 0) ok = ReadAll(c.fd, o.hitFrames.data(), sizeof(int) * static_cast<size_t>(w.hits));
    }
    ::close(c.fd);
    int status = 0;
    while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!ok || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // A child that crashed or said nothing: count it as a failed play, never as a win.
        Outcome failed;
        failed.dead = true;
        return failed;
    }
    return o;
}

} // namespace

// Each job runs on the child's copy of memory, so it may change a captured game without touching
// the parent's or another job's. Only the Outcome comes back, stored at the job's own index
// whatever the order of finishing.
std::vector<Outcome> ForkEach(const std::vector<std::function<Outcome()>>& jobs, int parallel) {
    std::vector<Outcome> results(jobs.size());
    std::vector<Child> running;
    // With zero slots nothing would ever start and the outer loop would not end.
    parallel = std::max(1, parallel);
    size_t next = 0;
    // Text still buffered would be copied into each child and could be printed twice.
    std::fflush(nullptr);
    while (next < jobs.size() || !running.empty()) {
        while (next < jobs.size() && static_cast<int>(running.size()) < parallel) {
            int fds[2];
            if (::pipe(fds) != 0) {
                std::perror("pipe");
                results[next++].dead = true; // not played: never counted as a win
                continue;
            }
            pid_t pid = ::fork();
            // Each side closes the pipe end it does not use. If the parent kept its write end,
            // ReadAll would never see the end of the data from a child that died.
            if (pid == 0) {
                ::close(fds[0]);
                SaveLoad::SetDataDirectory(DataDir()); // the child's own folder
                Outcome o = jobs[next]();
                std::error_code ec;
                std::filesystem::remove_all(DataDir(), ec);
                Wire w{o.finished,   o.dead,
                       o.frames,     o.health,
                       o.mana,       o.coins,
                       o.deathFrame, o.finishFrame,
                       o.stuckFrame, static_cast<int>(o.hitFrames.size()),
                       o.x};
                bool ok = WriteAll(fds[1], &w, sizeof w) &&
                          WriteAll(fds[1], o.hitFrames.data(), sizeof(int) * o.hitFrames.size());
                ::_exit(ok ? 0 : 1); // no destructors: the parent still owns this game
            }
            ::close(fds[1]);
            if (pid < 0) {
                std::perror("fork");
                ::close(fds[0]);
                results[next++].dead = true; // not played: never counted as a win
                continue;
            }
            running.push_back({pid, fds[0], next++});
        }
        // Reached when the last pipes or forks failed, leaving no child to collect.
        if (running.empty()) continue;
        // Collect the oldest; jobs are of similar length, so this keeps the pool full enough.
        Child c = running.front();
        running.erase(running.begin());
        results[c.index] = Collect(c);
    }
    return results;
}
