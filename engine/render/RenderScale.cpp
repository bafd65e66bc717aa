#include "engine/render/RenderScale.h"

namespace mb {

void FrameQuality::Frame(double workMs, double budgetMs, bool drewShadows) {
    const int shadowStep = shadows_.Step(), scaleStep = scale_.Step();
    if (drewShadows)
        shadows_.Frame(workMs, budgetMs, true, scale_.AtFinest());
    else
        shadows_.FrameWithoutShadows();
    // The frame after a shadow step shows what that step saved: the size waits for it.
    bool shadowsDone = !drewShadows || (shadows_.AtCoarsest() && shadows_.Step() == shadowStep);
    scale_.Frame(workMs, budgetMs, shadowsDone, true);
    if (scale_.Step() != scaleStep) shadows_.Idle();
}

} // namespace mb
