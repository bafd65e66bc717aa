#include "engine/render/QualityLadder.h"

namespace mb {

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
    const bool oftenLate = lateCount_ == kLateFramesToStepDown && frames_ - late_[0] < kLateWindow;
    over_ = mayCoarsen && average_ > 0.9 * budgetMs ? over_ + 1 : 0;
    slowRun_ = mayCoarsen && workMs > 1.5 * budgetMs ? slowRun_ + 1 : 0;
    under_ = mayRefine && average_ < 0.5 * budgetMs ? under_ + 1 : 0;
    const bool trial = sinceStepUp_ < kFramesToStepUp;
    if ((over_ >= (trial ? kFramesToStepBack : kFramesToStepDown) || slowRun_ >= kFramesFarOverToStepDown ||
         oftenLate) &&
        step_ < coarsest_) {
        // Too slow soon after a step up: that finer step is out of reach on this machine.
        if (trial) finest_ = step_ + 1;
        ++step_;
        Moved();
        // The step gone back to already held before: it is judged by the two seconds again.
        sinceStepUp_ = 1 << 30;
    } else if (under_ >= kFramesToStepUp && step_ > finest_) {
        --step_;
        Moved();
        sinceStepUp_ = 0;
    }
}

} // namespace mb
