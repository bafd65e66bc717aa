/*
 * Exercises GooglePlay on top of LocalGameServices: signing in, reporting achievements, the
 * achievements.json store and the achievements screen. Start asks for a sign-in whose result
 * arrives a frame later; until it succeeds, reports are dropped and the screen does not open.
 * Accepted reports go into the client's list and into the store in the harness's data directory.
 * To see what was really stored, tests construct a second LocalGameServices, which reads the same
 * directory as a next run would. The last test checks the identifier tables by themselves.
 */
#include "flow/FlowFixture.h"
#include "game/flow/TextManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/AchievementsScreen.h"
#include "game/services/GPGSIds.h"
#include "game/services/GooglePlay.h"
#include "game/services/LocalGameServices.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class GooglePlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("One", {{"objects", nlohmann::json::array()}}));
    }
    void TearDown() override { flow_test::ResetGameState(); }
    // The cast to a reference throws std::bad_cast if the client is of another kind. Tests call
    // this after SignIn.
    LocalGameServices& Local() { return dynamic_cast<LocalGameServices&>(GooglePlay::Client()); }
    // The frame is needed because the result is delivered by the main loop; straight after Start,
    // `authenticate` is still false. A refused sign-in passes through here too, without an error.
    void SignIn() {
        GooglePlay::Start();
        game.Frames(1);
    }
    testing_support::Harness game;
};

TEST_F(GooglePlayTest, ReportsBeforeSignInAreDroppedForGood) {
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
    GooglePlay::IncrementAchivment(AchievementIds::ACH_JUMPS, 10);
    SignIn();
    ASSERT_TRUE(GooglePlay::authenticate);
    // Extra frames give a late replay of the two early reports time to show up.
    game.Frames(3);
    EXPECT_TRUE(Local().Reports().empty()) << "nothing is replayed after sign-in";
    GooglePlay::UnlockAchivment(AchievementIds::ACH_LEAF);
    ASSERT_EQ(Local().Reports().size(), 1u);
    EXPECT_EQ(Local().Reports()[0].id, AchievementIds::ACH_LEAF);
}

TEST_F(GooglePlayTest, SignInResultArrivesThroughTheMainThread) {
    GooglePlay::Start();
    EXPECT_FALSE(GooglePlay::authenticate);
    game.Frames(1);
    EXPECT_TRUE(GooglePlay::authenticate);
}

TEST_F(GooglePlayTest, EveryStartConfiguresActivatesAndSignsInAgain) {
    SignIn();
    SignIn();
    // The second Start repeats the whole sequence even though the player is already signed in, so
    // each count is 2 and not 1.
    EXPECT_EQ(Local().Initializations(), 2);
    EXPECT_EQ(Local().Activations(), 2);
    EXPECT_EQ(Local().SignInAttempts(), 2);
    EXPECT_TRUE(GooglePlay::authenticate);
}

TEST_F(GooglePlayTest, FailedSignInChangesNothing) {
    LocalGameServices::SetSigninFailing(true);
    SignIn();
    EXPECT_FALSE(GooglePlay::authenticate);
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
    GooglePlay::ShowAhcivmentsUI();
    game.Frames(1);
    EXPECT_TRUE(Local().Reports().empty());
    EXPECT_EQ(game.engine.FindByName("AchievementsScreen"), nullptr) << "the entry does nothing";
}

TEST_F(GooglePlayTest, FailedSignInFromTheEnvironment) {
    flow_test::ScopedEnv fail("MOSSBREW_GAMES_SIGNIN_FAIL", "1");
    SignIn();
    EXPECT_FALSE(GooglePlay::authenticate);
}

