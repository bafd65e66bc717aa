// The two video scenes as shipped: what plays, what is reported, and where they lead.
#include "menu_run.h"

#include "game/services/AchievementIds.h"

namespace {

using menu_test::GameRun;

// From the menu, signed in, as the settings' replay control would open the intro.
void SignedInAtMenu(GameRun& run) {
    ASSERT_TRUE(run.ToMenu());
    run.game->Frames(1);
    run.Tap("Question/Now");
    run.game->Frames(2);
    ASSERT_TRUE(GooglePlay::authenticate);
}

// Each case gets a fresh run, so an achievement unlocked in one cannot satisfy or break the other.
// With firstPlay true the scene must report ACH_INTRO_VIDEO, with false introVideoReplay, and
// never both.
TEST(IntroVideo, ReportsByFirstPlayAndSkipsToLevelSelection) {
    struct Case {
        bool firstPlay;
        std::string reported, notReported;
    };
    const Case cases[] = {{true, AchievementIds::ACH_INTRO_VIDEO, AchievementIds::introVideoReplay},
                          {false, AchievementIds::introVideoReplay, AchievementIds::ACH_INTRO_VIDEO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPlay ? "replay before the first Play" : "after the first Play");
        GameRun run;
        SignedInAtMenu(run);
        ASSERT_EQ(run.Music(), "MainMenuMusic");
        // Set before the scene is opened, because the report is already checked right after
        // loading.
        Save::current->firstPlay = c.firstPlay;
        ASSERT_TRUE(run.LoadVia("Video"));

        EXPECT_EQ(run.Music(), "") << "the video plays without music";
        EXPECT_EQ(Ads::BannerState(), "hidden");
        EXPECT_TRUE(run.Unlocked(c.reported));
        EXPECT_FALSE(run.Unlocked(c.notReported));

        run.game->Frames(5);
        run.Tap("Canvas/Skip");
        // Checked before waiting for MenuPlay, so the banner and music must come back from the
        // skip itself and not from the next scene.
        EXPECT_EQ(Ads::BannerState(), "shown") << "the video itself brings the banner back";
        EXPECT_EQ(run.Music(), "MainMenuMusic");
        run.Tap("Canvas/Skip"); // a second skip while leaving changes nothing
        ASSERT_TRUE(run.game->Await("MenuPlay", 2));
        EXPECT_EQ(run.Music(), "MainMenuMusic");
        EXPECT_EQ(Ads::BannerState(), "shown");
    }
}

// The wait is given 120 here, against 2 after a skip, to leave room for the whole playback.
TEST(EndingVideo, PlaysToItsEndAndReturnsToTheMainPanel) {
    GameRun run;
    SignedInAtMenu(run);
    ASSERT_TRUE(run.LoadVia("EndVideo"));
    EXPECT_TRUE(run.Unlocked(AchievementIds::ACH_END_VIDEO));
    EXPECT_EQ(Ads::BannerState(), "hidden");
    EXPECT_EQ(run.Music(), "");

    // No tap: the end of playback alone leaves the scene.
    ASSERT_TRUE(run.game->Await("Menu", 120));
    run.game->Frames(1);
    EXPECT_TRUE(run.Shown("Screen/Main"));
    EXPECT_FALSE(run.Shown("Screen/About"));
    EXPECT_EQ(run.Music(), "MainMenuMusic");
    EXPECT_EQ(Ads::BannerState(), "shown");
}

// Covers both ways out of the intro and the natural end of the ending video.
TEST(VideoScenes, WithMusicOffNoMusicWhenTheyEnd) {
    struct Case {
        const char* scene;
        const char* next;
        bool skip; // else wait for the end of playback
    };
    const Case cases[] = {
        {"Video", "MenuPlay", true}, {"Video", "MenuPlay", false}, {"EndVideo", "Menu", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.skip ? " skipped" : " played to its end"));
        GameRun run;
        run.game->Frames(1);
        ASSERT_NE(Save::current, nullptr);
        // Turned off before the menu opens, so the menu is silent too; the check before loading
        // the video confirms it. Otherwise music already playing could be mistaken for music the
        // video started.
        Save::current->music = false;
        ASSERT_TRUE(run.ToMenu());
        ASSERT_EQ(run.Music(), "");
        ASSERT_TRUE(run.LoadVia(c.scene));
        if (c.skip) run.Tap("Canvas/Skip");
        ASSERT_TRUE(run.game->Await(c.next, 120));
        // Two more frames give the next scene a chance to start music late, which an immediate
        // check would miss.
        run.game->Frames(2);
        EXPECT_EQ(run.Music(), "");
    }
}

} // namespace
