#pragma once
#include "engine/render/QualityLadder.h"
#include "engine/render/ShadowQuality.h"

namespace mb {

// The share of the window's width and height the 3D scene is drawn at before it is stretched
// to fill it (the UI is always drawn at full size). A software rasteriser's time goes with the
// pixels it shades, so 0.7 takes about half of what the full size does.
class RenderScale : public QualityLadder {
public:
    static constexpr float kSteps[] = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    static constexpr int kCoarsest = 4;

    RenderScale() : QualityLadder(kCoarsest) {}
    float Current() const { return kSteps[Step()]; }
};

// Both ladders for one frame rate: coarser shadows go first, as they change the look least, and
// the scene's size follows only once they are at their coarsest (or not drawn at all); on the
// way back the size comes back first.
class FrameQuality {
public:
    void Frame(double workMs, double budgetMs, bool drewShadows);
    // A frame of a paused game: a still screen says little about what play costs, and its
    // picture turning sharper or softer under the pause panel would look like a fault.
    void Paused() {
        shadows_.Idle();
        scale_.Idle();
    }
    // A software rasteriser shades every pixel on the CPU: it starts at the coarsest shadows and
    // at kSoftwareScaleStep rather than stutter through every step on its way down.
    void StartForSoftwareRenderer() {
        shadows_.StartAt(ShadowQuality::kCoarsest);
        scale_.StartAt(kSoftwareScaleStep);
    }
    static constexpr int kSoftwareScaleStep = 3;
    // Where the last run on this machine ended, at this frame rate: it starts there instead.
    void StartAt(int scaleStep, int shadowStep) {
        scale_.StartAt(scaleStep);
        shadows_.StartAt(shadowStep);
    }
    // The start of a scene that counts for neither ladder: loading makes a few of its frames
    // late on any machine, and late frames coming often step down.
    static constexpr double kSettleSeconds = 2;

    const ShadowQuality& Shadows() const { return shadows_; }
    const RenderScale& Scale() const { return scale_; }

private:
    ShadowQuality shadows_;
    RenderScale scale_;
};

} // namespace mb
