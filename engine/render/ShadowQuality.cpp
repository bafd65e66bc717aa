#include "engine/render/ShadowQuality.h"

namespace mb {

void ShadowQuality::Frame(double workMs, double budgetMs) {
    if (budgetMs <= 0) return;
    // A short average: one slow frame (a picture loading) is not a slow machine.
    average_ = average_ < 0 ? workMs : average_ * 0.9 + workMs * 0.1;
    ++sinceStepUp_;
    over_ = average_ > 0.9 * budgetMs ? over_ + 1 : 0;
    under_ = average_ < 0.5 * budgetMs ? under_ + 1 : 0;
    if (over_ >= kFramesToStepDown && step_ < kCoarsest) {
        // Too slow soon after a step up: that finer step is out of reach on this machine.
        if (sinceStepUp_ < kFramesToStepUp) finest_ = step_ + 1;
        ++step_;
        over_ = under_ = 0;
        average_ = -1;
    } else if (under_ >= kFramesToStepUp && step_ > finest_) {
        --step_;
        over_ = under_ = 0;
        average_ = -1;
        sinceStepUp_ = 0;
    }
}

} // namespace mb