TEST_F(GooglePlayTest, RepeatedEventsReportAgainAndIncrementsAddUp) {
    SignIn();
    for (int i = 0; i < 2; ++i)
        GooglePlay::UnlockAchivment(AchievementIds::ACH_FRAMERATE_60);
    for (int steps : {10, 30, 50, 100, 200})
        GooglePlay::IncrementAchivment(AchievementIds::ACH_JUMPS, steps);
    game.Frames(1);
    // Two unlocks and five increments make seven, so the repeated unlock is reported again and not
    // folded into the first. Index 6 is the last increment, and it carries its own 200 steps; the
    // running total 10 + 30 + 50 + 100 + 200 = 390 is kept apart.
    ASSERT_EQ(Local().Reports().size(), 7u);
    EXPECT_EQ(Local().Reports()[1].kind, "unlock");
    EXPECT_EQ(Local().Reports()[6].kind, "increment");
    EXPECT_EQ(Local().Reports()[6].steps, 200);
    EXPECT_EQ(Local().Steps(AchievementIds::ACH_JUMPS), 390);

    // Kept in the data directory, whole, for the next run.
    auto file = game.dataDir / "achievements.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    // No temporary file may remain beside the finished store.
    for (auto& entry : std::filesystem::directory_iterator(game.dataDir))
        EXPECT_FALSE(entry.path().filename().string().starts_with("achievements.json.tmp")) << entry.path();
    LocalGameServices nextRun;
    EXPECT_TRUE(nextRun.Unlocked(AchievementIds::ACH_FRAMERATE_60));
    EXPECT_FALSE(nextRun.Unlocked(AchievementIds::ACH_FLY));
    EXPECT_EQ(nextRun.Steps(AchievementIds::ACH_JUMPS), 390);
}

// A step count at the top of a 32-bit count stays there when stepped on, and a stored count beyond
// what one can hold is read as the most it can hold, not cut to whatever its low bits say.
TEST_F(GooglePlayTest, StepCountsSaturateAndAreClampedOnReading) {
    // 2147483640 + 10 would pass the 32-bit maximum by 3, so it stops at 2147483647. 4294967306 is
    // 2^32 + 10: cut to its low 32 bits it would read as 10 and end at 20. The twenty-digit count
    // does not fit in 64 bits either. Negative counts are read as 0, so -5 and ten steps give 10.
    const struct {
        const char* stored;
        int steps;
        int expected;
    } cases[] = {
        {"2147483647", 10, 2147483647},
        {"2147483640", 10, 2147483647},
        {"4294967306", 10, 2147483647},
        {"99999999999999999999", 10, 2147483647},
        {"-5", 10, 10},
        {"-9223372036854775808", 30, 30},
        {"390", 10, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        flow_test::ResetGameState();
        // The store must be written before SignIn so that the client finds it. The temporary
        // stream closes at the end of the statement, which puts the text on disk in time.
        std::ofstream(game.dataDir / "achievements.json")
            << "{\"unlocked\": [], \"steps\": {\"" << AchievementIds::ACH_JUMPS << "\": " << c.stored << "}}";
        SignIn();
        GooglePlay::IncrementAchivment(AchievementIds::ACH_JUMPS, c.steps);
        game.Frames(1);
        EXPECT_EQ(Local().Steps(AchievementIds::ACH_JUMPS), c.expected);
        LocalGameServices nextRun;
        EXPECT_EQ(nextRun.Steps(AchievementIds::ACH_JUMPS), c.expected) << "and so it is stored";
    }
}

TEST_F(GooglePlayTest, DamagedStoreIsKeptAsideNotLost) {
    std::ofstream(game.dataDir / "achievements.json") << "{ not json";
    SignIn();
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
    std::ifstream aside(game.dataDir / "achievements.json.unreadable");
    std::string kept((std::istreambuf_iterator<char>(aside)), {});
    // The damaged text is moved aside byte for byte, and a new store takes its place, so the
    // unlock made after the damage is still kept.
    EXPECT_EQ(kept, "{ not json");
    LocalGameServices nextRun;
    EXPECT_TRUE(nextRun.Unlocked(AchievementIds::ACH_FLY));
}

// A store that cannot even be opened may hold good achievements: it is neither kept aside nor
// written over.
TEST_F(GooglePlayTest, AStoreThatCannotBeOpenedIsLeftAlone) {
    const auto file = game.dataDir / "achievements.json";
    // A link to a target that does not exist: the name is there but opening it fails, which must
    // not be taken for a store that was never made.
    std::filesystem::create_symlink(game.dataDir / "elsewhere.json", file);
    // The sink swallows the messages this case causes; the previous one is put back once the
    // reports are done.
    auto previous = mb::SetLogSink([](bool, std::string_view) {});
    SignIn();
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
    mb::SetLogSink(previous);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    // Writing through the link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(game.dataDir / "elsewhere.json"));
    // symlink_status looks at the link itself. A plain exists would follow a dangling link that
    // had been moved here and wrongly answer that nothing is there.
    EXPECT_FALSE(std::filesystem::exists(
        std::filesystem::symlink_status(game.dataDir / "achievements.json.unreadable")));
}

// A FIFO at the store's path is refused without waiting for a writer; like a damaged store it is
// kept aside under a free name, never over an earlier kept one.
TEST_F(GooglePlayTest, SpecialOrDamagedStoresAreKeptAsideUnderFreeNames) {
    auto file = game.dataDir / "achievements.json";
    // Takes the first name for a kept store, so the next one has to go to the free name ending in
    // ".1".
    std::ofstream(game.dataDir / "achievements.json.unreadable") << "earlier";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    std::vector<std::string> errors;
    // This sink refers to the local `errors`, so the previous sink must be restored before the
    // test ends.
    auto previous = mb::SetLogSink([&](bool isError, std::string_view m) {
        if (isError) errors.emplace_back(m);
    });
    SignIn();
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
    mb::SetLogSink(previous);
    std::ifstream earlier(game.dataDir / "achievements.json.unreadable");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(earlier)), {}), "earlier");
    struct stat kept {};
    // lstat inspects the entry without opening it; opening a FIFO for reading would wait for a
    // writer.
    ASSERT_EQ(::lstat((game.dataDir / "achievements.json.unreadable.1").c_str(), &kept), 0);
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string() + " is a FIFO, not a file"), std::string::npos) << errors[0];
    LocalGameServices nextRun;
    EXPECT_TRUE(nextRun.Unlocked(AchievementIds::ACH_FLY));
}

