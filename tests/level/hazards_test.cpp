/*
 * Checks enemies, obstacles and deadly floors against the two things that can touch them, her body
 * and her projectile. An enemy or obstacle passes contact through a child Trigger that names its
 * owner, and a hit on her costs one health and starts the owner's blinking and removal. A
 * projectile defeats an enemy but only breaks on an obstacle. The tests step until health or the
 * projectile changes, so that the timed checks start at the contact itself.
 */
#include "level/LevelFixture.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Enemy.h"
#include "game/level/Obstacles.h"

using nlohmann::json;

namespace {

// An enemy or obstacle on the ground at x with its contact volume as a child, as the levels have them.
json Hazard(const std::string& kind, const std::string& name, float x) {
    // The kind decides which key of the trigger is filled, "enemy" or "obstacles". The owner is
    // given by name, so hazards in one scene need different names.
    json link = kind == "Enemy" ? json{{"type", "Trigger"}, {"enemy", name}}
                                : json{{"type", "Trigger"}, {"obstacles", name}};
    return {{"name", name},
            {"transform", {{"position", {x, 0.95, 0}}}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 0.4, 0}}, {"layer", "Hazard"}},
              {{"type", "MeshRenderer"}, {"mesh", "box"}},
              {{"type", kind}, {"mesh", name}, {"coll", name}, {"trigger", name + "/Trigger"}}}},
            {"children",
             {// A second drawn part, like a toadstool's spots: it must vanish with the body.
              {{"name", "Spot"}, {"components", {{{"type", "MeshRenderer"}, {"mesh", "sphere"}}}}},
              {{"name", "Trigger"},
               {"components",
                {{{"type", "BoxCollider"},
                  {"isTrigger", true},
                  {"size", {1, 1.4, 1.4}},
                  {"center", {0, 0.7, 0}},
                  {"layer", "Hazard"}},
                 link}}}}}};
}

json UnlinkedTrigger(float x) {
    return {{"name", "Loose"},
            {"transform", {{"position", {x, 0.95, 0}}}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 2, 1}}, {"layer", "Hazard"}},
              {{"type", "Trigger"}}}}};
}

// Covers the ground from x0 to x1 by centring the box between them: Bog(2, 40) gives a box 38 wide
// at x = 21.
json Bog(float x0, float x1) {
    return {
        {"name", "Bog"},
        {"transform", {{"position", {(x0 + x1) / 2, 0.95, 0}}}},
        {"components",
         {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {x1 - x0, 0.3, 3}}, {"layer", "Hazard"}},
          {{"type", "ObstacleFloor"}}}}};
}

} // namespace

// Adds one helper that finds the moment of contact, which depends on her running speed and so is
// not written into the tests as a fixed time.
class HazardTest : public LevelFixture {
protected:
    // Steps until her health drops; false when it does not within `seconds`.
    bool UntilHit(double seconds) {
        int health = player().healthValue;
        // Physics steps are 0.02 s long, so 3 seconds allow 150 of them. The return comes right
        // after the step of the hit, and a caller's later waits count from there.
        for (int i = 0; i < seconds / 0.02; ++i) {
            Steps(1);
            if (player().healthValue != health) return true;
        }
        return false;
    }
};

// Hurt once, then nine 0.2 s phases of blinking starting hidden, then gone at 1.8 s.
TEST_F(HazardTest, EnemyHurtsOnceThenBlinksAwayInNinePhases) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({Hazard("Enemy", "Foe", 4)})));
    ASSERT_TRUE(UntilHit(3));
    EXPECT_EQ(player().healthValue, 2);
    Enemy& foe = *h.engine.Find("Foe")->GetComponent<Enemy>();
    // With attack cleared and both colliders off, the enemy cannot hurt her again while she runs
    // through it.
    EXPECT_FALSE(foe.attack);
    EXPECT_FALSE(foe.coll->Enabled());
    EXPECT_FALSE(foe.trigger->Enabled());
    EXPECT_EQ(Reports(AchievementIds::ACH_ENEMY_HIT), 1);
    auto* mesh = h.engine.Find("Foe")->GetComponent<mb::MeshRenderer>();
    auto* spot = h.engine.Find("Foe/Spot")->GetComponent<mb::MeshRenderer>();
    for (int phase = 0; phase < 9; ++phase) {
        SCOPED_TRACE(phase);
        // The first wait of 0.1 s lands in the middle of a phase, and later ones stay there: 0.1,
        // 0.3, 0.5 and so on to 1.7 s. Even phases are hidden and odd ones visible.
        Seconds(phase == 0 ? 0.1 : 0.2);
        // The mesh pointers belong to the enemy and its child, so it must still exist before they
        // are read.
        ASSERT_NE(h.engine.Find("Foe"), nullptr);
        EXPECT_EQ(mesh->Enabled(), phase % 2 == 1);
        EXPECT_EQ(spot->Enabled(), phase % 2 == 1) << "every part of the enemy blinks with it";
    }
    // Reaches 1.84 s, just past the removal at 1.8 s.
    Seconds(0.14);
    EXPECT_EQ(h.engine.Find("Foe"), nullptr);
    EXPECT_EQ(player().healthValue, 2) << "no second hurt while it blinked";
}

