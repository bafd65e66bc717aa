#pragma once
#include "engine/core/Math.h"

#include <vector>

namespace mb {

// Where the sun's depth map lies. A side view sees a wide, shallow band of meshes (the ground,
// the ledges, the trees just behind them) and sky above: a square map around everything the
// camera sees within reach of the shadows spends most of its texels on that sky. The map covers
// the meshes the camera sees instead, at the same texels per world unit, turned about the sun's
// rays so that its width runs along the camera's right and the band fits a wide, short map.
struct ShadowView {
    Vec3 eye;
    Quat rotation;
    float fovY = 60; // degrees
    float aspect = 1;
    float nearZ = 0.1f;
    float reach = 25; // shadows end this far from the camera
};

// A mesh's bounds along the world axes.
struct ShadowBounds {
    Vec3 centre, half;
};

struct ShadowFit {
    // The sun's rotation, turned about its rays: the light's frame the map is drawn in.
    Quat light;
    // The texels that cover what the camera sees of the meshes, in that frame across the rays:
    // texel (i, j) spans i..i+1 and j..j+1 times the texel size from the frame's origin, so the
    // texels of one frame stay put in the world as the camera moves. Width and height are at
    // least 1 and at most `maxTexels` (1 x 1 when nothing is in view).
    int left = 0, bottom = 0, width = 1, height = 1;
};

// `unit`: world units a texel spans. Texels beyond `maxTexels` are not taken (that many cover
// all the camera sees within `reach` at the density the caller picked). `marginTexels` are
// added on each side for the lookups' filter footprint and the offset along the normal.
ShadowFit FitShadow(const ShadowView& view, Quat sun, const std::vector<ShadowBounds>& meshes, float unit,
                    int maxTexels, int marginTexels);

} // namespace mb
