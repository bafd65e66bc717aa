#pragma once
#include <string>
#include <vector>

// One press of a level control, after `frame` frames of the level have run.
struct Press {
    int frame = 0;
    std::string key; // "jump" or "shoot"
};

// What happened in one play of a level.
struct Outcome {
    bool finished = false;
    bool dead = false;
    int frames = 0;             // frames run
    int health = 0;             // at the end
    int mana = 0;               // at the end
    float x = 0;                // how far she got
    std::vector<int> hitFrames; // frames after which she had lost a health point
    int deathFrame = -1;
    int finishFrame = -1;
    // She stood still for a second (caught against a ledge's side): as good as dead.
    int stuckFrame = -1;
};

// Plays a level from a new save record in a fresh headless game, exactly as the game executable
// runs a script: the scene opened at start, one frame of the target rate at a time, the presses
// made between frames through the controls' shortcuts.
class LevelRun {
public:
    static Outcome Play(const std::string& scene, const std::vector<Press>& presses, int frameLimit);
    // The driver script that makes the same presses: "frames N" and "key K" lines.
    static std::string Script(const std::vector<Press>& presses, int endFrame);
};