TEST_F(GooglePlayTest, AchievementsScreenListsAllAndCloses) {
    SignIn();
    // The screen speaks the language of the menu that opens it.
    ASSERT_TRUE(TextManager::LoadLanguage("Menu_it"));
    GooglePlay::UnlockAchivment(AchievementIds::ACH_LEAF);
    GooglePlay::IncrementAchivment(AchievementIds::ACH_BUY_MANA, 30);
    GooglePlay::ShowAhcivmentsUI();
    // The second call must find the open screen and not stack another on it. The kept objects are
    // counted below because a lookup by name would return one object even if there were two.
    GooglePlay::ShowAhcivmentsUI();
    int screens = 0;
    game.engine.KeptObjects().ForEachObject(
        [&](mb::Object& o) { screens += o.Name() == "AchievementsScreen"; });
    EXPECT_EQ(screens, 1);
    for (const auto& a : AchievementIds::All())
        EXPECT_NE(game.Find(std::string("AchievementsScreen/Panel/") + a.key), nullptr) << a.key;
    auto text = [&](const std::string& path) { return game.Label("AchievementsScreen/Panel/" + path); };
    EXPECT_EQ(text("ACH_LEAF/Name"), "La prima foglia") << "the name, not the key";
    EXPECT_EQ(text("ACH_LEAF/State"), "sbloccato");
    EXPECT_EQ(text("ACH_FLY/Name"), "Primo volo");
    EXPECT_EQ(text("ACH_FLY/State"), "bloccato");
    EXPECT_EQ(text("ACH_BUY_MANA/Name"), "Collezionista di mana");
    EXPECT_EQ(text("ACH_BUY_MANA/Bar/Numbers"), "30 / 690");
    EXPECT_EQ(text("Title"), "Obiettivi");
    EXPECT_EQ(text("Close"), "Chiudi");

    std::string error;
    ASSERT_TRUE(game.Tap("AchievementsScreen/Panel/Close", &error)) << error;
    game.Frames(1);
    EXPECT_EQ(game.engine.FindByName("AchievementsScreen"), nullptr);
}

