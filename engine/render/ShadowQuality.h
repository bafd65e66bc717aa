#pragma once

namespace mb {

// How finely the sun's shadows are drawn, chosen from what the frames cost. The player's setting
// says whether there are shadows (and soft or hard); this only picks how much of the machine
// they may take: a slow machine gets coarser shadows rather than a stuttering game.
struct ShadowStep {
    int mapSize; // the depth map's side in texels
    int taps;    // filtered lookups per pixel for soft shadows (hard ones always take one)
};

class ShadowQuality {
public:
    static constexpr ShadowStep kSteps[] = {{2048, 4}, {1024, 4}, {1024, 1}, {512, 1}};
    static constexpr int kCoarsest = 3;

    // One frame that drew shadows, its main-thread work in ms against the frame rate's budget.
    void Frame(double workMs, double budgetMs);
    // A frame without shadows says nothing about what they cost.
    void FrameWithoutShadows() { over_ = under_ = 0; }

    int Step() const { return step_; }
    const ShadowStep& Current() const { return kSteps[step_]; }

    // Two seconds over 90% of the budget steps down; ten seconds under half of it steps back
    // up, except to a step that was already too slow (it would only stutter again).
    static constexpr int kFramesToStepDown = 60;
    static constexpr int kFramesToStepUp = 300;

private:
    int step_ = 0;
    int finest_ = 0; // finer steps than this proved too slow
    int over_ = 0, under_ = 0;
    double average_ = -1;
    int sinceStepUp_ = 1 << 30;
};

} // namespace mb
