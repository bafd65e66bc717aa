/*
 * Turns the capsule's fields into a Bullet shape and tells the physics world of each real change.
 * A setter stores the value and calls ShapeChanged, which has a collider in the world placed again
 * with a shape from MakeShape; outside the world the new value just waits until the collider is
 * enabled.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace mb {

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& b) {
    b.Doc("A capsule-shaped collider or trigger volume.");
    b.Field("radius", &CapsuleCollider::radius_, "0.5; before the object's scale");
    b.Field("height", &CapsuleCollider::height_, "2; end to end, before the object's scale");
    b.Field("direction", &CapsuleCollider::direction_, "1; the long axis: 0 = x, 1 = y, 2 = z");
    DescribeCommon(b);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height_ == height) return;
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    if (direction_ == direction || direction < 0 || direction > 2) return;
    direction_ = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(Vec3 scale) const {
    float axis[3] = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // The setter's range check does not cover a value stored straight into the field, and along
    // indexes axis.
    int along = std::clamp(direction_, 0, 2);
    float across = 0;
    for (int i = 0; i < 3; ++i)
        if (i != along) across = std::max(across, axis[i]);
    // Radius 0.5, height 2, scale (2, 3, 1) along y: r = 0.5 * 2 = 1 and straight = 2 * 3 - 2 * 1
    // = 4.
    float r = std::max(std::fabs(radius_) * across, 0.001f);
    // Bullet measures only the straight part between the two half balls.
    float straight = std::max(std::fabs(height_) * axis[along] - 2 * r, 0.0f);
    switch (along) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, straight);
    default:
        return std::make_unique<btCapsuleShape>(r, straight);
    }
}

} // namespace mb
