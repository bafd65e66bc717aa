/*
 * Checks how rigid bodies fall, rest, collide, teleport and spin when the engine is advanced in
 * steps of 0.02 s. Each test sets up a fresh world, drives a body through its velocity, transform
 * or constraints, and compares the outcome with figures worked out from the geometry and the step
 * size. Tests that drive a body at a steady speed set its velocity again before every single step,
 * because contacts change it. One test runs the same pile of bodies twice and demands identical
 * results.
 */
#include "physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace mb::test {
namespace {

constexpr float kFloorTop = 0.5f;
constexpr float kRestY = kFloorTop + 1.0f; // capsule of height 2 stands on its centre + 1

TEST(Rigidbody, CapsuleComesToRestOnABoxFloor) {
    TestWorld w;
    w.Box("Floor", {0, 0, 0}, {40, 1, 4});
    Object& player = w.Player({0, 3, 0});
    w.Steps(100);
    EXPECT_NEAR(player.transform.Position().y, kRestY, 0.02f);
    EXPECT_LT(Body(player).Velocity().Length(), 0.05f);
    EXPECT_EQ(Body(player).Position(), player.transform.Position());
}

TEST(Rigidbody, JumpReachesTheApexTheFixedStepAllows) {
    TestWorld w;
    w.Box("Floor", {0, 0, 0}, {40, 1, 4});
    Object& player = w.Player({0, kRestY, 0});
    // Lets her settle first, so that the climb is measured from where she really rests and not
    // from the ideal kRestY.
    w.Steps(25);
    float rest = player.transform.Position().y;
    Body(player).SetVelocity({0, 4.75f, 0});
    float apex = rest;
    // She peaks near step 24 and lands near step 47, so 60 steps cover the whole jump. Stepping
    // one at a time is what lets the loop catch the highest position.
    for (int i = 0; i < 60; ++i) {
        w.Steps(1);
        apex = std::max(apex, player.transform.Position().y);
    }
    // v²/2g is the apex of continuous motion; stepping velocity before position climbs about half
    // a step's travel less.
    const float v = 4.75f, g = 9.81f, dt = static_cast<float>(kStep);
    // Here 4.75² / 19.62 gives about 1.150, and half a step's travel is 0.0475, so the expected
    // climb is about 1.10.
    float continuous = v * v / (2 * g);
    EXPECT_NEAR(apex - rest, continuous - v * dt / 2, 0.01f);
    EXPECT_LT(apex - rest, continuous);
    // And she comes back down onto the floor.
    EXPECT_NEAR(player.transform.Position().y, rest, 0.02f);
}

// A body driven into a wall in mid-air, its run speed set every step as the heroine's is. The
// wall pushes back as hard as she pushes, so any friction holds her up there for good; a
// frictionless capsule slides down the face instead.
struct WallCase {
    const char* name;
    float friction;
    bool slides;
};

class RunIntoAWall : public testing::TestWithParam<WallCase> {};

TEST_P(RunIntoAWall, OnlyAFrictionlessCapsuleSlidesDown) {
    TestWorld w;
    // The near face is at x = 1.5, so a capsule of radius 0.35 is stopped with its centre near
    // 1.15. The wall reaches down to -22.5, further than two seconds of free fall (about 19.8
    // units) can take her, so she cannot drop past its foot.
    w.Box("Wall", {2, -10, 0}, {1, 25, 4}); // its top at 2.5, its foot far below
    Object& player = w.Player({0.9f, 1.5f, 0});
    auto* capsule = player.GetComponent<CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetFriction(GetParam().friction);
    for (int i = 0; i < 100; ++i) {
        Vec3 v = Body(player).Velocity();
        // The vertical speed is handed back as read. Writing a constant here would wipe out what
        // gravity has built up and hide the difference between sliding and sticking.
        Body(player).SetVelocity({3.5f, v.y, 0});
        w.Steps(1);
    }
    float dropped = 1.5f - player.transform.Position().y;
    EXPECT_LT(player.transform.Position().x, 1.2f) << "she went through the wall";
    if (GetParam().slides)
        EXPECT_GT(dropped, 3.0f) << "two seconds against the wall should have let her fall";
    else
        EXPECT_LT(dropped, 0.5f) << "with friction the wall holds her";
}

// A negative friction has to act like zero, so its case expects the same slide as the frictionless
// one.
INSTANTIATE_TEST_SUITE_P(Friction, RunIntoAWall,
                         testing::Values(WallCase{"Default", Collider::kDefaultFriction, false},
                                         WallCase{"Frictionless", 0.0f, true},
                                         WallCase{"NegativeCountsAsNone", -1.0f, true}),
                         [](const testing::TestParamInfo<WallCase>& i) { return std::string(i.param.name); });

// Running into a box turned 45 degrees about the vertical axis pushes a free body sideways in
// depth and sets it spinning; the normal set keeps depth and orientation exactly.
struct PushCase {
    const char* name;
    RigidbodyConstraints constraints;
    bool held;
};

class PushAgainstAngledBox : public testing::TestWithParam<PushCase> {};

TEST_P(PushAgainstAngledBox, FrozenAxesHold) {
    TestWorld w;
    w.Box("Floor", {0, 0, 0}, {40, 1, 40});
    // Turned by 45 degrees, the box points a vertical edge at her at about x = 1.09 and z = 0.3.
    // She comes in at z = 0 and so meets the slanted face beside that edge, which pushes her
    // sideways.
    w.Box("Wedge", {2.5f, 1.5f, 0.3f}, {2, 2, 2}, PhysicsLayers::Default, false,
          Quat::AngleAxis(45, {0, 1, 0}));
    Object& player = w.Player({0, kRestY, 0});
    Rigidbody& rb = Body(player);
    rb.SetConstraints(GetParam().constraints);
    for (int i = 0; i < 150; ++i) {
        Vec3 v = rb.Velocity();
        // Passing v.z back keeps the sideways speed gained from the box; zeroing it would hold the
        // free body in depth too.
        rb.SetVelocity({2, v.y, v.z});
        w.Steps(1);
    }
    Vec3 p = player.transform.Position();
    Quat q = player.transform.Rotation();
    // The held case compares with exact zeros, because a frozen axis may not drift even slightly.
    // Unhindered she would cover 6 units in these 3 s, so staying short of 2.5 shows that the box
    // stopped her.
    if (GetParam().held) {
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(q, Quat{});
        EXPECT_EQ(rb.AngularVelocity(), Vec3{});
        EXPECT_LT(p.x, 2.5f); // stopped by the box, not passed through it
    } else {
        EXPECT_GT(std::fabs(p.z), 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Constraints, PushAgainstAngledBox,
                         testing::Values(PushCase{"Normal", kNormal, true},
                                         PushCase{"Free", RigidbodyConstraints::None, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rigidbody, FreezingHeightInMidAirHoldsItWhileRunningOn) {
    TestWorld w;
    Object& player = w.Player({0, 5, 0});
    Rigidbody& rb = Body(player);
    rb.SetVelocity({1, 6, 0});
    // Gravity takes 0.1962 off the speed in each step, so 20 steps bring 6 down to about 2.08,
    // just above the limit checked next.
    w.Steps(20); // still climbing, as after a flight launch
    ASSERT_GT(rb.Velocity().y, 2.0f);
    rb.SetConstraints(kHover);
    float height = player.transform.Position().y;
    float x = player.transform.Position().x;
    for (int i = 0; i < 50; ++i) {
        w.Steps(1);
        ASSERT_EQ(player.transform.Position().y, height) << "step " << i;
        // Freezing the height must cancel the climbing speed as well as stop the movement.
        ASSERT_EQ(rb.Velocity().y, 0.0f);
    }
    EXPECT_NEAR(player.transform.Position().x - x, 1.0f, 1e-3f);
    // Once released she has to fall from rest, reaching about -1.96 after ten steps. Had the old
    // climbing speed come back, she would still be moving slightly upwards and the last check
    // would fail.
    rb.SetConstraints(kNormal);
    w.Steps(10);
    EXPECT_LT(player.transform.Position().y, height - 0.1f);
    EXPECT_LT(rb.Velocity().y, -1.0f);
}

TEST(Rigidbody, MovingTheTransformTeleportsTheBody) {
    TestWorld w;
    w.Box("Floor", {0, 0, 0}, {40, 1, 4});
    Object& player = w.Player({0, kRestY, 0});
    w.Steps(20);
    // Hazards lift her by moving her transform.
    Vec3 p = player.transform.Position();
    player.transform.SetPosition({p.x, p.y + 1, p.z});
    w.Steps(1);
    // The tolerance leaves room for the one step of gravity, about 0.004 units, that follows the
    // teleport.
    EXPECT_NEAR(player.transform.Position().y, p.y + 1, 0.01f);
    w.Steps(60);
    EXPECT_NEAR(player.transform.Position().y, kRestY, 0.02f);
    Body(player).SetPosition({3, 4, 0});
    // Setting the body's position has to show in the transform at once, before another step runs.
    EXPECT_EQ(player.transform.Position(), (Vec3{3, 4, 0}));
    w.Steps(1);
    EXPECT_NEAR(player.transform.Position().x, 3, 1e-4f);
    EXPECT_LT(player.transform.Position().y, 4.0f);
}

TEST(Rigidbody, CapsuleHeightAndDisabledCollidersChangeTheBodyAtRunTime) {
    TestWorld w;
    Object& floor = w.Box("Floor", {0, 0, 0}, {40, 1, 4});
    Object& player = w.Player({0, kRestY, 0});
    w.Steps(20);
    // The capsule shrinks about its centre, which leaves its foot in the air at about 1.0. She
    // then drops half a unit until the centre is 0.5 above the floor.
    player.GetComponent<CapsuleCollider>()->SetHeight(1);
    w.Steps(40);
    EXPECT_NEAR(player.transform.Position().y, kFloorTop + 0.5f, 0.02f);
    floor.GetComponent<BoxCollider>()->SetEnabled(false);
    // A disabled collider no longer counts, which leaves just the player's. Her body was at rest
    // on that floor and must start falling without being touched itself.
    EXPECT_EQ(w.physics.ColliderCount(), 1u);
    w.Steps(30);
    EXPECT_LT(player.transform.Position().y, 0.0f);
}

TEST(Rigidbody, MaximumAngularVelocityCapsTheSpin) {
    TestWorld w;
    Object& o = w.engine.CreateObject("Wheel");
    o.AddComponent<SphereCollider>();
    Rigidbody& rb = o.AddComponent<Rigidbody>();
    rb.SetUseGravity(false);
    rb.SetAngularVelocity({0, 0, 100});
    w.Steps(1);
    // Capped before the step's angular drag.
    EXPECT_NEAR(rb.AngularVelocity().Length(), 7.0f, 0.02f);
    // The first step has already cut the spin down, so 100 is set again to show that the raised
    // limit now applies.
    rb.SetMaxAngularVelocity(50);
    rb.SetAngularVelocity({0, 0, 100});
    w.Steps(1);
    EXPECT_NEAR(rb.AngularVelocity().Length(), 50.0f, 0.1f);
}

// Builds a whole new world on each call, so nothing carries over between runs. The result holds
// the six balls in creation order, then the player at index 6.
std::vector<Vec3> RunPile() {
    TestWorld w;
    w.Box("Floor", {0, 0, 0}, {40, 1, 40});
    w.Box("Slope", {1, 1, 0}, {3, 0.5f, 3}, PhysicsLayers::Ground, false, Quat::Euler({0, 20, 25}));
    std::vector<Object*> bodies;
    // The balls start about 0.95 apart with a diameter of 0.8, so none overlap at first. The last
    // one starts at a height of 7.5.
    for (int i = 0; i < 6; ++i) {
        Object& o = w.engine.CreateObject("Ball" + std::to_string(i));
        o.transform.localPosition = {0.3f * static_cast<float>(i), 3.0f + 0.9f * static_cast<float>(i),
                                     0.1f * static_cast<float>(i)};
        o.AddComponent<SphereCollider>().SetRadius(0.4f);
        o.AddComponent<Rigidbody>();
        bodies.push_back(&o);
    }
    Object& player = w.Player({-3, 2, 0});
    bodies.push_back(&player);
    std::vector<Vec3> out;
    for (int i = 0; i < 200; ++i) {
        Rigidbody& rb = Body(player);
        rb.SetVelocity({1.5f, rb.Velocity().y, 0});
        w.Steps(1);
    }
    // Positions are copied out here because the objects go away with the world when the function
    // returns.
    for (Object* o : bodies)
        out.push_back(o->transform.Position());
    return out;
}

TEST(Rigidbody, SameInputsGiveTheSamePositionsBitForBit) {
    auto a = RunPile();
    auto b = RunPile();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing values: even 0 and -0 would count as different.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vec3)), 0);
    // The balls actually moved and tumbled; identical but trivial runs would prove nothing.
    EXPECT_LT(a[5].y, 2.0f);
}

} // namespace
} // namespace mb::test

