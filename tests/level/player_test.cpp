/*
 * Checks the player herself: camera framing by height, jumping, flying, shooting, health, death,
 * pause and the screen controls. Most tests set the save record, open Level1, run some steps until
 * she stands on the ground, call the player's methods directly and then read her body, the record
 * and the reported achievements. Jump and shot counts go straight into the record, while mana and
 * health are her own copies taken at level start. Waits are chosen to fall clearly on one side of
 * a time limit, so they must be changed together with the durations they surround.
 */
#include "level/LevelFixture.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/TextManager.h"
#include "game/level/CameraFollow.h"

namespace {

// She may move along x and y only. Hovering adds the y freeze, which holds her height without
// stopping her run.
constexpr auto kNormal = mb::RigidbodyConstraints::FreezePositionZ | mb::RigidbodyConstraints::FreezeRotation;
constexpr auto kHover = kNormal | mb::RigidbodyConstraints::FreezePositionY;

} // namespace

// Her height picks the camera framing and the capsule height; the edges of the bands and the
// gaps between them change neither.
TEST_F(LevelFixture, HeightBandsSetCameraOffsetAndCapsuleHeight) {
    ASSERT_TRUE(Open("Level1"));
    auto& camera = *h.engine.FindObjectOfType<CameraFollow>();
    auto& capsule = *player().coll;
    const mb::Vec3 none{0, 0, 0};
    struct Case {
        float y, vy;
        // The bands are open at both ends: 1.4 to 2.3, 2.4 to 3.4, and above 3.5. A height exactly
        // on an edge, such as 2.3, belongs to none.
        mb::Vec3 target; // none: no SetOffset call
        // In the top band the capsule shrinks to 1 unless she is clearly falling: at -0.05 it is
        // still 1, at -0.2 it is back to 2.
        float height;    // -1: unchanged
    } cases[] = {
        {1.3f, 0, none, -1},
        {1.4f, 0, none, -1},
        {1.5f, 0, {2.5f, 0.1f, -3.1f}, 2},
        {2.29f, 0, {2.5f, 0.1f, -3.1f}, 2},
        {2.3f, 0, none, -1},
        {2.35f, 0, none, -1},
        {2.4f, 0, none, -1},
        {2.41f, 0, {3.5f, 0.6f, -3.8f}, 2},
        {3.39f, 0, {3.5f, 0.6f, -3.8f}, 2},
        {3.4f, 0, none, -1},
        {3.45f, 0, none, -1},
        {3.5f, 0, none, -1},
        {3.6f, 0, {4, 1.1f, -4.3f}, 1},
        {5.0f, 2, {4, 1.1f, -4.3f}, 1},
        {3.6f, -0.05f, {4, 1.1f, -4.3f}, 1},
        {3.6f, -0.2f, {4, 1.1f, -4.3f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y = " << c.y << ", vy = " << c.vy);
        camera.offset = none;
        // A height that no band sets, so an unchanged capsule can be told from one set to 1 or 2.
        capsule.SetHeight(1.5f);
        body().SetPosition({5, c.y, 0});
        body().SetVelocity({0, c.vy, 0});
        // Called directly and not through a physics step, so the height and velocity just set are
        // exactly what it sees, and the offset moves once.
        player().FixedUpdate();
        // One SetOffset call covers an eighth of the way, here from zero: a target x of 2.5 gives
        // 0.3125. For none the product is zero, the same as no call.
        mb::Vec3 expected = c.target * 0.125f;
        EXPECT_NEAR(camera.offset.x, expected.x, 1e-5);
        EXPECT_NEAR(camera.offset.y, expected.y, 1e-5);
        EXPECT_NEAR(camera.offset.z, expected.z, 1e-5);
        EXPECT_FLOAT_EQ(capsule.Height(), c.height < 0 ? 1.5f : c.height);
    }
}

TEST_F(LevelFixture, LevelStartTakesTheRecordAndSetsUpTheScreen) {
    // Three different values, so that a mix-up between health, mana and coins would be seen.
    save().hearths = 5;
    save().mana = 7;
    save().money = 12;
    ASSERT_TRUE(Open("Level1"));
    Player& p = player();
    EXPECT_EQ(p.healthValue, 5);
    EXPECT_EQ(p.manaValue, 7);
    EXPECT_EQ(p.coins, 12);
    // The sliders take their full length from the record, so 5 hearts fill the bar just as 3
    // would.
    EXPECT_FLOAT_EQ(p.health->maxValue, 5);
    EXPECT_FLOAT_EQ(p.mana->maxValue, 7);
    EXPECT_FALSE(p.death->Shown());
    EXPECT_FALSE(p.pause->Shown());
    EXPECT_FALSE(p.Character2->Shown());
    EXPECT_FLOAT_EQ(body().MaxAngularVelocity(), 50);
    EXPECT_EQ(FromRoom::fromRoom, 1);
    EXPECT_EQ(Obj("PlayerUI/Shoot/ShootButton/Text").GetComponent<mb::Text>()->text, "Shoot");
}

TEST_F(LevelFixture, GroundJumpThenFlightsOnManaUntilItRunsOut) {
    save().mana = 1;
    ASSERT_TRUE(Open("Level1"));
    // Lets her come to rest on the ground; a jump before that would be treated as a flight and
    // cost mana.
    Steps(3);
    Player& p = player();
    ASSERT_TRUE(p.GroundCheck());
    p.Jump();
    EXPECT_EQ(save().numOfJumps, 1);
    EXPECT_FLOAT_EQ(body().Velocity().y, 4.75f);
    EXPECT_EQ(p.manaValue, 1) << "a ground jump costs no mana";
    EXPECT_TRUE(p.animator->GetBool("Jump"));
    // Long enough to leave the ground, so the next press is a flight and uses the only mana point.
    Seconds(0.3);
    ASSERT_FALSE(p.GroundCheck());
    p.Jump();
    EXPECT_FLOAT_EQ(body().Velocity().y, 6);
    EXPECT_EQ(p.manaValue, 0);
    EXPECT_FLOAT_EQ(p.mana->value, 0);
    EXPECT_FALSE(p.Character1->Shown());
    EXPECT_TRUE(p.Character2->Shown());
    EXPECT_EQ(save().numOfJumps, 1) << "a flight is not a jump";
    EXPECT_EQ(Reports(AchievementIds::ACH_FLY), 1);
    Seconds(0.1);
    // Read just before the press, because gravity changes the speed with each step; equality then
    // means the press did nothing.
    float vy = body().Velocity().y;
    p.Jump();
    EXPECT_FLOAT_EQ(body().Velocity().y, vy) << "no mana: a press in the air does nothing";
    // It is now 0.6 s since the flight began, past the 0.5 s even if the flight set the flag
    // again.
    Seconds(0.5);
    EXPECT_FALSE(p.animator->GetBool("Jump")) << "the jump flag lasts 0.5 s";
}

// A quick second press (two frames after the first, 67 ms) is already in the air: a flight on
// mana, not a second ground jump. Standing, the probe touches the ground; the ground she runs on
// does not brake her.
TEST_F(LevelFixture, DoubleTapIsAJumpThenAFlightAndTheGroundDoesNotBrake) {
    save().mana = 2;
    ASSERT_TRUE(OpenTemplate("Level1"));
    Steps(25);
    Player& p = player();
    ASSERT_TRUE(p.GroundCheck());
    float x0 = body().Position().x;
    Seconds(1);
    // At constant speed the distance in one second equals the speed, so any braking by the ground
    // shows as a shortfall.
    EXPECT_NEAR(body().Position().x - x0, p.speed, 0.02f) << "one second on flat ground";
    ASSERT_TRUE(p.GroundCheck());
    p.Jump();
    // Three steps are 60 ms, the nearest whole number of steps below the 67 ms of a quick double
    // tap.
    Steps(3);
    EXPECT_FALSE(p.GroundCheck()) << "three steps after take-off";
    p.Jump();
    EXPECT_EQ(save().numOfJumps, 1);
    EXPECT_EQ(p.manaValue, 1);
    EXPECT_FLOAT_EQ(body().Velocity().y, 6);
    // And she lands again: the probe finds the ground under her feet.
    Seconds(3);
    EXPECT_TRUE(p.GroundCheck());
}

TEST_F(LevelFixture, JumpMilestonesReportTheirOwnStepCounts) {
    ASSERT_TRUE(Open("Level1"));
    Steps(2);
    std::vector<int> reported;
    for (int jump = 1; jump <= 200; ++jump) {
        size_t before = services->Reports().size();
        // Jump() adds one, so the counter ends at exactly this value on every pass, without
        // depending on earlier passes.
        save().numOfJumps = jump - 1;
        body().SetVelocity({0, 0, 0});
        player().Jump();
        // Looks only at the reports added by this jump, as the service keeps the earlier ones too.
        for (size_t i = before; i < services->Reports().size(); ++i)
            if (services->Reports()[i].id == AchievementIds::ACH_JUMPS)
                reported.push_back(services->Reports()[i].steps);
        // Back to standing height over the ground, since the next jump counts only if the ground
        // check succeeds.
        body().SetPosition({2, 1.95f, 0});
    }
    EXPECT_EQ(reported, (std::vector<int>{10, 30, 50, 100, 200}));
}

// A flight climbs for 0.6 s, holds its height for 1 s, then falls again.
TEST_F(LevelFixture, HoverFreezesHeightBetweenItsTwoSteps) {
    ASSERT_TRUE(Open("Level1"));
    Steps(3);
    player().Jump();
    Seconds(0.3);
    player().Jump();
    Seconds(0.5);
    // Half a second into the flight she is still climbing; the freeze comes at 0.6 s and is seen
    // by the check at 0.7 s.
    EXPECT_EQ(body().Constraints(), kNormal);
    Seconds(0.2);
    EXPECT_EQ(body().Constraints(), kHover);
    float held = body().Position().y;
    EXPECT_GT(held, 3.5f) << "a flight lifts her into the top band";
    // Now 1.5 s after the flight began, with the hold ending at 1.6 s. The next check, at 1.7 s,
    // finds her free to fall.
    Seconds(0.8);
    EXPECT_EQ(body().Constraints(), kHover);
    EXPECT_NEAR(body().Position().y, held, 1e-3);
    EXPECT_GT(body().Position().x, 6) << "she runs on while hovering";
    Seconds(0.2);
    EXPECT_EQ(body().Constraints(), kNormal);
    Seconds(0.3);
    EXPECT_LT(body().Position().y, held);
}

TEST_F(LevelFixture, ShotsOneAtATimeOnManaAndTheProjectileLivesTwoAndAHalfSeconds) {
    save().mana = 2;
    ASSERT_TRUE(Open("Level1"));
    Steps(2);
    Player& p = player();
    // Taken before the shot, as the projectile's place is measured from where she stood when
    // firing.
    mb::Vec3 at = body().Position();
    p.Shoot();
    mb::Object* shot = h.engine.FindByName("Bullet");
    ASSERT_NE(shot, nullptr);
    EXPECT_NEAR(shot->transform.Position().x, at.x + 1, 1e-4);
    EXPECT_NEAR(shot->GetComponent<mb::Rigidbody>()->Velocity().x, p.speed + 1, 1e-4);
    EXPECT_TRUE(p.GetBullet());
    EXPECT_EQ(p.manaValue, 1);
    EXPECT_EQ(save().numOfShoots, 1);
    // A refused shot must be free: neither mana nor the shot counter moves.
    p.Shoot();
    EXPECT_EQ(p.manaValue, 1) << "refused while a projectile is alive";
    Seconds(2.4);
    EXPECT_NE(h.engine.FindByName("Bullet"), nullptr);
    EXPECT_TRUE(p.GetBullet());
    Seconds(0.2);
    EXPECT_EQ(h.engine.FindByName("Bullet"), nullptr);
    EXPECT_FALSE(p.GetBullet());
    p.Shoot();
    EXPECT_EQ(p.manaValue, 0);
    // Waits until the projectile is gone, so that the refusal below can only come from the missing
    // mana.
    Seconds(2.6);
    p.Shoot();
    EXPECT_EQ(p.manaValue, 0) << "refused with no mana";
    EXPECT_EQ(save().numOfShoots, 2);
}

TEST_F(LevelFixture, OnlyTheTwentiethShotUnlocksItsAchievement) {
    save().mana = 3;
    // The three shots make the counter 19, 20 and 21, one on each side of the milestone. Three
    // mana points are just enough for them.
    save().numOfShoots = 18;
    ASSERT_TRUE(Open("Level1"));
    player().speed = 0; // stays clear of the first gap
    for (int i = 0; i < 3; ++i) {
        player().Shoot();
        // A shot is refused while the last projectile lives, so each one has to run out its 2.5 s
        // first.
        Seconds(2.6);
    }
    EXPECT_EQ(save().numOfShoots, 21);
    EXPECT_EQ(Reports(AchievementIds::ACH_SHOOT_20), 1);
}

TEST_F(LevelFixture, ThirdHitOpensDeathOnceAndKeepsTheHearts) {
    ASSERT_TRUE(Open("Level1"));
    Player& p = player();
    p.DecreaseHealth();
    p.DecreaseHealth();
    EXPECT_FALSE(p.death->Shown());
    EXPECT_FLOAT_EQ(p.health->value, 1);
    p.DecreaseHealth();
    EXPECT_TRUE(p.death->Shown());
    EXPECT_EQ(h.engine.time.timeScale, 0);
    EXPECT_FALSE(p.buttonLeft->object().Shown());
    EXPECT_FALSE(p.buttonRight->object().Shown());
    // The hits lower only her health in this level; the hearts in the record are what the next
    // attempt starts with.
    EXPECT_EQ(save().hearths, 3);
    EXPECT_EQ(Obj("PlayerUI/Death/Background/Retry/Text").GetComponent<mb::Text>()->text,
              TextManager::GetText("ButtonRetry"));
    // A second call stands for another cause of death arriving while the screen is already open.
    p.ShowDeath();
    EXPECT_EQ(Reports(AchievementIds::ACH_FIRST_DEATH), 1) << "the death screen opens once";
}

TEST_F(LevelFixture, FallingIntoTheFirstGapStopsHerAndKillsHerOnce) {
    save().money = 4;
    ASSERT_TRUE(Open("Level1"));
    // Far longer than the fall itself, so she stays below the limit for some time, and the single
    // report shows that the death is not repeated.
    Seconds(8);
    Player& p = player();
    EXPECT_TRUE(p.col);
    EXPECT_EQ(p.speed, 0);
    EXPECT_EQ(p.animator->speed, 0);
    EXPECT_TRUE(p.death->Shown());
    EXPECT_LT(body().Position().y, -1.2f);
    EXPECT_EQ(Reports(AchievementIds::ACH_FIRST_DEATH), 1);
    p.Jump();
    EXPECT_EQ(save().numOfJumps, 0) << "stopped: no jumping";
    EXPECT_EQ(save().money, 4) << "dying keeps the record's coins";
}

TEST_F(LevelFixture, PauseStopsTimeAndResumes) {
    ASSERT_TRUE(Open("Level1"));
    Steps(5);
    ASSERT_TRUE(h.Key("pause"));
    Player& p = player();
    EXPECT_TRUE(p.pause->Shown());
    EXPECT_EQ(h.engine.time.timeScale, 0);
    float x = body().Position().x;
    // These steps would move her if time were running; with a timeScale of 0 her position must
    // stay the same.
    Steps(20);
    EXPECT_FLOAT_EQ(body().Position().x, x);
    EXPECT_FALSE(h.Key("jump")) << "controls are hidden while paused";
    EXPECT_EQ(Obj("PlayerUI/Pause/Restart/Text").GetComponent<mb::Text>()->text,
              TextManager::GetText("ButtonRestart"));
    // The same key reaches another control now: the pause button is hidden with the rest, and the
    // pause screen's own continue control answers.
    ASSERT_TRUE(h.Key("pause")) << "the continue control takes the pause key";
    EXPECT_FALSE(p.pause->Shown());
    EXPECT_EQ(h.engine.time.timeScale, 1);
    EXPECT_TRUE(p.buttonLeft->object().Shown());
}

TEST_F(LevelFixture, SwappedButtonSidesMoveTheControlGroups) {
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        save().negationButtons = swapped;
        ASSERT_TRUE(Open("Level1"));
        mb::Vec2 left = player().buttonLeft->anchoredPosition, right = player().buttonRight->anchoredPosition;
        // The offset of 955 moves the left group to the right and the right group to the left by
        // the same amount, at an unchanged height.
        EXPECT_EQ(left, swapped ? mb::Vec2(955, -75) : mb::Vec2(0, -75));
        EXPECT_EQ(right, swapped ? mb::Vec2(-955, -75) : mb::Vec2(0, -75));
    }
}

TEST_F(LevelFixture, BannerKeptInTheFirstTwoLevelsAndHiddenFromLevelThree) {
    struct Case {
        const char* scene;
        const char* banner;
    } cases[] = {{"Level1", "shown"},   {"Level2", "shown"},  {"Level3", "hidden"},
                 {"Level25", "hidden"}, {"Level26", "shown"}, {"MenuLevel3", "shown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Ads::Reset();
        // The banner has to be showing before the scene opens, otherwise "hidden" could simply
        // mean that none was loaded.
        Ads::LoadBanner();
        ASSERT_EQ(Ads::BannerState(), "shown");
        ASSERT_TRUE(OpenTemplate(c.scene));
        EXPECT_EQ(Ads::BannerState(), c.banner);
    }
}

TEST_F(LevelFixture, LeavingThroughTheMenuLoadsTheSceneAndRestoresTime) {
    ASSERT_TRUE(Open("Level1"));
    h.Key("pause");
    ASSERT_TRUE(h.Tap("PlayerUI/Pause/Menu"));
    // The pause had set it to 0. Without the reset the next scene would begin with time standing
    // still.
    EXPECT_EQ(h.engine.time.timeScale, 1);
    EXPECT_TRUE(h.Await("MenuPlay", 2));
}
