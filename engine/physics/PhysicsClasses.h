#pragma once

namespace mb {

class ClassRegistry;

// Registers the physics components under the names scene files use: "Rigidbody",
// "BoxCollider", "SphereCollider", "CapsuleCollider".
void RegisterPhysicsClasses(ClassRegistry& registry);

} // namespace mb
