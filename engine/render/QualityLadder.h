#pragma once

namespace mb {

// Steps from the finest (0) to the coarsest drawing of something, chosen from what the frames
// cost: a slow machine gets a coarser picture rather than a stuttering game, a fast one the
// finest picture it can keep. Its rules are written in seconds, so they mean the same at 30
// frames a second and at 60.
class QualityLadder {
public:
    explicit QualityLadder(int coarsest) : coarsest_(coarsest) {}

    // One frame's main-thread work in ms against the frame rate's budget. A ladder that may not
    // step a way (another one goes first) counts nothing toward that way.
    void Frame(double workMs, double budgetMs, bool mayCoarsen = true, bool mayRefine = true);
    // A frame that did not draw what this ladder sets says nothing about what that costs.
    void Idle() {
        over_ = slowRun_ = 0;
        well_ = far_ = {};
        lateCount_ = 0;
    }

    // Where a machine known to be slow starts, or where the last run ended; it still steps
    // either way as its frames say.
    void StartAt(int step) {
        step_ = step < 0 ? 0 : step > coarsest_ ? coarsest_ : step;
        Moved();
    }

    int Step() const { return step_; }
    int Coarsest() const { return coarsest_; }
    bool AtFinest() const { return step_ == 0; }
    bool AtCoarsest() const { return step_ == coarsest_; }

    // How many frames of `budgetMs` each make that many seconds (at least one).
    static int FramesIn(double seconds, double budgetMs);

    // Two seconds over 90% of the budget step down.
    static constexpr double kSecondsToStepDown = 2;
    static constexpr double kOverShare = 0.9;
    // A quarter of a second of frames each over one and a half budgets is no passing hitch
    // (a picture loading is one frame): the step goes down without waiting out the two seconds.
    static constexpr double kSecondsFarOverToStepDown = 0.25;
    // A step just taken up that is over three quarters of the budget is judged in half a second,
    // not two: every frame of the trial may be a late one, and the step is barred for good
    // afterwards. Three quarters, not 90%: the step up was earned on the frames of a calm
    // stretch, and a step that is that close to the budget there has no room left for the
    // frame a card opens or a busier stretch (at 60 a second, 85% of the window's size took
    // 13 ms of the 16.7 in Level1 on two cores, and six frames of it came late).
    static constexpr double kSecondsToStepBack = 0.5;
    static constexpr double kTrialOverShare = 0.75;
    static constexpr double kSecondsOfTrial = 3;
    // Frames whose average is under the budget can still be late one in a few, which the player
    // sees as a stutter: this many late frames within kLateSeconds step down too.
    static constexpr int kLateFramesToStepDown = 6;
    static constexpr double kLateSeconds = 3;
    // Up one step after three seconds in which the frames took under half the budget on average
    // and hardly any over three quarters of it, or one second under a quarter on average and
    // hardly any over half; none late. The slow frames count as well as the average: the finer
    // step costs a third more or so, and a frame that was near the budget would be a late one
    // there. Hardly any: one, and one in twenty more (a busy machine's passing stalls).
    static constexpr double kSecondsToStepUp = 3;
    static constexpr double kWellInsideShare = 0.5, kWellInsideMostShare = 0.75;
    static constexpr double kSecondsFarInsideToStepUp = 1;
    static constexpr double kFarInsideShare = 0.25, kFarInsideMostShare = 0.5;

private:
    void Moved() {
        Idle();
        average_ = -1;
    }

    int coarsest_;
    int step_ = 0;
    int finest_ = 0; // finer steps than this proved too slow
    // Frames in a row: over 90% on average, each over one and a half budgets, well inside and
    // far inside the budget.
    int over_ = 0, slowRun_ = 0;
    struct Inside {
        int frames = 0, slow = 0; // frames in the run, and of them those over its `most` share
        // Counts one frame; false when it ends the run.
        bool Count(bool inside, bool slow);
    } well_, far_;
    // The frame numbers of the latest late frames, oldest first (lateCount_ of them).
    long long late_[kLateFramesToStepDown] = {};
    int lateCount_ = 0;
    long long frames_ = 0;
    double average_ = -1;
    long long sinceStepUp_ = 1LL << 40;
};

} // namespace mb
