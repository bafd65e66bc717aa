/*
 * Builds the Bullet sphere for a ball collider and reports radius changes through ShapeChanged,
 * which is skipped when the value stays the same.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace mb {

void SphereCollider::Describe(ClassBuilder<SphereCollider>& b) {
    b.Doc("A ball-shaped collider or trigger volume.");
    b.Field("radius", &SphereCollider::radius_, "0.5; before the object's scale");
    DescribeCommon(b);
}

void SphereCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(Vec3 scale) const {
    // Absolute values let mirrored scales work: radius 0.5 with scale (1, -3, 2) gives 1.5. A zero
    // radius or scale still yields 0.001.
    float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::make_unique<btSphereShape>(std::max(std::fabs(radius_) * s, 0.001f));
}

} // namespace mb
