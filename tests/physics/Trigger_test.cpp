#include "physics/PhysicsTestWorld.h"

#include <gtest/gtest.h>

namespace mb::test {
namespace {

using Log = std::vector<std::string>;

// The heroine drifts through a coin's volume at x = 3 without gravity.
struct CoinRun : TestWorld {
    Object& coin = Box("Coin", {3, 0, 0}, {1, 1, 1}, PhysicsLayers::Pickup, true);
    Object& player = Player({0, 0, 0});
    CoinRun() {
        Listen(coin);
        Listen(player);
        Body(player).SetUseGravity(false);
        Body(player).SetVelocity({5, 0, 0});
    }
};

TEST(Trigger, ReportsOncePerEntryToBothObjects) {
    CoinRun w;
    w.Steps(50); // in at 0.4 s, through the 2 unit wide overlap, out at 0.8 s
    EXPECT_EQ(w.log, (Log{"Coin<Player", "Player<Coin"}));
    // A fresh entry after leaving reports again.
    Body(w.player).SetPosition({0, 0, 0});
    w.Steps(50);
    EXPECT_EQ(w.log.size(), 4u);
}

TEST(Trigger, StayingInsideReportsNothingMore) {
    CoinRun w;
    w.Steps(22);
    Body(w.player).SetVelocity({0, 0, 0});
    ASSERT_EQ(w.log.size(), 2u);
    w.Steps(40);
    EXPECT_EQ(w.log.size(), 2u);
    // Changing her capsule's height while inside is not a new entry (floor hazards would hurt
    // her twice).
    w.player.GetComponent<CapsuleCollider>()->SetHeight(1);
    w.Steps(5);
    EXPECT_EQ(w.log.size(), 2u);
}

TEST(Trigger, ADisabledColliderReportsNothingUntilEnabledAgain) {
    CoinRun w;
    w.coin.GetComponent<BoxCollider>()->SetEnabled(false);
    w.Steps(22);
    EXPECT_TRUE(w.log.empty());
    Body(w.player).SetVelocity({0, 0, 0});
    // Enabled again around her: she has entered it now.
    w.coin.GetComponent<BoxCollider>()->SetEnabled(true);
    w.Steps(1);
    EXPECT_EQ(w.log, (Log{"Coin<Player", "Player<Coin"}));
}

TEST(Trigger, SwitchingAVolumeOffAndOnInsideIsAFreshEntry) {
    CoinRun w;
    w.Steps(22);
    Body(w.player).SetVelocity({0, 0, 0});
    ASSERT_EQ(w.log.size(), 2u);
    auto* volume = w.coin.GetComponent<BoxCollider>();
    volume->SetEnabled(false);
    volume->SetEnabled(true);
    w.Steps(1);
    EXPECT_EQ(w.log.size(), 4u);
}

TEST(Trigger, AColliderDisabledByTheCallbackStopsItsReports) {
    CoinRun w;
    // The coin turns its volume off when taken, before the player hears of it.
    auto& first = w.coin.AddComponent<EntryLog>();
    first.onEnter = [](Object& self, Object&) { self.GetComponent<BoxCollider>()->SetEnabled(false); };
    w.Steps(50);
    EXPECT_EQ(w.log, (Log{"Coin<Player"}));
}

TEST(Trigger, ObjectsDestroyedInCallbacksAreSkipped) {
    TestWorld w;
    Object& a = w.Box("EnemyA", {3, 0, 0}, {1, 1, 1}, PhysicsLayers::Hazard, true);
    Object& b = w.Box("EnemyB", {3, 0, 0.2f}, {1, 1, 1}, PhysicsLayers::Hazard, true);
    Object& shot = w.Shot({0, 0, 0}, {5, 0, 0});
    // The first volume destroys the projectile, as an enemy does.
    w.Listen(a).onEnter = [](Object&, Object& other) { other.Destroy(); };
    w.Listen(b);
    w.Listen(shot);
    w.Steps(30);
    EXPECT_EQ(w.log, (Log{"EnemyA<Bullet"}));
    EXPECT_EQ(w.engine.Find("Bullet"), nullptr);
    EXPECT_EQ(w.physics.BodyCount(), 0u);
    EXPECT_EQ(w.physics.ColliderCount(), 2u);
}

TEST(Trigger, EntriesOfOneStepComeInCreationOrder) {
    TestWorld w;
    w.Listen(w.Box("First", {3, 0, 0}, {1, 1, 1}, PhysicsLayers::Hazard, true));
    w.Listen(w.Box("Second", {3, 0, 0.1f}, {1, 1, 1}, PhysicsLayers::Hazard, true));
    w.Shot({0, 0, 0}, {5, 0, 0});
    w.Steps(30);
    EXPECT_EQ(w.log, (Log{"First<Bullet", "Second<Bullet"}));
}

TEST(Trigger, TheProjectileRegistersInVolumesPassesWallsAndMissesThePlayer) {
    TestWorld w;
    Object& player = w.Player({1.5f, 0, 0});
    Body(player).SetUseGravity(false);
    w.Listen(player);
    w.Box("Wall", {0.6f, 0, 0}, {0.2f, 3, 3}, PhysicsLayers::Ground);
    w.Listen(w.Box("Trigger", {3, 0, 0}, {1, 1, 1}, PhysicsLayers::Hazard, true));
    Object& shot = w.Shot({0, 0, 0}, {3, 0, 0});
    w.Steps(50);
    EXPECT_EQ(w.log, (Log{"Trigger<Bullet"}));
    EXPECT_GT(shot.transform.Position().x, 2.9f);
    EXPECT_NEAR(Body(shot).Velocity().x, 3.0f, 1e-5f);
}

TEST(Trigger, KinematicBodiesAndTriggersOnBodiesReport) {
    TestWorld w;
    w.Listen(w.Box("Finish", {3, 0, 0}, {1, 1, 1}, PhysicsLayers::Default, true));
    Object& cart = w.engine.CreateObject("Cart");
    cart.AddComponent<BoxCollider>();
    cart.AddComponent<Rigidbody>().SetKinematic(true);
    // A trigger on a child of a dynamic body moves with it.
    Object& ball = w.engine.CreateObject("Ball");
    ball.transform.localPosition = {0, 0, 5};
    Object& sensor = w.engine.ActiveScene().CreateObject("Sensor", &ball);
    sensor.AddComponent<SphereCollider>().SetTrigger(true);
    w.Listen(sensor);
    Rigidbody& ballBody = ball.AddComponent<Rigidbody>();
    ballBody.SetUseGravity(false);
    ballBody.SetVelocity({3, 0, -5}); // through the finish after 1 s
    for (int i = 0; i < 60; ++i) {
        cart.transform.localPosition.x += 0.1f;
        w.Steps(1);
    }
    EXPECT_EQ(w.log, (Log{"Finish<Cart", "Finish<Sensor", "Sensor<Finish"}));
}

} // namespace
} // namespace mb::test
