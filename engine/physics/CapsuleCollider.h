#pragma once
#include "engine/physics/Collider.h"

namespace mb {

// A capsule of total `height` (end to end, never less than the diameter) along `direction`
// (0 = x, 1 = y, 2 = z). The heroine's height changes while she plays, so SetHeight works at any time.
class CapsuleCollider : public Collider {
public:
    static void Describe(ClassBuilder<CapsuleCollider>& b);

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    void SetDirection(int direction);

    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace mb
