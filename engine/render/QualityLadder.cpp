#include "engine/render/QualityLadder.h"

#include <cmath>

namespace mb {

int QualityLadder::FramesIn(double seconds, double budgetMs) {
    const long long frames = std::llround(seconds * 1000.0 / budgetMs);
    return frames < 1 ? 1 : static_cast<int>(frames);
}

bool QualityLadder::Inside::Count(bool inside, bool slowFrame) {
    if (inside) {
        ++frames;
        slow += slowFrame ? 1 : 0;
        if (slow <= 1 + frames / 20) return true;
    }
    frames = slow = 0;
    return false;
}

void QualityLadder::Frame(double workMs, double budgetMs, bool mayCoarsen, bool mayRefine) {
    if (budgetMs <= 0) return;
    // A short average: one slow frame (a picture loading) is not a slow machine.
    average_ = average_ < 0 ? workMs : average_ * 0.9 + workMs * 0.1;
    ++sinceStepUp_;
    ++frames_;
    if (mayCoarsen && workMs > budgetMs) {
        if (lateCount_ == kLateFramesToStepDown) {
            for (int i = 1; i < kLateFramesToStepDown; ++i)
                late_[i - 1] = late_[i];
            --lateCount_;
        }
        late_[lateCount_++] = frames_;
    }
    const bool oftenLate =
        lateCount_ == kLateFramesToStepDown && frames_ - late_[0] < FramesIn(kLateSeconds, budgetMs);
    const bool trial = sinceStepUp_ < FramesIn(kSecondsOfTrial, budgetMs);
    over_ = mayCoarsen && average_ > (trial ? kTrialOverShare : kOverShare) * budgetMs ? over_ + 1 : 0;
    slowRun_ = mayCoarsen && workMs > 1.5 * budgetMs ? slowRun_ + 1 : 0;
    const bool inTime = mayRefine && workMs <= budgetMs;
    well_.Count(inTime && average_ < kWellInsideShare * budgetMs, workMs >= kWellInsideMostShare * budgetMs);
    far_.Count(inTime && average_ < kFarInsideShare * budgetMs, workMs >= kFarInsideMostShare * budgetMs);
    const int overToStep = FramesIn(trial ? kSecondsToStepBack : kSecondsToStepDown, budgetMs);
    if ((over_ >= overToStep || slowRun_ >= FramesIn(kSecondsFarOverToStepDown, budgetMs) || oftenLate) &&
        step_ < coarsest_) {
        // Too slow soon after a step up: that finer step is out of reach on this machine.
        if (trial) finest_ = step_ + 1;
        ++step_;
        Moved();
        // The step gone back to already held before: it is judged by the two seconds again.
        sinceStepUp_ = 1LL << 40;
    } else if ((well_.frames >= FramesIn(kSecondsToStepUp, budgetMs) ||
                far_.frames >= FramesIn(kSecondsFarInsideToStepUp, budgetMs)) &&
               step_ > finest_) {
        --step_;
        Moved();
        sinceStepUp_ = 0;
    }
}

} // namespace mb
