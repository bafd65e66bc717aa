// The main menu as a player meets it: from the start-up scene, through the shipped "Menu" scene,
// with taps on its controls and the back key.
#include "menu_run.h"

#include "engine/core/Log.h"

#include "game/services/AchievementIds.h"
#include "game/services/BuildConfig.h"
#include "game/services/GooglePlay.h"

namespace {

using menu_test::GameRun;

TEST(MenuFirstEntry, MusicQuestionLabelsAndFadeWithoutSignIn) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);

    EXPECT_EQ(run.Music(), "MainMenuMusic");
    EXPECT_EQ(run.Services().SignInAttempts(), 0) << "a first-time player is asked, not signed in";
    EXPECT_EQ(FromRoom::fromRoom, 1);

    ASSERT_TRUE(run.Shown("Question"));
    EXPECT_EQ(
        run.Label("Question/Text"),
        "Collect achievements as you play? Mossbrew keeps them on this computer; no account is needed.");
    EXPECT_EQ(run.Label("Question/Now/Text"), "Collect");
    EXPECT_EQ(run.Label("Question/Later/Text"), "Later");

    const std::pair<const char*, const char*> sections[] = {
        {"Play", "Play"},         {"Potion", "Potions"},          {"Shop", "Shop"},
        {"Settings", "Settings"}, {"Achivments", "Achievements"}, {"About", "About"}};
    for (auto [control, text] : sections) {
        EXPECT_TRUE(run.Shown(std::string("Screen/Main/") + control)) << control;
        EXPECT_EQ(run.Label(std::string("Screen/Main/") + control + "/Text"), text) << control;
    }
    EXPECT_FALSE(run.Shown("Screen/About"));
    EXPECT_FALSE(run.Shown("Screen/QuitPopup"));

    EXPECT_GT(run.FadeAlpha(), 0.5f) << "the screen opens from black";
    run.game->Seconds(0.5);
    EXPECT_FLOAT_EQ(run.FadeAlpha(), 0.0f);

    // Every entry writes the record, so the file holds the new record from the first menu on.
    EXPECT_TRUE(run.FileRecord().firstPlay);
}

// The question's two answers, and what they mean for the next entry and for the next run.
TEST(MenuQuestion, NowAndLater) {
    struct Case {
        const char* control;
        bool autoLogIn;
        bool askedAgain;     // on the next entry, while Play has not been used
        bool signsInNextRun; // the first entry of a later run, after the first Play
    };
    const Case cases[] = {{"Question/Now", true, true, true}, {"Question/Later", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        std::string saved;
        {
            GameRun run;
            ASSERT_TRUE(run.ToMenu());
            run.game->Frames(1);
            run.Tap(c.control);
            run.game->Frames(2);
            EXPECT_FALSE(run.Shown("Question"));
            EXPECT_EQ(GooglePlay::authenticate, c.autoLogIn) << "only \"now\" signs in";
            EXPECT_EQ(run.FileRecord().autoLogIn, c.autoLogIn);

            ASSERT_TRUE(run.LoadVia("MenuPlay"));
            ASSERT_TRUE(run.LoadVia("Menu"));
            EXPECT_EQ(run.Shown("Question"), c.askedAgain);
            if (c.askedAgain) run.Tap(c.control);

            // The first Play clears firstPlay; the intro video then leads to level selection.
            run.Tap("Screen/Main/Play");
            ASSERT_TRUE(run.game->Await("Video", 2));
            saved = run.FileBytes();
        }
        GameRun next(saved);
        ASSERT_TRUE(next.ToMenu());
        next.game->Frames(2);
        EXPECT_FALSE(next.Shown("Question"));
        EXPECT_EQ(next.Services().SignInAttempts() > 0, c.signsInNextRun);
        EXPECT_EQ(GooglePlay::authenticate, c.signsInNextRun);
    }
}

TEST(MenuPlayControl, FirstPlayShowsTheIntroVideoOnceAndWritesTheFlagFirst) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Now");
    run.game->Frames(2);
    ASSERT_TRUE(GooglePlay::authenticate);

    run.Tap("Screen/Main/Play");
    EXPECT_FALSE(run.FileRecord().firstPlay) << "written before the video scene loads";
    EXPECT_EQ(run.Scene(), "Menu");
    ASSERT_TRUE(run.game->Await("Video", 2));
    EXPECT_TRUE(run.Unlocked(AchievementIds::introVideoReplay))
        << "the flag is already cleared when the video starts";
    EXPECT_FALSE(run.Unlocked(AchievementIds::ACH_INTRO_VIDEO));

    run.Tap("Canvas/Skip");
    ASSERT_TRUE(run.game->Await("MenuPlay", 2));
    ASSERT_TRUE(run.LoadVia("Menu"));
    run.game->Frames(1);
    run.Tap("Screen/Main/Play");
    EXPECT_TRUE(run.game->Await("MenuPlay", 2)) << "from the second Play on, level selection directly";
}

