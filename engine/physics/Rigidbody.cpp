/*
 * Forwards a component's motion settings to the physics world while the body is in it, and keeps
 * them locally while it is not. The test is proxy_: when set, velocities are read from and written
 * to the world and a new pose goes through Teleport; when null, the velocity fields and the
 * transform are used directly. OnEnable must run before the world is reached, since it alone sets
 * world_.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

namespace mb {

void Rigidbody::Describe(ClassBuilder<Rigidbody>& b) {
    b.Doc("Moves its object by physics.");
    b.Field("mass", &Rigidbody::mass_, "1; kilograms, at least 1e-7");
    b.Field("useGravity", &Rigidbody::useGravity_, "true; whether the world's gravity pulls it");
    b.Field("isKinematic", &Rigidbody::isKinematic_, "false; moved only through its transform");
    b.Field("drag", &Rigidbody::drag_, "0; linear damping, 0 to 1");
    b.Field("angularDrag", &Rigidbody::angularDrag_, "0.05; angular damping, 0 to 1");
    b.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity_, "7; radians per second");
    b.Field("constraints", &Rigidbody::constraints_, "[]; frozen axes, e.g. [\"FreezePositionZ\"]");
    b.Field("velocity", &Rigidbody::velocity_, "[0, 0, 0]; starting velocity");
}

Rigidbody::~Rigidbody() {
    // OnDisable may already have taken the body out. world_ stays set after that, so proxy_ is
    // what tells whether there is still a body to remove.
    if (world_ && proxy_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    world_ = &PhysicsWorld::Of(engine());
    world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_ && proxy_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::Velocity() const {
    // world_ needs no check of its own here, because a body has a proxy only after OnEnable has
    // stored the world.
    return proxy_ ? world_->BodyVelocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(Vec3 velocity) {
    if (proxy_)
        world_->SetBodyVelocity(*this, velocity);
    else
        velocity_ = velocity;
}

Vec3 Rigidbody::AngularVelocity() const {
    return proxy_ ? world_->BodyAngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 radiansPerSecond) {
    if (proxy_)
        world_->SetBodyAngularVelocity(*this, radiansPerSecond);
    else
        angularVelocity_ = radiansPerSecond;
}

// The body's pose and its object's transform agree after every step and every teleport.
Vec3 Rigidbody::Position() const {
    return transform().Position();
}

void Rigidbody::SetPosition(Vec3 position) {
    if (proxy_)
        world_->Teleport(*this, position, transform().Rotation());
    else
        transform().SetPosition(position);
}

Quat Rigidbody::Rotation() const {
    return transform().Rotation();
}

void Rigidbody::SetRotation(Quat rotation) {
    if (proxy_)
        world_->Teleport(*this, transform().Position(), rotation);
    else
        transform().SetRotation(rotation);
}

void Rigidbody::SetMass(float mass) {
    // Clamping comes before the comparison, so a repeated SetMass(0) compares 1e-7 with 1e-7 and
    // returns without bothering the world.
    mass = std::max(mass, 1e-7f);
    if (mass_ == mass) return;
    mass_ = mass;
    if (proxy_) world_->BodyChanged(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    if (proxy_) world_->BodyChanged(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (proxy_) world_->BodyChanged(*this);
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
    maxAngularVelocity_ = std::max(radiansPerSecond, 0.0f);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    // Constraints have their own notification, apart from BodyChanged, because a newly frozen
    // position axis must hold the value it has at this moment.
    if (proxy_) world_->ConstraintsChanged(*this);
}

} // namespace mb
