/*
 * Smooths the camera twice: SetOffset eases the offset towards the requested one, and each physics
 * step covers a share of the way to the target plus that offset.
 */
#include "game/level/CameraFollow.h"

#include "engine/core/SceneFile.h"

#include <algorithm>

void CameraFollow::SetOffset(mb::Vec3 vector) {
    // One call closes an eighth of the gap, so the caller must repeat it: from 0 towards 8 the
    // offset goes to 1, then 1.875.
    offset = offset + (vector - offset) * 0.125f;
}

void CameraFollow::FixedUpdate() {
    if (!target) return;
    mb::Vec3 desired = target->transform.Position() + offset;
    mb::Vec3 current = transform().Position();
    // The clamp keeps a share above 1 from overshooting the goal and a negative one from moving
    // away from it.
    transform().SetPosition(current + (desired - current) * std::clamp(smoothSpeed, 0.0f, 1.0f));
}

void CameraFollow::Describe(mb::ClassBuilder<CameraFollow>& c) {
    c.Doc("moves the camera after its target with a smoothed offset")
        .Field("target", &CameraFollow::target, "what the camera follows")
        .Field("smoothSpeed", &CameraFollow::smoothSpeed, "share of the distance covered per step (0.125)")
        .Field("offset", &CameraFollow::offset, "starting position relative to the target ([0, 0, 0])");
}
