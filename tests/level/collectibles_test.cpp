/*
 * Checks how coins and special coins are taken, hidden and counted, using small scenes built from
 * JSON. The save record is filled before the scene opens, because the player takes her totals from
 * it at level start. The tests then step the physics and compare her running count, the record and
 * the objects still found in the scene. An ordinary coin adds to player().coins, while a special
 * coin raises save().extracoins at the pick-up itself. Coins that she must not touch stand at x =
 * 30 or beyond, out of reach in the short time run.
 */
#include "level/LevelFixture.h"

#include "game/level/Coin.h"
#include "game/level/SpecialCoin.h"

using nlohmann::json;

namespace {

// The object's name is also passed as "coll", so the component finds its own collider by name; two
// coins in one scene therefore need different names.
json CoinAt(const std::string& name, float x, int value) {
    return {{"name", name},
            {"transform", {{"position", {x, 1.95, 0}}}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 0.6, 1}}, {"layer", "Pickup"}},
              {{"type", "Coin"}, {"value", value}, {"coll", name}}}}};
}

json SpecialAt(const std::string& name, float x, int numToHide) {
    return {{"name", name},
            {"transform", {{"position", {x, 1.95, 0}}}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 0.6, 1}}, {"layer", "Pickup"}},
              {{"type", "SpecialCoin"}, {"numToHide", numToHide}, {"coll", name}}}}};
}

} // namespace

// A projectile flies through first and leaves it; she then takes it once although she is still
// inside its volume for several steps, and it is gone 0.2 s later.
TEST_F(LevelFixture, CoinCountsOnceForHerAndNotForProjectiles) {
    // The level starts her at 4 coins, so taking this coin of value 5 must give exactly 9; a
    // second count would show as 14.
    save().money = 4;
    ASSERT_TRUE(OpenTemplate("Test", json::array({CoinAt("Coin", 4, 5)})));
    Steps(1);
    player().Shoot();
    Seconds(0.6);
    ASSERT_NE(h.engine.Find("Coin"), nullptr);
    EXPECT_EQ(player().coins, 4) << "the projectile passed through";
    // Still animating means that the coin was not taken, so the later pick-up starts from an
    // untouched coin.
    EXPECT_TRUE(h.engine.Find("Coin")->GetComponent<Coin>()->animate);
    int steps = 0;
    // The loop ends on the very step of the pick-up, and the waits below are measured from there:
    // present at 0.1 s, gone at 0.25 s.
    while (player().coins == 4 && steps++ < 100)
        Steps(1);
    ASSERT_EQ(player().coins, 9);
    EXPECT_FALSE(h.engine.Find("Coin")->GetComponent<Coin>()->animate);
    Seconds(0.1);
    EXPECT_NE(h.engine.Find("Coin"), nullptr);
    Seconds(0.15);
    EXPECT_EQ(h.engine.Find("Coin"), nullptr);
    EXPECT_EQ(player().coins, 9);
    EXPECT_EQ(save().money, 4) << "coins reach the record only at the finish";
}

TEST_F(LevelFixture, CoinsBobOnThePhysicsClock) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({CoinAt("Coin", 30, 1)})));
    Seconds(0.5);
    float y = h.engine.Find("Coin")->transform.Position().y;
    // The height follows the engine's fixed time and not the coin's own age. At a fixedTime of 0.5
    // the sine is 1 and the coin stands at 2.05.
    EXPECT_NEAR(y, 1.95f + std::sin(h.engine.time.fixedTime * mb::kPi) * 0.1f, 1e-4);
    h.engine.time.timeScale = 0;
    h.Frames(10);
    EXPECT_FLOAT_EQ(h.engine.Find("Coin")->transform.Position().y, y) << "paused: it stands still";
}

TEST_F(LevelFixture, SpecialCoinsPresentWhileTheTotalIsBelowTheirNumber) {
    struct Case {
        int extracoins;
        // A coin stays while extracoins is less than its numToHide. With a total of 2, coins 1 and
        // 2 are gone and coin 3 remains.
        bool one, two, three;
    } cases[] = {
        {0, true, true, true}, {1, false, true, true}, {2, false, false, true}, {5, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extracoins);
        save().extracoins = c.extracoins;
        ASSERT_TRUE(OpenTemplate(
            "Test", json::array({SpecialAt("S1", 30, 1), SpecialAt("S2", 31, 2), SpecialAt("S3", 32, 3)})));
        Steps(1);
        EXPECT_EQ(h.engine.Find("S1") != nullptr, c.one);
        EXPECT_EQ(h.engine.Find("S2") != nullptr, c.two);
        EXPECT_EQ(h.engine.Find("S3") != nullptr, c.three);
    }
}

