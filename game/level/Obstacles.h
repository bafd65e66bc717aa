#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace mb {
class MeshRenderer;
class Collider;
} // namespace mb

// A thorny thing in her way. It hurts her once, then blinks away; projectiles only break on it.
// Its linked Trigger volume reports the contacts.
class Obstacles : public mb::Behaviour {
public:
    mb::Ref<mb::MeshRenderer> mesh;
    mb::Ref<mb::Collider> coll;
    mb::Ref<mb::Collider> trigger;
    bool kick = true;

    void EnterCollision(mb::Object& collider);
    void DisableColliders();
    mb::Sequence Blinking();

    static void Describe(mb::ClassBuilder<Obstacles>& c);
};
