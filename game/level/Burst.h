#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

// A short flourish made of meshes (a coin's sparkle, a shot's impact, a hazard's puff): it grows
// from `startScale` to `endScale`, turns and rises, shrinks away in its last third and removes
// itself. It runs on game time, so it holds still while the game is paused. It has no collider
// and touches nothing else, so play is the same with or without it.
class Burst : public mb::Behaviour {
public:
    float duration = 0.45f;
    float startScale = 0.3f;
    float endScale = 1;
    float spin = 180;
    float rise = 0.6f;

    void OnCreate() override;
    void Update() override;

    static void Describe(mb::ClassBuilder<Burst>& c);

private:
    float age_ = 0;
    mb::Vec3 origin_{};
};
