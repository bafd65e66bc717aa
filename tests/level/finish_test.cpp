#include "level/LevelFixture.h"

#include "engine/ui/Text.h"
#include "game/flow/TextManager.h"
#include "game/level/Finish.h"
#include "game/services/RewardedAdScreen.h"

using nlohmann::json;

namespace {

// The trigger reaches from y = 0.95 to 5.95, so it also catches her when she arrives in the air.
// The text and canvas entries are paths into the PlayerUI tree, which the opened scene has to
// contain.
json FinishAt(float x, const std::string& item) {
    return {{"name", "Finish"},
            {"transform", {{"position", {x, 0.95, 0}}}},
            {"components",
             {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {1, 5, 3}}, {"center", {0, 2.5, 0}}},
              {{"type", "Finish"},
               {"FinishCanvas", "PlayerUI/Finish"},
               {"item", item},
               {"FinishText", "PlayerUI/Finish/Background/Text"},
               {"RetryButton", "PlayerUI/Finish/Background/Retry/Text"},
               {"MenuButton", "PlayerUI/Finish/Background/Menu/Text"},
               {"NextLevelButton", "PlayerUI/Finish/Background/NextLevel/Text"}}}}};
}

} // namespace

TEST_F(LevelFixture, FinishStoresManaCoinsAndTheIngredientAndWritesTheFile) {
    struct Case {
        std::string item;
        bool Save::*flag; // nullptr: no flag is set
        int leafReports;
    } cases[] = {{"leaf", &Save::leaf, 1},     {"daisy", &Save::daisy, 0},
                 {"fish", &Save::blueFish, 0}, {"gold mushroom", &Save::goldMushroom, 0},
                 {"Leaf", nullptr, 0},         {"blue mushroom ", nullptr, 0},
                 {"red  mushroom", nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("item '" + c.item + "'");
        services = std::make_shared<LocalGameServices>();
        GooglePlay::SetClient(services);
        std::filesystem::remove(SaveLoad::FilePath());
        *Save::current = Save();
        save().mana = 5;
        save().money = 4;
        save().numOfJumps = 7;
        ASSERT_TRUE(OpenTemplate("Test", json::array({FinishAt(4, c.item)})));
        ASSERT_FALSE(Obj("PlayerUI/Finish").Shown());
        player().manaValue = 2;
        player().coins = 7;
        Seconds(2);
        ASSERT_TRUE(Obj("PlayerUI/Finish").Shown());
        EXPECT_EQ(save().mana, 2);
        EXPECT_EQ(save().money, 7);
        Save expected;
        expected.mana = 2;
        expected.money = 7;
        expected.numOfJumps = 7;
        if (c.flag) expected.*c.flag = true;
        EXPECT_EQ(save(), expected) << "only the ingredient's own flag changes";
        ASSERT_TRUE(std::filesystem::exists(SaveLoad::FilePath()));
        auto stored = SaveLoad::ReadFile(SaveLoad::FilePath());
        ASSERT_FALSE(stored->saves.Empty());
        EXPECT_EQ(stored->saves[0], expected) << "the whole record is written";
        EXPECT_EQ(Reports(AchievementIds::ACH_LEAF), c.leafReports);
        EXPECT_TRUE(player().col);
        EXPECT_EQ(player().speed, 0);
        EXPECT_FALSE(player().buttonLeft->object().Shown());
        EXPECT_EQ(h.engine.time.timeScale, 1) << "time runs on behind the finish screen";
        const mb::Button* focused = mb::UISystem::Of(h.engine).Focused();
        EXPECT_TRUE(focused && focused->object().Path() == "PlayerUI/Finish/Background/NextLevel")
            << "Enter goes on to the next level without a Tab first";
        EXPECT_EQ(Obj("PlayerUI/Finish/Background/NextLevel/Text").GetComponent<mb::Text>()->text,
                  TextManager::GetText("ButtonNextLevel"));
    }
}

// The shop's advertisement ends while the level it led to runs: its coins are the player's, and the
// level's finish, which stores the level's coins as the record's, keeps them.
TEST_F(LevelFixture, CoinsOfAnAdvertisementWatchedDuringTheLevelSurviveItsFinish) {
    save().money = 4;
    Ads::LoadRewardAdd("Coins");
    ASSERT_TRUE(OpenTemplate("Test", json::array({FinishAt(14, "daisy")})));
    player().coins = 9; // five picked up on the way
    // The house advertisement loads, counts down and earns its reward; the player closes it.
    for (int i = 0; i < 60 * 8 && h.engine.FindObjectsOfType<RewardedAdScreen>().empty(); ++i)
        Steps(1);
    auto screens = h.engine.FindObjectsOfType<RewardedAdScreen>();
    ASSERT_EQ(screens.size(), 1u);
    for (int i = 0; i < 60 * 8 && screens[0]->Remaining() > 0; ++i)
        Steps(1);
    Steps(2);
    EXPECT_EQ(save().money, 24) << "the reward is credited and written at once";
    EXPECT_EQ(SaveLoad::ReadFile(SaveLoad::FilePath())->saves[0].money, 24);
    EXPECT_EQ(player().coins, 29) << "and counts in the level's coins";
    screens[0]->ButtonClose();
    for (int i = 0; i < 60 * 6 && !Obj("PlayerUI/Finish").Shown(); ++i)
        Steps(1);
    ASSERT_TRUE(Obj("PlayerUI/Finish").Shown());
    EXPECT_EQ(save().money, 29);
    Steps(1); // the file follows a frame later
    EXPECT_EQ(SaveLoad::ReadFile(SaveLoad::FilePath())->saves[0].money, 29);
}

TEST_F(LevelFixture, ProjectileInTheFinishChangesNothing) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({FinishAt(5, "leaf")})));
    Steps(1);
    // She stands still, so only the projectile can enter the trigger. It flies one unit per second
    // faster than she runs, here 1 unit per second.
    player().speed = 0;
    player().Shoot();
    // Longer than the projectile's life of 2.5 s, so its whole flight is covered.
    Seconds(2.6);
    EXPECT_FALSE(Obj("PlayerUI/Finish").Shown());
    EXPECT_FALSE(save().leaf);
    EXPECT_FALSE(std::filesystem::exists(SaveLoad::FilePath()));
}

