#pragma once
#include "engine/physics/Collider.h"

namespace mb {

// A box of `size` around the object's position plus `center`.
class BoxCollider : public Collider {
public:
    static void Describe(ClassBuilder<BoxCollider>& b);

    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);

    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;

private:
    Vec3 size_{1, 1, 1};
};

} // namespace mb
