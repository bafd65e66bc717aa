#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace mb {

class PhysicsWorld;
struct PhysicsWorldImpl;
struct BodyProxy;

// Moves its object by physics: the solid colliders of the object and of its children form the
// body's shape, and after every physics step the body's pose is written to the object's
// transform. Moving the transform from code teleports the body there before the next step. A
// kinematic body is moved only by its transform and pushes dynamic bodies aside.
class Rigidbody : public Component {
public:
    static void Describe(ClassBuilder<Rigidbody>& b);
    ~Rigidbody() override;

    Vec3 Velocity() const;
    // Frozen axes keep no velocity.
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 radiansPerSecond);
    Vec3 Position() const;
    // Teleports the body (and its object) without touching its velocity.
    void SetPosition(Vec3 position);
    Quat Rotation() const;
    void SetRotation(Quat rotation);

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    RigidbodyConstraints Constraints() const { return constraints_; }
    // A frozen position axis holds the value it has at the moment it is frozen, even in mid-air;
    // the other axes keep their velocity.
    void SetConstraints(RigidbodyConstraints constraints);

    bool InWorld() const { return proxy_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.0f;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    // Held while the body is out of the world, handed to it when it joins.
    Vec3 velocity_{};
    Vec3 angularVelocity_{};

    PhysicsWorld* world_ = nullptr;
    BodyProxy* proxy_ = nullptr;
};

} // namespace mb