namespace mb::test {
namespace {

struct FallCase {
    const char* name;
    Vec3 gravity;
    bool useGravity;
    double timeScale;
    float expectedY; // after 0.5 s from y = 10 at rest
};

class Falling : public testing::TestWithParam<FallCase> {};

TEST_P(Falling, FollowsTheWorldsGravityAndTheClock) {
    TestWorld w;
    w.physics.SetGravity(GetParam().gravity);
    w.engine.time.timeScale = GetParam().timeScale;
    Object& o = w.engine.CreateObject("Stone");
    o.transform.localPosition = {0, 10, 0};
    o.AddComponent<SphereCollider>();
    o.AddComponent<Rigidbody>().SetUseGravity(GetParam().useGravity);
    // For the default gravity, 9.81 * 0.0004 * 325 is a drop of about 1.275, ending at 8.725. The
    // continuous formula gives 1.226, and that gap is far wider than the tolerance, so the test
    // also pins down the way of stepping.
    w.Steps(25);
    // Semi-implicit stepping: y = y0 + g dt² n(n+1)/2.
    EXPECT_NEAR(o.transform.Position().y, GetParam().expectedY, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Gravity, Falling,
    testing::Values(FallCase{"Default", {0, -9.81f, 0}, true, 1, 10 - 9.81f * 0.0004f * 325},
                    FallCase{"Stronger", {0, -20, 0}, true, 1, 10 - 20 * 0.0004f * 325},
                    FallCase{"BodyIgnoresIt", {0, -9.81f, 0}, false, 1, 10},
                    FallCase{"Paused", {0, -9.81f, 0}, true, 0, 10}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace mb::test