TEST_F(LevelFixture, SpecialCoinPickUpCountsInTheRecordAndReportsItsAchievements) {
    struct Case {
        int extracoins, numToHide;
        // Going from 0 to 1 reports only the first achievement, from 4 to 5 only the second, and
        // from 1 to 2 neither. Each numToHide lies above the starting total, or the coin would be
        // hidden before she reached it.
        int marked, five;
    } cases[] = {{0, 1, 1, 0}, {4, 5, 0, 1}, {1, 2, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.numToHide);
        // A new service for each case makes the report counts start at zero again.
        services = std::make_shared<LocalGameServices>();
        GooglePlay::SetClient(services);
        save().extracoins = c.extracoins;
        ASSERT_TRUE(OpenTemplate("Test", json::array({SpecialAt("S", 3, c.numToHide)})));
        Seconds(1.5);
        EXPECT_EQ(save().extracoins, c.extracoins + 1);
        EXPECT_EQ(h.engine.Find("S"), nullptr);
        EXPECT_EQ(Reports(AchievementIds::ACH_SPECIAL_COIN_MARKED), c.marked);
        EXPECT_EQ(Reports(AchievementIds::ACH_SPECIAL_COINS_5), c.five);
    }
}

// The coins listed in the manager go when the scene's own level has been finished before.
TEST_F(LevelFixture, FinishedLevelsLoseTheirListedCoins) {
    struct Case {
        const char* scene;
        // Each level looks at its own ingredient flag: Level1 at leaf, Level4 at daisy, Level25 at
        // goldMushroom. Another level's flag, or a scene that is no level, removes nothing.
        bool Save::*flag;
        bool removed;
    } cases[] = {{"Level4", &Save::daisy, true},         {"Level4", nullptr, false},
                 {"Level1", &Save::leaf, true},          {"Level1", &Save::daisy, false},
                 {"Level25", &Save::goldMushroom, true}, {"Menu", &Save::leaf, false}};
    json manager = {{"name", "Manager"}, {"components", {{{"type", "CoinsManager"}, {"coins", {"A", "B"}}}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        *Save::current = Save();
        // The record was just reset, so a flag set by an earlier case cannot remove coins in this
        // one; nullptr leaves it without a flag.
        if (c.flag) save().*c.flag = true;
        ASSERT_TRUE(OpenTemplate(
            c.scene, json::array({CoinAt("A", 30, 1), CoinAt("B", 31, 1), SpecialAt("S", 32, 3), manager})));
        Steps(1);
        EXPECT_EQ(h.engine.Find("A") == nullptr, c.removed);
        EXPECT_EQ(h.engine.Find("B") == nullptr, c.removed);
        EXPECT_NE(h.engine.Find("S"), nullptr) << "special coins are not in the list";
    }
}

// Counters at the top of the save file's 32-bit range stay there instead of wrapping to a
// negative value that the next write would keep: coins, special coins, jumps, shots.
TEST_F(LevelFixture, CountersAtTheLimitStopThereInsteadOfWrapping) {
    constexpr int kMax = 2147483647;
    // Two below the limit with a coin worth 5: a plain sum would pass the limit by 3, so the count
    // must stop at kMax.
    save().money = kMax - 2;
    save().extracoins = kMax;
    save().numOfJumps = kMax;
    save().numOfShoots = kMax;
    ASSERT_TRUE(OpenTemplate("Test", json::array({CoinAt("Coin", 3, 5), SpecialAt("S", 3.5f, 9)})));
    Steps(1);
    player().Shoot();
    Seconds(1.5);
    EXPECT_EQ(player().coins, kMax);
    EXPECT_EQ(save().extracoins, kMax);
    EXPECT_EQ(save().numOfShoots, kMax);
    // The jump counter moves only for a jump from the ground. In the air the check below would
    // pass without the counter being tried.
    ASSERT_TRUE(player().GroundCheck()) << "a jump from the ground counts";
    player().Jump();
    EXPECT_EQ(save().numOfJumps, kMax);
}
