#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace mb {
class MeshRenderer;
class Collider;
} // namespace mb

// A creature in her way. It hurts her once, then blinks away; a projectile defeats it the same
// way without hurting her. Its linked Trigger volume reports the contacts.
class Enemy : public mb::Behaviour {
public:
    mb::Ref<mb::MeshRenderer> mesh;
    mb::Ref<mb::Collider> coll;
    mb::Ref<mb::Collider> trigger;
    bool attack = true;

    void EnterCollision(mb::Object& collider);
    void DisableColliders();
    mb::Sequence Blinking();

    static void Describe(mb::ClassBuilder<Enemy>& c);
};
