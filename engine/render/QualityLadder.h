#pragma once

namespace mb {

// Steps from the finest (0) to the coarsest drawing of something, chosen from what the frames
// cost: a slow machine gets a coarser picture rather than a stuttering game.
class QualityLadder {
public:
    explicit QualityLadder(int coarsest) : coarsest_(coarsest) {}

    // One frame's main-thread work in ms against the frame rate's budget. A ladder that may not
    // step a way (another one goes first) counts nothing toward that way.
    void Frame(double workMs, double budgetMs, bool mayCoarsen = true, bool mayRefine = true);
    // A frame that did not draw what this ladder sets says nothing about what that costs.
    void Idle() {
        over_ = under_ = slowRun_ = 0;
        lateCount_ = 0;
    }

    // Where a machine known to be slow starts; it still steps up when its frames allow.
    void StartAt(int step) {
        step_ = step < 0 ? 0 : step > coarsest_ ? coarsest_ : step;
        Moved();
    }

    int Step() const { return step_; }
    int Coarsest() const { return coarsest_; }
    bool AtFinest() const { return step_ == 0; }
    bool AtCoarsest() const { return step_ == coarsest_; }

    // Two seconds over 90% of the budget steps down; ten seconds under half of it steps back
    // up, except to a step that was already too slow (it would only stutter again).
    static constexpr int kFramesToStepDown = 60;
    static constexpr int kFramesToStepUp = 300;
    // A quarter of a second of frames each over one and a half budgets is no passing hitch
    // (a picture loading is one frame): the step goes down without waiting out the two seconds.
    static constexpr int kFramesFarOverToStepDown = 8;
    // A step just taken up that is over 90% of the budget is judged in half a second, not two:
    // every frame of the trial may be a late one, and the step is barred for good afterwards.
    static constexpr int kFramesToStepBack = 15;
    // Frames whose average is under the budget can still be late one in a few, which the player
    // sees as a stutter: this many late frames within kLateWindow frames step down too.
    static constexpr int kLateFramesToStepDown = 6;
    static constexpr int kLateWindow = 90;

private:
    void Moved() {
        Idle();
        average_ = -1;
    }

    int coarsest_;
    int step_ = 0;
    int finest_ = 0; // finer steps than this proved too slow
    int over_ = 0, under_ = 0, slowRun_ = 0;
    // The frame numbers of the latest late frames, oldest first (lateCount_ of them).
    long long late_[kLateFramesToStepDown] = {};
    int lateCount_ = 0;
    long long frames_ = 0;
    double average_ = -1;
    int sinceStepUp_ = 1 << 30;
};

} // namespace mb