// The screen in the house look, ink on the parchment card with the house button, and every row
// in view inside the card's rim, below the title and above Close on windows from 4:3 to 21:9.
TEST_F(GooglePlayTest, AchievementsScreenSitsOnParchmentInEveryWindow) {
    SignIn();
    GooglePlay::ShowAhcivmentsUI();
    mb::Object* card = game.Find("AchievementsScreen/Panel/Card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->GetComponent<mb::Image>()->sprite, "Panel");
    EXPECT_EQ(game.Find("AchievementsScreen/Panel/Close")->GetComponent<mb::Image>()->sprite, "Button");
    const mb::Color ink = mb::UISystem::LabelOf(*game.Find("AchievementsScreen/Panel/Title"))->color;
    // The three channels could add up to 3 for white, so a sum under 1 means a dark colour.
    EXPECT_LT(ink.r + ink.g + ink.b, 1.0f) << "dark ink on the light parchment";
    auto* canvas = game.Find("AchievementsScreen")->GetComponent<mb::Canvas>();
    const float rim = 40; // the parchment's painted border and corner leaves
    for (mb::Vec2 window : {mb::Vec2{800, 600}, mb::Vec2{1280, 720}, mb::Vec2{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(window.x) + "x" + std::to_string(window.y));
        canvas->SetScreenSize(window.x, window.y);
        game.Frames(1); // the list fits itself to the window on its next frame
        // Rectangles are read again for each window because resizing lays the screen out anew.
        const mb::Rect c = card->GetComponent<mb::UIRect>()->WorldRect();
        const mb::Rect close =
            game.Find("AchievementsScreen/Panel/Close")->GetComponent<mb::UIRect>()->WorldRect();
        // The title is held to the card's rim like the rows, so it sits in the same list; five
        // visible rows therefore make at least six entries.
        std::vector<std::string> rows = {"Title"};
        for (const auto& a : AchievementIds::All())
            if (game.Shown(std::string("AchievementsScreen/Panel/") + a.key)) rows.push_back(a.key);
        EXPECT_GE(rows.size(), 6u) << "a window shows five rows or more";
        const mb::Rect title =
            game.Find("AchievementsScreen/Panel/Title")->GetComponent<mb::UIRect>()->WorldRect();
        for (const auto& key : rows) {
            const mb::Rect r =
                game.Find("AchievementsScreen/Panel/" + key)->GetComponent<mb::UIRect>()->WorldRect();
            // The sides need the full 40 units of rim, the top edge only 16. Since y points up, a
            // row clears Close when its lower edge is no lower than the top edge of Close.
            EXPECT_TRUE(r.min.x >= c.min.x + rim && r.max.x <= c.max.x - rim && r.max.y <= c.max.y - 16)
                << key << " on the card's rim";
            EXPECT_GE(r.min.y, close.max.y) << key << " under Close";
            // The title is left out here, as its upper edge cannot lie below its own lower edge.
            if (key != "Title") {
                EXPECT_LE(r.max.y, title.min.y) << key << " over the title";
            }
        }
    }
}

TEST(AchievementIdsTest, TwentyDistinctIdentifiersOfTheConsoleForm) {
    std::set<std::string> ids;
    for (const auto& a : AchievementIds::All()) {
        EXPECT_EQ(std::string(a.id).size(), 18u) << a.key;
        ids.insert(a.id);
        // KeyOf must lead from the identifier back to the same entry's key.
        EXPECT_EQ(AchievementIds::KeyOf(a.id), a.key);
    }
    // The set drops repeats, so two entries sharing an identifier would bring the count below 20.
    EXPECT_EQ(ids.size(), 20u);
    // The constants are matched by value, not by name: achievement_fly_for_the_first_time equals
    // ACH_FIRST_DEATH, not ACH_FLY. Don't pair the two tables by what their names suggest.
    EXPECT_STREQ(GPGSIds::achievement_shoot_20_times, AchievementIds::ACH_SHOOT_20);
    EXPECT_STREQ(GPGSIds::achievement_run_game_first_time, AchievementIds::ACH_POTION_SPECIAL_5);
    EXPECT_STREQ(GPGSIds::achievement_fly_for_the_first_time, AchievementIds::ACH_FIRST_DEATH);
    // This identifier belongs to no achievement in the table, so the lookup gives an empty
    // optional.
    EXPECT_FALSE(AchievementIds::KeyOf(AchievementIds::introVideoReplay).has_value());
}

} // namespace
