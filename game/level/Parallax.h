#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

// A backdrop picture that follows a share of the camera's movement and jumps one picture width
// ahead once the camera has left it behind; copies side by side make an endless band.
class Parallax : public mb::Behaviour {
public:
    float length = 0;
    float starpos = 0;
    mb::Ref<mb::Object> cam;
    // 0: fixed in the world; 1: moves with the camera.
    float parallaxEffect = 0;

    void OnCreate() override;
    void FixedUpdate() override;

    static void Describe(mb::ClassBuilder<Parallax>& c);
};
