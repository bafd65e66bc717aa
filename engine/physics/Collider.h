#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsLayer.h"

#include <cstdint>
#include <memory>

class btCollisionShape;

namespace mb {

class PhysicsWorld;
class Rigidbody;
struct PhysicsWorldImpl;
struct ColliderProxy;

// A shape in the physics world. On an object (or under one) with a Rigidbody it moves with that
// body; otherwise it is level geometry that follows its object's transform when the object is
// moved. A trigger takes part in no contact and reports entries instead (OnTriggerEnter on the
// components of both objects). A disabled collider is out of the world. Sizes are scaled by the
// object's scale.
class Collider : public Component {
public:
    static constexpr float kDefaultFriction = 0.5f;
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec3 Center() const { return center_; }
    void SetCenter(Vec3 center);
    int Layer() const { return layer_.index; }
    void SetLayer(int layer);
    // Contact friction of the collider's material. Two touching colliders rub with the product of
    // theirs, so 0 slides along everything; a body takes the lowest of its solid colliders.
    float Friction() const { return friction_; }
    void SetFriction(float friction);

    // Order of creation; trigger entries are reported in this order.
    uint64_t Serial() const { return serial_; }
    // The body this collider moves with; nullptr for level geometry or while out of the world.
    Rigidbody* AttachedRigidbody() const;
    bool InWorld() const { return proxy_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

    // The collider's shape at an object scale; the world owns what it gets.
    virtual std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const = 0;

protected:
    // isTrigger, center and layer, shared by every collider class's Describe.
    template <class T> static void DescribeCommon(ClassBuilder<T>& b) {
        b.template Field<bool>("isTrigger", &Collider::isTrigger_,
                               "false; a volume that reports entries instead of touching");
        b.template Field<Vec3>("center", &Collider::center_, "[0, 0, 0]; offset from the object, scaled");
        b.template Field<PhysicsLayer>("layer", &Collider::layer_,
                                       "\"Default\"; the collision layer, see PhysicsLayers");
        b.template Field<float>("friction", &Collider::friction_,
                                "0.5; contact friction, multiplied with the other collider's (0: slides)");
    }
    // The size of the shape changed while it is in the world.
    void ShapeChanged();

private:
    friend struct PhysicsWorldImpl;
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_{};
    PhysicsLayer layer_{};
    float friction_ = kDefaultFriction;
    uint64_t serial_ = 0;
    PhysicsWorld* world_ = nullptr;
    ColliderProxy* proxy_ = nullptr;
};

} // namespace mb
