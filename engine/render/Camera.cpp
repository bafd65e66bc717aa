/*
 * Chooses the camera to draw with and registers the camera's settings under their field names.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

namespace mb {

// Searches afresh on every call and stores nothing, so enabling or disabling a camera takes effect
// at the next call.
Camera* Camera::Main(Engine& engine) {
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->IsActive()) return c;
    return nullptr;
}

void Camera::Describe(ClassBuilder<Camera>& c) {
    c.Doc("a perspective camera; the first active one draws the scene")
        .Field("fieldOfView", &Camera::fieldOfView, "vertical field of view in degrees (60)")
        .Field("near", &Camera::nearClip, "near clipping distance (0.3)")
        .Field("far", &Camera::farClip, "far clipping distance (1000)")
        .Field("clearColor", &Camera::clearColor, "background colour (dusk blue)");
}

} // namespace mb
