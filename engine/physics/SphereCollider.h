#pragma once
#include "engine/physics/Collider.h"

namespace mb {

// A ball of `radius`, scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    static void Describe(ClassBuilder<SphereCollider>& b);

    float Radius() const { return radius_; }
    void SetRadius(float radius);

    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace mb
