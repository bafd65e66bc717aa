/*
 * Checks the physics world's two sphere queries: a yes-or-no test that can be narrowed by layer
 * mask, and a list of the colliders touched. Each test builds its own TestWorld, places boxes or a
 * player in it, then queries at once or after some steps. An object moved through its transform
 * has to be found at its new place by the next query, with no step in between.
 */
#include "physics/PhysicsTestWorld.h"

#include "engine/physics/LayerMask.h"

#include <gtest/gtest.h>

namespace mb::test {
namespace {

struct SphereCase {
    const char* name;
    Vec3 centre;
    float radius;
    LayerMask mask;
    bool hit;
};

class CheckSphere : public testing::TestWithParam<SphereCase> {};

// Ground top at y = 0.5 for x in [-5, 5]; a hazard block at x = 10; a ground-layer trigger at
// x = 20 that the test must ignore.
TEST_P(CheckSphere, FindsSolidCollidersOnTheMaskedLayers) {
    TestWorld w;
    w.Box("Ground", {0, 0, 0}, {10, 1, 2}, PhysicsLayers::Ground);
    w.Box("Spikes", {10, 0, 0}, {1, 1, 1}, PhysicsLayers::Hazard);
    w.Box("Coin", {20, 0, 0}, {1, 1, 1}, PhysicsLayers::Ground, true);
    EXPECT_EQ(w.physics.CheckSphere(GetParam().centre, GetParam().radius, GetParam().mask), GetParam().hit);
}

const LayerMask kGround = LayerMask::Of({PhysicsLayers::Ground});
const LayerMask kHazard = LayerMask::Of({PhysicsLayers::Hazard});

// The ground top is at 0.5, so a sphere of radius 0.5 centred at 0.9 reaches down to 0.4 and
// touches, while one at 1.1 ends at 0.6 and misses. EmptyMask and NoRadius are centred inside the
// ground box and must still find nothing.
INSTANTIATE_TEST_SUITE_P(
    Layers, CheckSphere,
    testing::Values(SphereCase{"FeetOnGround", {0, 0.9f, 0}, 0.5f, kGround, true},
                    SphereCase{"AboveGround", {0, 1.1f, 0}, 0.5f, kGround, false},
                    SphereCase{"GroundNotInMask", {0, 0.9f, 0}, 0.5f, kHazard, false},
                    SphereCase{"HazardInMask", {10, 0.9f, 0}, 0.5f, kHazard, true},
                    SphereCase{
                        "EitherLayer", {10, 0.9f, 0}, 0.5f, LayerMask::Named({"Ground", "Hazard"}), true},
                    SphereCase{"TriggersDoNotCount", {20, 0, 0}, 0.5f, kGround, false},
                    SphereCase{"EmptyMask", {0, 0, 0}, 0.5f, LayerMask{}, false},
                    SphereCase{"NoRadius", {0, 0, 0}, 0.0f, kGround, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverlapSphere, ListsCollidersInCreationOrderAndSeesMovedOnes) {
    TestWorld w;
    Object& b = w.Box("B", {0.5f, 0, 0}, {1, 1, 1});
    Object& a = w.Box("A", {-0.5f, 0, 0}, {1, 1, 1});
    // B spans x from 0 to 1 and A from -1 to 0, so this sphere touches both. B is listed first
    // because it was made first.
    auto hits = w.physics.OverlapSphere({0, 0, 0}, 0.2f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(&hits[0]->object(), &b);
    EXPECT_EQ(&hits[1]->object(), &a);
    // Moved by code between steps, as a bobbing coin is.
    a.transform.localPosition = {30, 0, 0};
    hits = w.physics.OverlapSphere({0, 0, 0}, 0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(&hits[0]->object(), &b);
    EXPECT_TRUE(w.physics.CheckSphere({30, 0, 0}, 0.1f));
}

TEST(OverlapSphere, SeesABodyWhereItsStepLeftIt) {
    TestWorld w;
    w.Box("Floor", {0, 0, 0}, {40, 1, 4});
    Object& player = w.Player({0, 3, 0});
    const LayerMask kPlayer = LayerMask::Of({PhysicsLayers::Player});
    EXPECT_TRUE(w.physics.CheckSphere({0, 3, 0}, 0.1f, kPlayer));
    // These 1.2 s are enough to fall 1.5 units and rest with the capsule's top at 2.5, clear of
    // the probe at 3.
    w.Steps(60);
    Vec3 p = player.transform.Position();
    EXPECT_FALSE(w.physics.CheckSphere({0, 3, 0}, 0.1f, kPlayer));
    EXPECT_TRUE(w.physics.CheckSphere(p, 0.1f, kPlayer));
}

} // namespace
} // namespace mb::test