// Her capsule has no friction, so nothing but the finish itself can bring her to a halt: a body
// left with its running speed slid off the ground's end and opened the death screen over the
// finish screen.
TEST_F(LevelFixture, SheStandsStillAtTheFinish) {
    ASSERT_TRUE(OpenTemplate("Test", json::array({FinishAt(4, "leaf")})));
    Seconds(2);
    ASSERT_TRUE(Obj("PlayerUI/Finish").Shown());
    // Leaves her time to settle before the reference position is taken; the long wait that follows
    // would reveal even a slow slide.
    Seconds(0.5);
    const float stoppedAt = body().Position().x;
    EXPECT_LT(stoppedAt, 8) << "she stops within a step or two of the finish";
    Seconds(30);
    EXPECT_NEAR(body().Position().x, stoppedAt, 0.01);
    EXPECT_NEAR(body().Velocity().x, 0, 1e-3);
    EXPECT_FALSE(Obj("PlayerUI/Death").Shown());
}

// The file is written a frame after the finish opens, so that frame does not also wait for the
// disk; a level left before that frame (the scene unloaded at once) must still write it.
TEST_F(LevelFixture, TheFinishWritesTheFileInTheNextFrameOrWhenTheLevelEndsFirst) {
    for (bool endsAtOnce : {false, true}) {
        SCOPED_TRACE(endsAtOnce ? "the level ends in the finish's frame" : "the level plays on");
        std::filesystem::remove(SaveLoad::FilePath());
        *Save::current = Save();
        ASSERT_TRUE(OpenTemplate("Test", json::array({FinishAt(4, "daisy")})));
        for (int i = 0; i < 60 * 4 && !Obj("PlayerUI/Finish").Shown(); ++i)
            Steps(1);
        ASSERT_TRUE(Obj("PlayerUI/Finish").Shown());
        EXPECT_TRUE(save().daisy) << "the record has the ingredient at once";
        if (endsAtOnce)
            ASSERT_TRUE(OpenTemplate("Test")) << "another scene in its place";
        else
            Steps(1);
        ASSERT_TRUE(std::filesystem::exists(SaveLoad::FilePath()));
        EXPECT_TRUE(SaveLoad::ReadFile(SaveLoad::FilePath())->saves[0].daisy);
    }
}

TEST_F(LevelFixture, FinishingAgainWritesAgainAndChangesNoFlag) {
    // The ingredient is already owned, as on a repeated level. The write must not depend on the
    // flag being new.
    save().leaf = true;
    ASSERT_TRUE(OpenTemplate("Test", json::array({FinishAt(3, "leaf")})));
    Seconds(2);
    EXPECT_TRUE(Obj("PlayerUI/Finish").Shown());
    EXPECT_TRUE(std::filesystem::exists(SaveLoad::FilePath()));
    EXPECT_TRUE(save().leaf);
}
