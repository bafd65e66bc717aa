/*
 * Ties the four concrete physics components to their scene names. Collider itself is left out: its
 * MakeShape is pure virtual, so it has no instances.
 */
#include "engine/physics/PhysicsClasses.h"

#include "engine/core/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace mb {

void RegisterPhysicsClasses(ClassRegistry& registry) {
    registry.Register<Rigidbody>("Rigidbody");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
}

} // namespace mb