TEST_F(HazardTest, BlinkingWaitsWhilePaused) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({Hazard("Obstacles", "Stump", 4)})));
    ASSERT_TRUE(UntilHit(3));
    Seconds(0.1);
    auto* mesh = h.engine.Find("Stump")->GetComponent<mb::MeshRenderer>();
    auto* spot = h.engine.Find("Stump/Spot")->GetComponent<mb::MeshRenderer>();
    EXPECT_FALSE(mesh->Enabled());
    EXPECT_FALSE(spot->Enabled());
    player().PauseMenu();
    // Frames go on while time is stopped, and neither the removal nor the next blink may come from
    // them.
    h.Frames(90);
    EXPECT_NE(h.engine.Find("Stump"), nullptr);
    EXPECT_FALSE(mesh->Enabled());
    player().PauseMenu();
    // Together with the 0.1 s before the pause this makes 0.3 s of running time, which is inside
    // the second, visible phase.
    Seconds(0.2);
    EXPECT_TRUE(mesh->Enabled());
    EXPECT_TRUE(spot->Enabled());
    EXPECT_EQ(Reports(AchievementIds::ACH_OBSTACLE_HIT), 1);
}

TEST_F(HazardTest, ProjectileDefeatsEnemyWithoutHurtAndCanBeFiredAgainAtOnce) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({Hazard("Enemy", "Foe", 6)})));
    Steps(1);
    player().Shoot();
    int steps = 0;
    // The limit of 100 steps is 2 s, shorter than the projectile's life of 2.5 s. A projectile
    // that vanishes within it must have hit something and not simply expired.
    while (h.engine.FindByName("Bullet") && steps++ < 100)
        Steps(1);
    ASSERT_LT(steps, 100) << "the projectile should have hit";
    EXPECT_FALSE(h.engine.Find("Foe")->GetComponent<Enemy>()->attack);
    EXPECT_FALSE(player().GetBullet());
    player().Shoot();
    EXPECT_TRUE(player().GetBullet()) << "free to fire again";
    // Outlasts the 1.8 s of blinking, and brings her to where the enemy stood, so the unchanged
    // health below shows that the defeated enemy is harmless.
    Seconds(2);
    EXPECT_EQ(h.engine.Find("Foe"), nullptr);
    EXPECT_EQ(player().healthValue, 3);
    EXPECT_EQ(Reports(AchievementIds::ACH_ENEMY_HIT), 0);
}

TEST_F(HazardTest, ProjectileBreaksOnObstacleWhichStillHurtsLater) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({Hazard("Obstacles", "Stump", 6)})));
    Steps(1);
    player().Shoot();
    int steps = 0;
    while (h.engine.FindByName("Bullet") && steps++ < 100)
        Steps(1);
    ASSERT_LT(steps, 100);
    // The obstacle keeps kick set after the projectile breaks, where an enemy loses attack. That
    // is why she can still be hurt by it afterwards.
    EXPECT_TRUE(h.engine.Find("Stump")->GetComponent<Obstacles>()->kick);
    EXPECT_TRUE(UntilHit(3));
    EXPECT_EQ(player().healthValue, 2);
}

TEST_F(HazardTest, TriggerWithNoLinkIgnoresEverything) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({UnlinkedTrigger(3)})));
    Steps(1);
    player().Shoot();
    // Time enough for both the projectile and her to pass through the volume, with neither causing
    // a hit or an error.
    EXPECT_FALSE(UntilHit(2.5));
    EXPECT_EQ(player().healthValue, 3);
}

TEST_F(HazardTest, EveryEntryIntoADeadlyFloorCostsAPointAndLiftsHer) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({Bog(2, 40)})));
    int hits = 0;
    for (int step = 0; step < 500 && hits < 3; ++step) {
        // Taken before the step, so that the difference is the lift of this one step; the
        // tolerance of 0.25 leaves room for her own fall or rise in it.
        float before = body().Position().y;
        Steps(1);
        // No new hit yet. After the first one hits is 1 and the expected health 2, so the steps
        // until she falls back in are skipped the same way.
        if (player().healthValue == 3 - hits) continue;
        ++hits;
        SCOPED_TRACE(hits);
        EXPECT_EQ(player().healthValue, 3 - hits);
        EXPECT_NEAR(body().Position().y, before + 1, 0.25) << "lifted one unit";
    }
    EXPECT_EQ(hits, 3);
    EXPECT_TRUE(player().death->Shown()) << "the third entry with 3 health kills";
}