TEST(MenuPlayControl, LevelOneFinishedSkipsTheVideoAndKeepsFirstPlay) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Later");
    Save::current->leaf = true;
    run.Tap("Screen/Main/Play");
    ASSERT_TRUE(run.game->Await("MenuPlay", 2));
    EXPECT_TRUE(Save::current->firstPlay);
    EXPECT_TRUE(run.FileRecord().firstPlay);
}

TEST(MenuBackKey, QuitQuestionOnlyOverTheMainPanel) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Later");

    run.Tap("Screen/Main/About");
    run.game->Seconds(0.5);
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Screen/About"));
    ASSERT_FALSE(run.Shown("Screen/Main"));
    run.game->Back();
    run.game->Frames(2);
    EXPECT_FALSE(run.Shown("Screen/QuitPopup")) << "the back key does nothing on the about panel";

    run.Tap("Screen/About/Panel/Back");
    run.game->Seconds(0.5);
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Screen/Main"));
    EXPECT_FALSE(run.Shown("Screen/About"));

    run.game->Back();
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Screen/QuitPopup"));
    EXPECT_EQ(run.Label("Screen/QuitPopup/Panel/Question"), "Do you really want to leave the game?");
    EXPECT_EQ(run.Label("Screen/QuitPopup/Panel/Back"), "Back");
    EXPECT_EQ(run.Label("Screen/QuitPopup/Panel/Quit"), "Quit");
    run.game->Back();
    run.game->Frames(1);
    EXPECT_TRUE(run.Shown("Screen/QuitPopup")) << "pressing back again keeps the question open";

    run.Tap("Screen/QuitPopup/Panel/Back");
    EXPECT_FALSE(run.Shown("Screen/QuitPopup"));
    EXPECT_FALSE(run.game->app().QuitRequested());

    run.game->Back();
    run.game->Frames(1);
    run.Tap("Screen/QuitPopup/Panel/Quit");
    EXPECT_TRUE(run.game->app().QuitRequested());
}

// On the very first start the sign-in question is up: the back key's quit question must open
// above it and answer, not hide behind it.
TEST(MenuBackKey, QuitQuestionOpensAboveTheFirstPlayQuestion) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Question"));
    run.game->Back();
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Screen/QuitPopup"));
    run.Tap("Screen/QuitPopup/Panel/Back"); // fails when something is drawn over it
    EXPECT_FALSE(run.Shown("Screen/QuitPopup"));
    EXPECT_TRUE(run.Shown("Question")) << "the first question is still to be answered";
    run.Tap("Question/Later");
}

TEST(MenuWebControl, OpensTheMakersSiteAndReportsIt) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Now");
    run.game->Frames(2);
    EXPECT_EQ(run.Label("Screen/Main/Web/Text"), "Website") << "the control's own label is a text key";
    EXPECT_FALSE(run.Shown("Screen/Main/WebNote"));
    run.Tap("Screen/Main/Web");
    EXPECT_EQ(run.game->app().LastOpenedURL(), BuildConfig::Website());
    EXPECT_TRUE(run.Unlocked(AchievementIds::ACH_OPEN_WEB));
    // The browser opens outside the game: the menu says that it asked for it.
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Screen/Main/WebNote"));
    EXPECT_EQ(run.Label("Screen/Main/WebNote"), "Opening the website in your browser...");
    run.game->Seconds(3.2);
    EXPECT_FALSE(run.Shown("Screen/Main/WebNote")) << "the note goes after a few seconds";
}

