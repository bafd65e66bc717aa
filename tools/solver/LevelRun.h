#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// One press of a level control, after `frame` frames counted from the moment `await LevelN`
// returns (the end of the level's first frame).
struct Press {
    int frame = 0;
    std::string key; // "jump" or "shoot"
};

// What happened in one play of a level.
struct Outcome {
    bool finished = false;
    bool dead = false;
    int frames = 0;             // frames run (after the await)
    int health = 0;             // at the end
    int mana = 0;               // at the end
    int coins = 0;              // collected in the level
    float x = 0;                // how far she got
    std::vector<int> hitFrames; // frames after which she had lost a health point
    int deathFrame = -1;
    int finishFrame = -1;
    // She stood still (caught against a ledge's side, say) for the run's stall limit while alive,
    // running and not paused: as good as dead, for a player.
    int stuckFrame = -1;

    bool Won() const { return finished && health > 0; }
};

struct RunLimits {
    int frameLimit = 30 * 150;
    int stallFrames = 30; // frames without moving on that count as stuck
};

// A level being played from a new save record (3 hearts, 4 mana) in a headless game, exactly as
// the game executable runs a script: the scene opened, the first frame run (where `await` returns),
// then one frame of the target rate at a time with the presses made between frames through the
// controls' shortcuts.
class LevelGame {
public:
    LevelGame(const std::string& scene, std::vector<Press> presses, RunLimits limits = {});
    ~LevelGame();
    LevelGame(const LevelGame&) = delete;
    LevelGame& operator=(const LevelGame&) = delete;

    bool Ok() const; // the scene opened and has its heroine and finish
    // Runs frames until `frame` frames have run or the play ended; false once it has ended.
    bool RunTo(int frame);
    bool Ended() const { return ended_; }
    int Frame() const { return outcome_.frames; }
    const Outcome& Result(); // the outcome so far, with the heroine's end values filled in

    // Replaces the presses still to come (those at or after the current frame).
    void SetPressesFrom(std::vector<Press> presses);
    void SetMana(int mana);
    void SetLimits(RunLimits limits) { limits_ = limits; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<Press> presses_;
    size_t next_ = 0;
    RunLimits limits_;
    Outcome outcome_;
    bool ended_ = false;
    int health_ = 0, coinsAtStart_ = 0, stillSince_ = 0;
    float lastX_ = 0;
    void Step();
};

class LevelRun {
public:
    // A whole play in one go.
    static Outcome Play(const std::string& scene, const std::vector<Press>& presses, int frameLimit);
    // The driver script that makes the same presses after `await`: "frames N" and "key K" lines.
    static std::string Script(const std::vector<Press>& presses, int endFrame);
    // Reads a script of that form back; false with a message on a line it does not know.
    static bool ReadScript(const std::string& path, std::vector<Press>& presses, int& endFrame,
                           std::string& error);
};

// Runs `jobs` in child processes forked from this one, at most `parallel` at a time, and returns
// their outcomes in order. Each child starts from this process's state, so a game brought up to
// a frame once is the common start of every job: each job goes on from there on its own copy.
std::vector<Outcome> ForkEach(const std::vector<std::function<Outcome()>>& jobs, int parallel);
