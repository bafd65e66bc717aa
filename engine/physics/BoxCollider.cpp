#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace mb {

void BoxCollider::Describe(ClassBuilder<BoxCollider>& b) {
    b.Doc("A box-shaped collider or trigger volume.");
    b.Field("size", &BoxCollider::size_, "[1, 1, 1]; edge lengths before the object's scale");
    DescribeCommon(b);
}

void BoxCollider::SetSize(Vec3 size) {
    if (size_ == size) return;
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(Vec3 scale) const {
    // A flat box still needs some thickness for the contact tests to find a side.
    auto half = [](float edge, float s) { return std::max(std::fabs(edge * s) * 0.5f, 0.001f); };
    btVector3 extents(half(size_.x, scale.x), half(size_.y, scale.y), half(size_.z, scale.z));
    auto box = std::make_unique<btBoxShape>(extents);
    // The margin sits inside the box; thin boxes get a thinner one so they keep their size.
    float smallest = static_cast<float>(std::min({extents.x(), extents.y(), extents.z()}));
    box->setMargin(std::min(0.04f, smallest * 0.5f));
    return box;
}

} // namespace mb