// Not signed in, the achievements control offers the sign-in instead of doing nothing; once
// signed in the screen opens, and it takes the back key for itself. "Later" opens nothing.
TEST(MenuAchievementsControl, OffersSignInThenOpensTheScreenThatTakesTheBackKey) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Later");
    ASSERT_FALSE(GooglePlay::authenticate);
    run.Tap("Screen/Main/Achivments");
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Question"));
    EXPECT_EQ(run.Label("Question/Now/Text"), "Collect");
    run.Tap("Question/Now");
    run.game->Frames(2);
    ASSERT_TRUE(GooglePlay::authenticate);
    ASSERT_NE(run.game->engine.FindByName("AchievementsScreen"), nullptr)
        << "signed in, the screen the player asked for opens";
    EXPECT_EQ(run.Label("AchievementsScreen/Panel/Title"), "Achievements");
    EXPECT_EQ(run.Label("AchievementsScreen/Panel/Close"), "Close");
    run.game->Back();
    run.game->Frames(2);
    EXPECT_EQ(run.game->engine.FindByName("AchievementsScreen"), nullptr) << "the back key closes it";
    EXPECT_FALSE(run.Shown("Screen/QuitPopup")) << "and does not also reach the menu behind it";
    run.game->Back();
    run.game->Frames(1);
    EXPECT_TRUE(run.Shown("Screen/QuitPopup")) << "once it is gone the menu has the key again";
}

TEST(MenuAchievementsControl, LaterOnTheOfferOpensNothing) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Later");
    run.Tap("Screen/Main/Achivments");
    run.game->Frames(1);
    run.Tap("Question/Later");
    run.game->Frames(2);
    EXPECT_FALSE(run.Shown("Question"));
    EXPECT_EQ(run.game->engine.FindByName("AchievementsScreen"), nullptr);
    EXPECT_FALSE(GooglePlay::authenticate);
}

TEST(MenuEntry, EveryEntryResetsTheLevelSelectionPage) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    ASSERT_TRUE(run.LoadVia("MenuPlay"));
    FromRoom::fromRoom = 4;
    ASSERT_TRUE(run.LoadVia("Menu"));
    EXPECT_EQ(FromRoom::fromRoom, 1);
}

// The workshop, shop and settings screens are not in this build yet: their controls must not
// leave the player on a black screen.
TEST(MenuPlayControl, AScreenTheBuildLacksLeavesTheMenuUsable) {
    GameRun run;
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Later");
    run.game->Seconds(1);
    const std::pair<const char*, const char*> controls[] = {{"Screen/Main/Potion", "MenuPotion"},
                                                            {"Screen/Main/Shop", "MenuShop"},
                                                            {"Screen/Main/Settings", "MenuSettings"}};
    for (auto [control, scene] : controls) {
        if (run.game->engine.BuildIndexOf(scene) >= 0) continue; // that screen has landed
        SCOPED_TRACE(control);
        run.Tap(control);
        run.game->Seconds(1);
        EXPECT_EQ(run.game->engine.ActiveSceneName(), "Menu");
        EXPECT_FLOAT_EQ(run.FadeAlpha(), 0.0f);
        EXPECT_TRUE(run.Shown("Screen/Main/Play"));
    }
}

} // namespace

namespace {

// The start that finds the save file damaged says so in the menu, once; the next start (with the
// good file written over it) says nothing.
TEST(MenuDamagedSave, TheStartThatKeptADamagedFileSaysSoOnce) {
    std::vector<std::string> errors;
    auto previous = mb::SetLogSink([&](bool isError, std::string_view m) {
        if (isError) errors.emplace_back(m);
    });
    GameRun run(std::string("not a save file"));
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    ASSERT_TRUE(run.Shown("Screen/Main/WebNote"));
    EXPECT_EQ(run.Label("Screen/Main/WebNote"),
              "Your save file could not be read. It was kept aside and a new game was started.");
    EXPECT_TRUE(std::filesystem::exists(run.game->dataDir / "data.save.unreadable"));
    run.game->Seconds(8.5);
    EXPECT_FALSE(run.Shown("Screen/Main/WebNote"));
    mb::SetLogSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("the save file could not be read"), std::string::npos) << errors[0];

    GameRun next(std::nullopt);
    ASSERT_TRUE(next.ToMenu());
    next.game->Frames(1);
    EXPECT_FALSE(next.Shown("Screen/Main/WebNote"));
}

} // namespace
