#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace mb {
class MeshRenderer;
class Collider;
} // namespace mb

// What an enemy and an obstacle share: a body, a linked Trigger volume that reports the contacts,
// and the way a spent one blinks away. Each decides for itself what a contact does.
class LevelHazard : public mb::Behaviour {
public:
    mb::Ref<mb::MeshRenderer> mesh;
    mb::Ref<mb::Collider> coll;
    mb::Ref<mb::Collider> trigger;

    void DisableColliders();
    mb::Sequence Blinking();

protected:
    // She ran into it while it could hurt: the hit sound, its achievement, the colliders off, the
    // blink, one heart less.
    void Hurt(const char* achievement);
    // A projectile reached it: the impact shows and the projectile is gone.
    void Absorb(mb::Object& projectile);

    // The shared fields, described alike for both kinds.
    template <class T> static void DescribeParts(mb::ClassBuilder<T>& c) {
        c.template Field<mb::Ref<mb::MeshRenderer>>("mesh", &T::mesh,
                                                    "the renderer that blinks when it is spent")
            .template Field<mb::Ref<mb::Collider>>("coll", &T::coll,
                                                   "its body collider, switched off when spent")
            .template Field<mb::Ref<mb::Collider>>("trigger", &T::trigger,
                                                   "its contact volume, switched off when spent");
    }
};
