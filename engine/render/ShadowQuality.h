#pragma once
#include "engine/render/QualityLadder.h"

namespace mb {

// How finely the sun's shadows are drawn, chosen from what the frames cost. The player's setting
// says whether there are shadows (and soft or hard); this only picks how much of the machine
// they may take.
struct ShadowStep {
    // The texels across all the camera sees within the shadows' reach: their density. The depth
    // map itself holds only those over the meshes in view (ShadowFit).
    int mapSize;
    int taps; // filtered lookups per pixel for soft shadows (hard ones always take one)
};

class ShadowQuality : public QualityLadder {
public:
    static constexpr ShadowStep kSteps[] = {{2048, 4}, {1024, 4}, {1024, 1}, {512, 1}};
    static constexpr int kCoarsest = 3;

    ShadowQuality() : QualityLadder(kCoarsest) {}
    // A frame without shadows says nothing about what they cost.
    void FrameWithoutShadows() { Idle(); }
    const ShadowStep& Current() const { return kSteps[Step()]; }
};

} // namespace mb
