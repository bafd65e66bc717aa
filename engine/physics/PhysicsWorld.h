#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

#include <memory>
#include <vector>

namespace mb {

class Collider;
class Rigidbody;
struct PhysicsWorldImpl;

// The engine's rigid-body world. One fixed step of the engine's physics clock is one step of
// the simulation (never split or merged, so runs repeat exactly), followed by the transform
// write-back and the trigger entries of that step. Whoever sets up the engine adds it; the
// first collider or body to become active adds it when nobody did.
class PhysicsWorld : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The engine's world, added on first use.
    static PhysicsWorld& Of(Engine& engine);

    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);

    void FixedStep(double dt) override;

    // Whether a ball touches or overlaps any solid collider on the layers of `mask`.
    bool CheckSphere(Vec3 centre, float radius, LayerMask mask = LayerMask::Everything()) const;
    // The solid colliders on the layers of `mask` that a ball touches, in creation order.
    std::vector<Collider*> OverlapSphere(Vec3 centre, float radius,
                                         LayerMask mask = LayerMask::Everything()) const;

    size_t ColliderCount() const;
    size_t BodyCount() const;

    // Called by the components as they come and go or change.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void BodyChanged(Rigidbody& body);
    void ConstraintsChanged(Rigidbody& body);
    void Teleport(Rigidbody& body, Vec3 position, Quat rotation);
    Vec3 BodyVelocity(const Rigidbody& body) const;
    void SetBodyVelocity(Rigidbody& body, Vec3 velocity);
    Vec3 BodyAngularVelocity(const Rigidbody& body) const;
    void SetBodyAngularVelocity(Rigidbody& body, Vec3 velocity);

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

} // namespace mb
