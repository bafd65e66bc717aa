/*
 * Gives the physics tests a small world to fill with boxes, players and projectiles, and a way to
 * record trigger entries. A test creates objects through the builders, attaches listeners where it
 * needs them, then advances the engine in fixed steps and reads transforms, bodies or the log. The
 * listeners made by one world write to one shared log, which therefore shows the order of entries
 * across objects.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <functional>
#include <string>
#include <vector>

namespace mb::test {

// Writes "receiver<other" for every trigger entry it hears of, and may act on it.
class EntryLog : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::function<void(Object& self, Object& other)> onEnter;
    void OnTriggerEnter(Object& other) override {
        // The entry is written before the callback runs, so it stays in the log even if the
        // callback destroys or disables something.
        if (log) log->push_back(object().Name() + "<" + other.Name());
        if (onEnter) onEnter(object(), other);
    }
};

constexpr RigidbodyConstraints kNormal =
    RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation;
constexpr RigidbodyConstraints kHover = kNormal | RigidbodyConstraints::FreezePositionY;
constexpr double kStep = 0.02;

// An engine with a physics world and builders for the usual level pieces.
struct TestWorld {
    Engine engine;
    // Must be declared after engine: members are initialised in declaration order, and this
    // reference comes from a call on it.
    PhysicsWorld& physics = engine.Add<PhysicsWorld>();
    std::vector<std::string> log;

    // The size is in full edge lengths: height 1 centred at y = 0 puts the top at 0.5.
    Object& Box(const std::string& name, Vec3 position, Vec3 size, int layer = PhysicsLayers::Ground,
                bool trigger = false, Quat rotation = {}) {
        Object& o = engine.CreateObject(name);
        o.transform.localPosition = position;
        o.transform.localRotation = rotation;
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetLayer(layer);
        box.SetTrigger(trigger);
        return o;
    }
    // The heroine's body: a capsule of radius 0.5 and height 2 in the normal constraint set.
    Object& Player(Vec3 position, const std::string& name = "Player") {
        Object& o = engine.CreateObject(name);
        o.transform.localPosition = position;
        // Radius and height are left at the collider's defaults, so the resting heights the tests
        // expect depend on them.
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetLayer(PhysicsLayers::Player);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetConstraints(kNormal);
        return o;
    }
    // A projectile: a small dynamic trigger ball without gravity.
    Object& Shot(Vec3 position, Vec3 velocity, const std::string& name = "Bullet") {
        Object& o = engine.CreateObject(name);
        o.transform.localPosition = position;
        auto& ball = o.AddComponent<SphereCollider>();
        ball.SetRadius(0.1f);
        ball.SetTrigger(true);
        ball.SetLayer(PhysicsLayers::Projectile);
        auto& rb = o.AddComponent<Rigidbody>();
        rb.SetUseGravity(false);
        rb.SetVelocity(velocity);
        return o;
    }
    // The listener keeps the address of this world's log, so the world has to stay where it was
    // built.
    EntryLog& Listen(Object& o) {
        auto& l = o.AddComponent<EntryLog>();
        l.log = &log;
        return l;
    }
    // Fifty steps hand the engine one second.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kStep);
    }
};

// Call this just for objects that have a Rigidbody, since the looked-up pointer is dereferenced
// directly.
inline Rigidbody& Body(Object& o) {
    return *o.GetComponent<Rigidbody>();
}

} // namespace mb::test
