/*
 * Runs two Bullet worlds side by side: a dynamics world that moves bodies and resolves solid
 * contact, and a collision-only world with a probe for every collider, used for trigger entries
 * and sphere queries. Proxies tie each Collider and Rigidbody to its Bullet objects. A step takes
 * in transforms that code changed, simulates, writes poses back to the objects, moves the probes
 * along and then reports new trigger overlaps. A collider rides the nearest body at or above its
 * object, and a change of shape or membership takes it out, rebuilds the body's compound where
 * needed and puts it back.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace mb {

namespace {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
// The orders differ: Bullet takes x, y, z, w, while Quat is filled w first.
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return {static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
            static_cast<float>(q.z())};
}

// Flags kept in a trigger-world object's user index.
constexpr int kIsTrigger = 1;
// Set for a collider that rides a body, kinematic or not, so a kinematic body can enter triggers
// although it makes no contact with level geometry.
constexpr int kMoves = 2;

btTransform ObjectPose(const Object& o) {
    return btTransform(ToBt(o.transform.Rotation()), ToBt(o.transform.Position()));
}

// The centre passes through TransformPoint to get the object's scale and rotation. The btTransform
// itself carries no scale; MakeShape takes that in instead.
btTransform ColliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(ToBt(t.Rotation()), ToBt(t.TransformPoint(c.Center())));
}

uint32_t LayerBit(int layer) {
    return 1u << layer;
}

// The local transforms from an object up to its root as last seen, so a moved object (or a
// moved parent) is noticed without working out world poses every step.
struct PoseWatch {
    struct Link {
        const Object* object;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    // The object itself comes first, its root last.
    std::vector<Link> links;

    void Take(const Object& o) {
        links.clear();
        for (const Object* p = &o; p; p = p->Parent())
            links.push_back(
                {p, p->transform.localPosition, p->transform.localRotation, p->transform.localScale});
    }
    // Walks today's parent chain against the stored one. A new parent, a longer or shorter chain
    // or a different local value counts as a change: with 3 links stored and a chain now 2 long,
    // the loop ends at i = 2 and 2 != 3. Stored objects are compared by address alone, as they may
    // have been destroyed since.
    bool Changed(const Object& o) const {
        size_t i = 0;
        for (const Object* p = &o; p; p = p->Parent(), ++i) {
            if (i >= links.size()) return true;
            const Link& l = links[i];
            if (l.object != p || !(l.position == p->transform.localPosition) ||
                !(l.rotation == p->transform.localRotation) || !(l.scale == p->transform.localScale))
                return true;
        }
        return i != links.size();
    }
};

// Level geometry never needs to meet level geometry (kinematic bodies count as such: nothing
// would answer their contact).
struct SolidFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        // Both sides must agree: each one's group needs a bit in the other's mask.
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    }
};

// The trigger world only looks at pairs with a trigger in them and something that moves, and
// never at two parts of one body.
struct TriggerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
        int fa = a->getUserIndex(), fb = b->getUserIndex();
        // The flags are joined, so either side may supply either one. A trigger in the level (1)
        // and a solid collider on a body (2) give 3 and pass; the same trigger and a wall give 1
        // and do not.
        if (!((fa | fb) & kIsTrigger) || !((fa | fb) & kMoves)) return false;
        // User index 2 holds the body's id. It is 0 for a collider without a body, so two of those
        // are not taken for parts of one body.
        if (a->getUserIndex2() != 0 && a->getUserIndex2() == b->getUserIndex2()) return false;
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    }
};

} // namespace

struct BodyProxy;

// The world's record of one collider. The probe, the fixed object and a body's compound hold plain
// pointers to the shape owned here, so the shape must outlast their use of it.
struct ColliderProxy {
    Collider* collider = nullptr;
    // Weak, so a waiting trigger report can tell that the collider is gone without keeping it
    // alive.
    std::weak_ptr<Component> self;
    uint64_t serial = 0;
    // New each time the collider joins the world, while serial stays the same for life. This tells
    // a collider that was disabled and enabled again in the middle of a report from the one that
    // made the entry.
    uint64_t registration = 0;
    std::unique_ptr<btCollisionShape> shape;
    // The object scale the shape was made at; SyncTransforms compares it to see when a new shape
    // is due.
    Vec3 shapeScale{};
    // Solid level geometry in the dynamics world.
    std::unique_ptr<btCollisionObject> fixed;
    // Every collider has one in the trigger world: triggers find what they overlap there, and
    // the overlap tests find every collider separately.
    std::unique_ptr<btCollisionObject> probe;
    BodyProxy* body = nullptr;
    // The collider's pose relative to its body, worked out in Place. MoveRiders gets the probe's
    // pose back as body pose times inBody.
    btTransform inBody = btTransform::getIdentity();
    PoseWatch watch;
};

// The world's record of one rigidbody. The compound holds the shapes of its solid riders; trigger
// riders are listed in riders as well, so that their probes move along.
struct BodyProxy {
    Rigidbody* rb = nullptr;
    // Starts at 1, because 0 in a probe's user index 2 means no body.
    int id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> riders; // in registration order
    PoseWatch watch;
    bool inWorld = false;
    // The pose that frozen axes return to after a step. Lock takes it afresh when code moves the
    // body or the constraints are applied.
    btVector3 lockedPosition{0, 0, 0};
    btQuaternion lockedRotation = btQuaternion::getIdentity();
    // 1 for a free axis, 0 for a frozen one; velocities are multiplied by these.
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
};

// A pair of colliders that overlap with at least one of them a trigger, lower serial first.
struct Touch {
    uint64_t low = 0, high = 0;
    bool operator<(const Touch& o) const { return low != o.low ? low < o.low : high < o.high; }
    bool operator==(const Touch& o) const = default;
};

// Bullet's default pools hold 4096 contact manifolds and algorithms each (several MB per world).
// A level touches a few dozen pairs at once; a pool that runs out falls back to the heap.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// A friction the solver can use: a scene's negative or NaN value counts as none.
static float UsableFriction(float f) {
    return f >= 0 ? f : 0;
}

// The order of the members matters. Each Bullet world points at the dispatcher, broadphase and
// filter declared before it, so it is destroyed ahead of them. The proxies are declared after the
// worlds and would be freed while still inside them, which is why ~PhysicsWorld takes everything
// out first.
struct PhysicsWorldImpl {
    PhysicsWorldImpl()
        : config(SmallPools()), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config),
          triggerConfig(SmallPools()), triggerDispatcher(&triggerConfig),
          triggerWorld(&triggerDispatcher, &triggerBroadphase, &triggerConfig) {
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&solidFilter);
        triggerBroadphase.getOverlappingPairCache()->setOverlapFilterCallback(&triggerFilter);
        // Level geometry sleeps and is refreshed only when its object moves.
        world.setForceUpdateAllAabbs(false);
        // Bullet now refreshes the bounds of active objects alone. A sleeping one needs
        // updateSingleAabb after a move, or the broadphase keeps looking for it at its old place.
        triggerWorld.setForceUpdateAllAabbs(false);
        world.setGravity(ToBt(gravity));
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SolidFilter solidFilter;
    btDiscreteDynamicsWorld world;

    btDefaultCollisionConfiguration triggerConfig;
    btCollisionDispatcher triggerDispatcher;
    btDbvtBroadphase triggerBroadphase;
    TriggerFilter triggerFilter;
    btCollisionWorld triggerWorld;

    PhysicsWorld* owner = nullptr;
    Vec3 gravity{0, -9.81f, 0};
    std::vector<std::unique_ptr<ColliderProxy>> colliders; // registration order
    std::vector<std::unique_ptr<BodyProxy>> bodies;        // registration order
    std::vector<Touch> touching;                           // sorted
    uint64_t nextRegistration = 1;
    int nextBodyId = 1;

    // ---- who belongs to which body ----------------------------------------------------------

    static BodyProxy* FindBody(const Collider& c) {
        // The nearest body wins, starting at the collider's own object. A Rigidbody counts once it
        // has a proxy, so a collider enabled before its body starts as level geometry and AddBody
        // moves it over.
        for (const Object* o = &c.object(); o; o = o->Parent())
            for (auto& comp : o->Components())
                if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->proxy_) return rb->proxy_;
        return nullptr;
    }

    static btTransform BodyPose(const BodyProxy& b) { return b.body->getWorldTransform(); }

    // ---- colliders ----------------------------------------------------------------------------

    // Builds the collider's Bullet objects where it now belongs. Its body's compound is rebuilt
    // by the caller.
    void Place(ColliderProxy& p) {
        Collider& c = *p.collider;
        const Object& o = c.object();
        p.shapeScale = o.transform.LossyScale();
        p.shape = c.MakeShape(p.shapeScale);
        p.watch.Take(o);
        btTransform pose = ColliderPose(c);
        BodyProxy* body = FindBody(c);
        uint32_t group = LayerBit(c.Layer());
        uint32_t mask = PhysicsLayers::MeetMask(c.Layer());

        p.probe = std::make_unique<btCollisionObject>();
        p.probe->setCollisionShape(p.shape.get());
        p.probe->setWorldTransform(pose);
        p.probe->setUserPointer(&p);
        // A trigger on a body gets 1 | 2 = 3, a wall gets 0.
        p.probe->setUserIndex((c.IsTrigger() ? kIsTrigger : 0) | (body ? kMoves : 0));
        p.probe->setUserIndex2(body ? body->id : 0);
        if (body) {
            p.body = body;
            p.inBody = BodyPose(*body).inverse() * pose;
            // An active probe has its bounds refreshed by each detection pass. The sleeping ones
            // below cost nothing there and rely on SyncTransforms.
            p.probe->forceActivationState(DISABLE_DEACTIVATION);
            // Goes in before the first rider registered later, so a collider that is placed again
            // returns to its old position: with 1, 4 and 6 present, 5 lands before 6.
            auto at = std::find_if(body->riders.begin(), body->riders.end(),
                                   [&](ColliderProxy* r) { return r->registration > p.registration; });
            body->riders.insert(at, &p);
        } else {
            p.probe->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            p.probe->forceActivationState(ISLAND_SLEEPING);
            // A trigger gets no object in the dynamics world, so bodies pass through it.
            if (!c.IsTrigger()) {
                p.fixed = std::make_unique<btCollisionObject>();
                p.fixed->setCollisionShape(p.shape.get());
                p.fixed->setWorldTransform(pose);
                p.fixed->setUserPointer(&p);
                p.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
                p.fixed->forceActivationState(ISLAND_SLEEPING);
                p.fixed->setFriction(UsableFriction(c.Friction()));
                world.addCollisionObject(p.fixed.get(), static_cast<int>(group), static_cast<int>(mask));
            }
        }
        // The indices must be set by now: the overlap filter reads them when the broadphase pairs
        // up the new probe.
        triggerWorld.addCollisionObject(p.probe.get(), static_cast<int>(group), static_cast<int>(mask));
    }

    // Takes the collider's Bullet objects out; returns the body whose shape must be rebuilt.
    BodyProxy* Unplace(ColliderProxy& p) {
        BodyProxy* rebuild = nullptr;
        if (p.probe) triggerWorld.removeCollisionObject(p.probe.get());
        if (p.fixed) world.removeCollisionObject(p.fixed.get());
        if (p.body) {
            std::erase(p.body->riders, &p);
            // Looks for the shape in the compound instead of asking IsTrigger, because SetTrigger
            // has already changed the flag when it leads here. A trigger's shape is not found, so
            // its body is spared a rebuild.
            btCompoundShape& compound = *p.body->compound;
            for (int i = 0; i < compound.getNumChildShapes(); ++i)
                if (compound.getChildShape(i) == p.shape.get()) rebuild = p.body;
            p.body = nullptr;
        }
        return rebuild;
    }

    // Call it after Unplace, and after rebuilding a body that Unplace returned, since that body's
    // old compound still points at the shape freed here.
    void Discard(ColliderProxy& p) {
        p.probe.reset();
        p.fixed.reset();
        p.shape.reset();
    }

    // Places the collider again under the same registration and leaves touching alone, so resizing
    // a collider inside a trigger reports no second entry. When a solid rider becomes a trigger,
    // the first rebuild drops its shape from the compound and the last line has nothing to add.
    void Replace(ColliderProxy& p) {
        BodyProxy* old = Unplace(p);
        // The old shape may still be a child of the old body's compound until it is rebuilt.
        if (old) RebuildBody(*old);
        Discard(p);
        Place(p);
        if (p.body && !p.collider->IsTrigger()) RebuildBody(*p.body);
    }

    ColliderProxy* Find(const Collider& c) {
        for (auto& p : colliders)
            if (p->collider == &c) return p.get();
        return nullptr;
    }

    // ---- bodies ------------------------------------------------------------------------------

    // Rebuilds the compound of the body's solid colliders and re-adds it with its settings.
    void RebuildBody(BodyProxy& b) {
        Rigidbody& rb = *b.rb;
        // Carried over the rebuild, so a change of size or mass does not stop a moving body.
        btVector3 velocity = b.body->getLinearVelocity();
        btVector3 spin = b.body->getAngularVelocity();
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;

        auto compound = std::make_unique<btCompoundShape>(false);
        uint32_t group = 0, mask = 0;
        float friction = Collider::kDefaultFriction;
        bool anySolid = false;
        for (ColliderProxy* r : b.riders) {
            if (r->collider->IsTrigger()) continue;
            float own = UsableFriction(r->collider->Friction());
            // The first solid collider replaces the default instead of being compared with it: a
            // lone 0.8 stays 0.8, while 0.8 and 0.3 give 0.3.
            friction = anySolid ? std::min(friction, own) : own;
            anySolid = true;
            compound->addChildShape(r->inBody, r->shape.get());
            // The body has one filter entry for all its solid colliders, so layers and masks are
            // joined. With a Player and a Default collider on one body, a Projectile object meets
            // the whole body through the Default bit.
            group |= LayerBit(r->collider->Layer());
            mask |= PhysicsLayers::MeetMask(r->collider->Layer());
        }
        // The body has to point at the new compound before the next line frees the old one.
        b.body->setCollisionShape(compound.get());
        b.compound = std::move(compound);

        bool kinematic = rb.isKinematic_;
        // Bullet treats mass 0 as immovable, so a dynamic body is kept just above it.
        btScalar mass = kinematic ? 0 : std::max(rb.mass_, 1e-7f);
        // Stays zero for a body without solid colliders, which has no shape to derive it from;
        // Bullet then lets no torque turn it.
        btVector3 inertia(0, 0, 0);
        if (!kinematic && b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(mass, inertia);
        // Bullet marks a body of mass 0 as static here and clears the mark for other masses, so
        // the flags below must be read after this call.
        b.body->setMassProps(mass, inertia);
        int flags = b.body->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Such a body still falls and follows its velocity, but pushes nothing.
        if (b.compound->getNumChildShapes() == 0) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        b.body->setCollisionFlags(flags);
        bool gravity = rb.useGravity_ && !kinematic;
        b.body->setFlags(gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
        b.body->setDamping(std::clamp(rb.drag_, 0.0f, 1.0f), std::clamp(rb.angularDrag_, 0.0f, 1.0f));
        b.body->setFriction(friction);
        // Comes before addRigidBody, which would put a body of mass 0 to sleep otherwise. As
        // bodies stay awake, a velocity set by code takes effect without waking them.
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(b.body.get(), static_cast<int>(group), static_cast<int>(mask));
        b.inWorld = true;
        // The flag stops the world from handing its gravity to the body when it is added, but a
        // value from an earlier build would remain.
        if (!gravity) b.body->setGravity(btVector3(0, 0, 0));
        ApplyFactors(b);
        b.body->updateInertiaTensor();
        if (!kinematic) {
            b.body->setLinearVelocity(velocity * b.linearFactor);
            b.body->setAngularVelocity(spin * b.angularFactor);
        }
    }

    // Freezing position x alone gives a linear factor of (0, 1, 1). The factors act on later
    // forces and impulses, so callers also multiply the velocity the body already has. Lock makes
    // the current pose the one that frozen axes hold.
    void ApplyFactors(BodyProxy& b) {
        auto c = b.rb->constraints_;
        auto free = [&](RigidbodyConstraints f) { return HasAll(c, f) ? btScalar(0) : btScalar(1); };
        b.linearFactor = btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ));
        b.angularFactor = btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ));
        b.body->setLinearFactor(b.linearFactor);
        b.body->setAngularFactor(b.angularFactor);
        Lock(b);
    }

    // Frozen axes hold the pose the body has now.
    static void Lock(BodyProxy& b) {
        b.lockedPosition = b.body->getWorldTransform().getOrigin();
        b.lockedRotation = b.body->getWorldTransform().getRotation();
    }

    // Bullet's factors stop forces and impulses on a frozen axis but not the drift of contact
    // correction, so the frozen values are put back exactly after every step.
    static void HoldFrozen(BodyProxy& b, btTransform& pose) {
        btVector3 origin = pose.getOrigin();
        for (int i = 0; i < 3; ++i)
            if (b.linearFactor[i] == 0) origin[i] = b.lockedPosition[i];
        pose.setOrigin(origin);
        // The rotation is put back when all three axes are frozen. With one or two frozen, just
        // the spin about those is removed.
        if (b.angularFactor.isZero()) pose.setRotation(b.lockedRotation);
        b.body->setLinearVelocity(b.body->getLinearVelocity() * b.linearFactor);
        b.body->setAngularVelocity(b.body->getAngularVelocity() * b.angularFactor);
    }

    // Shortens the spin without turning its axis: at a limit of 7, a spin of length 14 is
    // multiplied by 0.5. The test of len against 0 keeps a negative limit from dividing by zero.
    // Step calls this on both sides of the simulation, because contacts can add spin.
    static void ClampSpin(BodyProxy& b) {
        btScalar most = b.rb->maxAngularVelocity_;
        btVector3 w = b.body->getAngularVelocity();
        btScalar len = w.length();
        if (len > most && len > 0) b.body->setAngularVelocity(w * (most / len));
    }

    // Pass true when moving a body outside the simulation, so that a query finds the probes at
    // once. Step passes false, as the detection pass in FindEntries refreshes the bounds of these
    // active probes itself.
    void MoveRiders(BodyProxy& b, bool refreshAabbs) {
        const btTransform& pose = b.body->getWorldTransform();
        for (ColliderProxy* r : b.riders) {
            r->probe->setWorldTransform(pose * r->inBody);
            if (refreshAabbs) triggerWorld.updateSingleAabb(r->probe.get());
        }
    }

    void SetBodyPose(BodyProxy& b, const btTransform& pose) {
        b.body->setWorldTransform(pose);
        // Bullet works out a kinematic body's velocity from the gap between this pose and the new
        // one, and that velocity carries along what it touches. For a kinematic body the old pose
        // is therefore left in place.
        if (!b.rb->isKinematic_) b.body->setInterpolationWorldTransform(pose);
        if (b.inWorld) world.updateSingleAabb(b.body.get());
    }

    // ---- the step -------------------------------------------------------------------------------

    // Takes in what code did to transforms since the last step: teleported bodies, moved
    // kinematic bodies, moved (or rescaled) level geometry and triggers.
    void SyncTransforms() {
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            const Object& o = b.rb->object();
            // Step takes the watch again after writing its own results, so what shows here is a
            // change made by other code.
            if (!b.watch.Changed(o)) continue;
            SetBodyPose(b, ObjectPose(o));
            // Without this, HoldFrozen would pull a moved body back to where its axes were frozen
            // before.
            Lock(b);
            b.watch.Take(o);
            MoveRiders(b, true);
        }
        for (size_t i = 0; i < colliders.size(); ++i) {
            ColliderProxy& p = *colliders[i];
            if (p.body) continue;
            const Object& o = p.collider->object();
            if (!p.watch.Changed(o)) continue;
            // The shape has the scale built in, so it must be made again. Replace also takes the
            // new pose and watch, which leaves nothing more to do for this collider.
            if (!(o.transform.LossyScale() == p.shapeScale)) {
                Replace(p);
                continue;
            }
            btTransform pose = ColliderPose(*p.collider);
            p.probe->setWorldTransform(pose);
            triggerWorld.updateSingleAabb(p.probe.get());
            if (p.fixed) {
                p.fixed->setWorldTransform(pose);
                world.updateSingleAabb(p.fixed.get());
            }
            p.watch.Take(o);
        }
    }

    void Step(btScalar dt) {
        SyncTransforms();
        for (auto& b : bodies)
            if (!b->rb->isKinematic_) ClampSpin(*b);
        // With 0 as the number of substeps Bullet simulates exactly dt in one go, instead of
        // dividing it by a fixed step of its own.
        world.stepSimulation(dt, 0);
        for (auto& bp : bodies) {
            BodyProxy& b = *bp;
            if (!b.rb->isKinematic_) {
                ClampSpin(b);
                btTransform pose = b.body->getWorldTransform();
                HoldFrozen(b, pose);
                SetBodyPose(b, pose);
                Object& o = b.rb->object();
                o.transform.SetPosition(FromBt(pose.getOrigin()));
                o.transform.SetRotation(FromBt(pose.getRotation()));
                // Taken after the transform is written, or the next SyncTransforms would mistake
                // the step's own result for a move by code.
                b.watch.Take(o);
            }
            MoveRiders(b, false);
        }
        // Comes last, so that OnTriggerEnter handlers see each body and its probes at their new
        // poses.
        FindEntries();
    }

    // What a report needs, copied out of the proxies: a handler for an earlier entry may remove
    // colliders, and their proxies go with them.
    struct Entry {
        Touch key;
        std::weak_ptr<Component> first, second;
        uint64_t firstRegistration = 0, secondRegistration = 0;
    };

    void FindEntries() {
        triggerWorld.performDiscreteCollisionDetection();
        std::vector<std::pair<Touch, std::pair<ColliderProxy*, ColliderProxy*>>> now;
        int manifolds = triggerDispatcher.getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            btPersistentManifold* m = triggerDispatcher.getManifoldByIndexInternal(i);
            // Bullet also keeps contact points for shapes that are close but still apart, with a
            // positive distance. Those are no entry yet.
            bool overlap = false;
            for (int k = 0; k < m->getNumContacts() && !overlap; ++k)
                overlap = m->getContactPoint(k).getDistance() <= 0;
            if (!overlap) continue;
            auto* a = static_cast<ColliderProxy*>(m->getBody0()->getUserPointer());
            auto* b = static_cast<ColliderProxy*>(m->getBody1()->getUserPointer());
            // One key per pair, whichever way round Bullet lists it.
            if (a->serial > b->serial) std::swap(a, b);
            now.push_back({{a->serial, b->serial}, {a, b}});
        }
        std::sort(now.begin(), now.end(), [](auto& x, auto& y) { return x.first < y.first; });
        now.erase(std::unique(now.begin(), now.end(), [](auto& x, auto& y) { return x.first == y.first; }),
                  now.end());

        std::vector<Entry> entries;
        std::vector<Touch> keys;
        keys.reserve(now.size());
        // Both lists are sorted, so one pass finds what is new. With touching (1,2), (3,5) and now
        // (3,5), (3,7), old skips (1,2), matches (3,5) and leaves (3,7) as the one entry. The pair
        // (1,2) is dropped from the list, so meeting again later counts as a new entry.
        size_t old = 0;
        for (auto& [key, pair] : now) {
            keys.push_back(key);
            while (old < touching.size() && touching[old] < key)
                ++old;
            if (old < touching.size() && touching[old] == key) continue;
            // The trigger's side hears of the entry first.
            ColliderProxy* first = pair.first;
            ColliderProxy* second = pair.second;
            // Between two triggers the older one stays first.
            if (!first->collider->IsTrigger() && second->collider->IsTrigger()) std::swap(first, second);
            entries.push_back({key, first->self, second->self, first->registration, second->registration});
        }
        // Stored before the reports, because a handler that disables a collider makes
        // RemoveCollider erase its pairs from touching; storing afterwards would bring them back.
        touching = std::move(keys);
        for (auto& e : entries)
            Report(e);
    }

    // Gives the collider if it is still in the same stay in the world that made the entry,
    // otherwise nullptr. The cast relies on self being set from a Collider in AddCollider.
    static Collider* Live(const std::shared_ptr<Component>& c, uint64_t registration) {
        auto* col = static_cast<Collider*>(c.get());
        if (!col || col->IsDestroyed() || !col->IsActive() || !col->proxy_) return nullptr;
        return col->proxy_->registration == registration ? col : nullptr;
    }

    // Both objects hear of the entry, each naming the other; a collider that is disabled or
    // destroyed by an earlier call makes the rest of its calls lapse.
    void Report(const Entry& e) {
        // Locked for the whole report, so neither collider is freed while its own handlers run.
        auto first = e.first.lock();
        auto second = e.second.lock();
        if (!first || !second) return;
        auto alive = [&] { return Live(first, e.firstRegistration) && Live(second, e.secondRegistration); };
        if (!alive()) return;
        auto tell = [&](Component& self, Component& other) {
            // The objects are held and the component list is copied, as a handler may destroy an
            // object or change its components during the loop.
            auto target = self.object().SharedFromThis();
            auto otherObject = other.object().SharedFromThis();
            auto components = target->Components();
            for (auto& comp : components) {
                if (!alive()) return;
                if (comp->IsActive() && !comp->IsDestroyed()) comp->OnTriggerEnter(*otherObject);
            }
        };
        tell(*first, *second);
        tell(*second, *first);
    }

    // ---- overlap tests ------------------------------------------------------------------------

    struct SphereQuery : btCollisionWorld::ContactResultCallback {
        LayerMask mask;
        const btCollisionObject* ball = nullptr;
        std::vector<ColliderProxy*> hits;
        // Replaces the base class's test of groups and masks, so the meeting matrix plays no part
        // in a query; just the caller's mask does. Triggers are skipped, and so is the ball
        // itself.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (o == ball || (o->getUserIndex() & kIsTrigger)) return false;
            auto* p = static_cast<ColliderProxy*>(o->getUserPointer());
            return p && mask.Contains(p->collider->Layer());
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            // The ball can come in as either of the two objects.
            const btCollisionObject* other =
                w0->getCollisionObject() == ball ? w1->getCollisionObject() : w0->getCollisionObject();
            hits.push_back(static_cast<ColliderProxy*>(other->getUserPointer()));
            return 0;
        }
    };

    std::vector<ColliderProxy*> Overlap(Vec3 centre, float radius, LayerMask mask) {
        // Written as a negation so that a NaN radius is turned away too.
        if (!(radius > 0) || mask.bits == 0) return {};
        // A query between steps has to see what code has moved since the last one.
        SyncTransforms();
        btSphereShape shape(radius);
        btCollisionObject ball;
        ball.setCollisionShape(&shape);
        ball.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
        SphereQuery q;
        q.mask = mask;
        q.ball = &ball;
        triggerWorld.contactTest(&ball, q);
        // A collider can yield several contact points and so several hits. Sorting by serial
        // brings them together for unique and gives the result a fixed order, that of creation.
        std::sort(q.hits.begin(), q.hits.end(),
                  [](ColliderProxy* a, ColliderProxy* b) { return a->serial < b->serial; });
        q.hits.erase(std::unique(q.hits.begin(), q.hits.end()), q.hits.end());
        return q.hits;
    }
};

// ---- PhysicsWorld ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    impl_->owner = this;
}

// Takes the objects out of Bullet's worlds before they are freed and clears the components'
// pointers, so a collider or body that outlives the world no longer calls into it. What Unplace
// returns is ignored, since the bodies go as well.
PhysicsWorld::~PhysicsWorld() {
    auto& w = *impl_;
    for (auto& p : w.colliders) {
        w.Unplace(*p);
        p->collider->proxy_ = nullptr;
        p->collider->world_ = nullptr;
    }
    for (auto& b : w.bodies) {
        if (b->inWorld) w.world.removeRigidBody(b->body.get());
        b->rb->proxy_ = nullptr;
        b->rb->world_ = nullptr;
    }
    // Bodies go first: their compounds point at shapes that the collider proxies own.
    w.bodies.clear();
    w.colliders.clear();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* w = engine.Get<PhysicsWorld>()) return *w;
    return engine.Add<PhysicsWorld>();
}

Vec3 PhysicsWorld::Gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    // Bullet passes the value on to bodies already added, except those flagged to ignore world
    // gravity in RebuildBody.
    impl_->world.setGravity(ToBt(gravity));
}

void PhysicsWorld::FixedStep(double dt) {
    if (dt <= 0) return;
    impl_->Step(static_cast<btScalar>(dt));
}

// Though const, a query may move Bullet objects, as Overlap first takes in changed transforms.
bool PhysicsWorld::CheckSphere(Vec3 centre, float radius, LayerMask mask) const {
    return !impl_->Overlap(centre, radius, mask).empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius, LayerMask mask) const {
    std::vector<Collider*> out;
    for (ColliderProxy* p : impl_->Overlap(centre, radius, mask))
        out.push_back(p->collider);
    return out;
}

size_t PhysicsWorld::ColliderCount() const {
    return impl_->colliders.size();
}

size_t PhysicsWorld::BodyCount() const {
    return impl_->bodies.size();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    auto& w = *impl_;
    if (collider.proxy_) return;
    auto p = std::make_unique<ColliderProxy>();
    p->collider = &collider;
    p->self = collider.weak_from_this();
    p->serial = collider.Serial();
    p->registration = w.nextRegistration++;
    // The proxy is held by pointer, so its address stays good while the vector grows; proxy_ and
    // Bullet's user pointers depend on that.
    ColliderProxy& ref = *p;
    w.colliders.push_back(std::move(p));
    collider.proxy_ = &ref;
    collider.world_ = this;
    w.Place(ref);
    // A trigger's shape is not in the compound, so its body can stay as it is.
    if (ref.body && !collider.IsTrigger()) w.RebuildBody(*ref.body);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    auto& w = *impl_;
    ColliderProxy* p = collider.proxy_;
    if (!p) return;
    // The rebuild comes before Discard, as the old compound still points at the shape.
    if (BodyProxy* b = w.Unplace(*p)) w.RebuildBody(*b);
    w.Discard(*p);
    uint64_t s = p->serial;
    // Its pairs are forgotten, so if it is enabled again inside a trigger the entry is reported
    // anew.
    std::erase_if(w.touching, [s](const Touch& t) { return t.low == s || t.high == s; });
    std::erase_if(w.colliders, [p](const std::unique_ptr<ColliderProxy>& x) { return x.get() == p; });
    collider.proxy_ = nullptr;
    collider.world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (ColliderProxy* p = collider.proxy_) impl_->Replace(*p);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    auto& w = *impl_;
    if (rb.proxy_) return;
    auto bp = std::make_unique<BodyProxy>();
    BodyProxy& b = *bp;
    b.rb = &rb;
    b.id = w.nextBodyId++;
    b.compound = std::make_unique<btCompoundShape>(false);
    // The mass and the empty compound are placeholders; RebuildBody at the end sets the real ones.
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setWorldTransform(ObjectPose(rb.object()));
    // Both poses start out equal, or a kinematic body's first step would read the way from the
    // origin as its velocity.
    b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    // While out of the world the velocity is kept in the Rigidbody, where RemoveBody stored it.
    b.body->setLinearVelocity(ToBt(rb.velocity_));
    b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    b.watch.Take(rb.object());
    w.bodies.push_back(std::move(bp));
    // Must be set before the search below, because FindBody passes over a Rigidbody without a
    // proxy.
    rb.proxy_ = &b;
    rb.world_ = this;

    // Colliders already in the world that now move with this body.
    std::vector<ColliderProxy*> moving;
    // Finds loose colliders at or below the object as well as riders of a body higher up. Those
    // with a nearer body keep it.
    for (auto& p : w.colliders)
        if (PhysicsWorldImpl::FindBody(*p->collider) == &b) moving.push_back(p.get());
    std::vector<BodyProxy*> losers;
    for (ColliderProxy* p : moving)
        if (BodyProxy* old = w.Unplace(*p)) losers.push_back(old);
    // Each shape has to leave the old compounds here, before Discard frees it in the next loop.
    for (BodyProxy* old : losers)
        w.RebuildBody(*old);
    for (ColliderProxy* p : moving) {
        w.Discard(*p);
        w.Place(*p);
    }
    // Runs once, after the riders are placed, and also when there are none: this is what adds the
    // body to the dynamics world.
    w.RebuildBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    auto& w = *impl_;
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    // Kept for the next AddBody, so a body that is disabled and enabled again goes on at its old
    // speed.
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    // A copy, because Unplace erases from the body's own list.
    auto riders = b->riders;
    for (ColliderProxy* p : riders) {
        // No rebuild is needed for the body returned here, as it is the one going away.
        w.Unplace(*p);
        w.Discard(*p);
    }
    if (b->inWorld) w.world.removeRigidBody(b->body.get());
    // Cleared before the colliders are placed again, or FindBody would give them this body once
    // more.
    rb.proxy_ = nullptr;
    rb.world_ = nullptr;
    std::erase_if(w.bodies, [b](const std::unique_ptr<BodyProxy>& x) { return x.get() == b; });
    // Its colliders stay in the world, on another body above them or as level geometry.
    std::vector<BodyProxy*> gaining;
    for (ColliderProxy* p : riders) {
        w.Place(*p);
        // Each gaining body is listed once, so taking over several colliders costs it one rebuild.
        if (p->body && std::find(gaining.begin(), gaining.end(), p->body) == gaining.end())
            gaining.push_back(p->body);
    }
    for (BodyProxy* g : gaining)
        w.RebuildBody(*g);
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
    if (BodyProxy* b = rb.proxy_) impl_->RebuildBody(*b);
}

void PhysicsWorld::ConstraintsChanged(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    impl_->ApplyFactors(*b);
    // The motion on a newly frozen axis ends at once: freezing x turns (3, 1, 0) into (0, 1, 0).
    b->body->setLinearVelocity(b->body->getLinearVelocity() * b->linearFactor);
    b->body->setAngularVelocity(b->body->getAngularVelocity() * b->angularFactor);
}

// Does at once for one body what SyncTransforms would do at the next step or query, and takes the
// watch so that it is not done twice. The velocity is kept. While the body is out of the world
// nothing moves, the object's transform included.
void PhysicsWorld::Teleport(Rigidbody& rb, Vec3 position, Quat rotation) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    Object& o = rb.object();
    o.transform.SetPosition(position);
    o.transform.SetRotation(rotation);
    impl_->SetBodyPose(*b, btTransform(ToBt(rotation), ToBt(position)));
    PhysicsWorldImpl::Lock(*b);
    b->watch.Take(o);
    impl_->MoveRiders(*b, true);
}

// Gives zero while the body is out of the world; the velocity stored in the Rigidbody is not
// looked at.
Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
    return rb.proxy_ ? FromBt(rb.proxy_->body->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vec3 velocity) {
    if (BodyProxy* b = rb.proxy_) b->body->setLinearVelocity(ToBt(velocity) * b->linearFactor);
}

Vec3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
    return rb.proxy_ ? FromBt(rb.proxy_->body->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, Vec3 velocity) {
    // A spin above the body's limit is accepted here and cut by ClampSpin at the start of the next
    // step.
    if (BodyProxy* b = rb.proxy_) b->body->setAngularVelocity(ToBt(velocity) * b->angularFactor);
}

} // namespace mb
