#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace mb {

class Engine;

// A perspective view looking along its object's forward axis (+z). The scene's first active
// camera is the one the window draws.
class Camera : public Component {
public:
    float fieldOfView = 60; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};

    // The first active camera of the active scene, then of the kept objects; nullptr when none.
    static Camera* Main(Engine& engine);

    static void Describe(ClassBuilder<Camera>& c);
};

} // namespace mb
