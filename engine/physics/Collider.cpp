/*
 * Keeps a collider's fields and its place in the physics world in step: enabling adds it,
 * disabling or destroying removes it, and a setter that really changes a value has the world build
 * its Bullet objects again. Outside the world a setter just stores the value.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

#include <atomic>

namespace mb {

namespace {
std::atomic<uint64_t> nextSerial{1};
} // namespace

Collider::Collider() : serial_(nextSerial.fetch_add(1)) {}

// Covers a collider destroyed while still in the world, whose proxy would otherwise keep a
// dangling pointer.
Collider::~Collider() {
    if (world_ && proxy_) world_->RemoveCollider(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(Vec3 center) {
    if (center_ == center) return;
    center_ = center;
    ShapeChanged();
}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer >= PhysicsLayers::kMaxLayers || layer_.index == layer) return;
    layer_.index = layer;
    ShapeChanged();
}

void Collider::SetFriction(float friction) {
    if (!(friction >= 0)) friction = 0; // NaN or negative: no friction rather than a solver blow-up
    if (friction_ == friction) return;
    friction_ = friction;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (world_ && proxy_) world_->ColliderChanged(*this);
}

void Collider::OnEnable() {
    world_ = &PhysicsWorld::Of(engine());
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_ && proxy_) world_->RemoveCollider(*this);
}

} // namespace mb
