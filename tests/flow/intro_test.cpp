/*
 * Runs the real start-up scene headless against a temporary asset folder and checks what it leaves
 * in memory, on disk and on screen until the menu takes over. SetUp clears the game's static
 * state; a case then either starts straight away or first puts a prepared save file in the data
 * directory. The expectations compare Save::current, the record the running game holds, with the
 * record read back from data.save. Later cases step frames until the small marker menu becomes
 * active.
 */
#include "FlowFixture.h"
#include "engine/ui/Image.h"
#include "game/flow/Intro.h"
#include "game/flow/LoadingSceneScript.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The real start-up scene, followed by a tiny main menu of the test's own.
class IntroTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        assets.IntroThenMarkerMenu();
    }
    void Start() {
        // Assignment alone would build the new harness while the old one still lives, so the old
        // one is destroyed first.
        game.reset();
        game = std::make_unique<testing_support::Harness>(assets.root.string());
        SaveLoad::SetDataDirectory(game->dataDir);
        ASSERT_TRUE(game->engine.LoadSceneNow("Intro"));
    }
    // Makes save-file bytes by running the game's own saving code in a throwaway directory. The
    // bytes stay in storedBytes, but the data directory then points at a removed folder, so
    // StartWithFile has to follow and set it again.
    void WriteStored(const Save& record) {
        auto dir = testing_support::MakeTempDir("stored");
        SaveLoad::SetDataDirectory(dir);
        SaveLoad::save = std::make_unique<GameSave>();
        SaveLoad::AddToList(std::make_unique<Save>(record));
        SaveLoad::SaveGame();
        storedBytes = Bytes(dir / "data.save");
        std::filesystem::remove_all(dir);
        SaveLoad::save = std::make_unique<GameSave>();
        Save::current = nullptr;
    }
    // Starts with `bytes` as the data directory's save file.
    void StartWithFile(const std::string& bytes) {
        game.reset();
        // SetUp runs once per case, but a case may start the game several times, so the static
        // state is cleared here too.
        flow_test::ResetGameState();
        game = std::make_unique<testing_support::Harness>(assets.root.string());
        // Written after the harness has made its data directory and before the scene loads. The
        // temporary stream closes at the end of this statement, so the whole file is on disk by
        // then.
        std::ofstream(game->dataDir / "data.save", std::ios::binary) << bytes;
        SaveLoad::SetDataDirectory(game->dataDir);
        ASSERT_TRUE(game->engine.LoadSceneNow("Intro"));
    }
    // Reads the disk, not memory, and needs a readable file with at least one record. The record
    // is returned by value because the container ends with this call.
    Save FileRecord() {
        auto container = SaveLoad::ReadFile(game->dataDir / "data.save");
        return container->saves[0];
    }

    // Members are destroyed in reverse order, so the harness goes first, while the asset folder
    // and the environment it ran with are still in place.
    flow_test::TempAssets assets;
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both are unset to let a case choose the
    // language through LANG alone.
    flow_test::ScopedEnv noLcAll{"LC_ALL", nullptr};
    flow_test::ScopedEnv noLcMessages{"LC_MESSAGES", nullptr};
    flow_test::ScopedEnv noStats{"MOSSBREW_STATS_BASE_URL", ""};
    std::unique_ptr<testing_support::Harness> game;
    std::string storedBytes;
};

struct LocaleCase {
    const char* locale;
    const char* lang;
};
// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the one from IntroTest.
class IntroLocale : public IntroTest, public ::testing::WithParamInterface<LocaleCase> {};

TEST_P(IntroLocale, FirstRunTakesTheDeviceLanguageInMemoryOnly) {
    flow_test::ScopedEnv lang("LANG", GetParam().locale);
    Start();
    ASSERT_NE(Save::current, nullptr);
    EXPECT_EQ(Save::current->lang, GetParam().lang);
    ASSERT_TRUE(std::filesystem::exists(game->dataDir / "data.save")) << "start-up writes the file at once";
    EXPECT_EQ(FileRecord().lang, "en") << "the file keeps the language until the main menu writes it";
    EXPECT_TRUE(FileRecord().firstPlay);
    // The reset put 1 here, so the -1 comes from start-up.
    EXPECT_EQ(FromRoom::fromRoom, -1);
}

// Czech and Italian have texts of their own, under the game's codes "cz" and "it"; German and the
// plain "C" locale fall back to "en".
INSTANTIATE_TEST_SUITE_P(Locales, IntroLocale,
                         ::testing::Values(LocaleCase{"cs_CZ.UTF-8", "cz"}, LocaleCase{"it_IT.UTF-8", "it"},
                                           LocaleCase{"de_DE.UTF-8", "en"}, LocaleCase{"en_GB.UTF-8", "en"},
                                           LocaleCase{"C", "en"}));

TEST_F(IntroTest, StoredFrameRateAppliesBeforeTheFirstFrame) {
    Save stored;
    stored.framerate = 60;
    WriteStored(stored);
    StartWithFile(storedBytes);
    EXPECT_EQ(game->app().TargetFrameRate(), 60);
    // No frame has run yet, so loading the scene alone must have applied the stored rate.
    EXPECT_EQ(game->engine.time.frameCount, 0);
}

TEST_F(IntroTest, LanguageFollowsTheDeviceOnlyWhileFirstPlay) {
    flow_test::ScopedEnv lang("LANG", "cs_CZ.UTF-8");
    Save chosen;
    chosen.lang = "it";
    chosen.firstPlay = true;
    WriteStored(chosen);
    StartWithFile(storedBytes);
    EXPECT_EQ(Save::current->lang, "cz") << "first play: the device replaces the chosen language";

    // LANG stays Czech and the stored language Italian; only firstPlay differs from the first
    // start, so it alone turns "cz" into "it".
    chosen.firstPlay = false;
    WriteStored(chosen);
    StartWithFile(storedBytes);
    EXPECT_EQ(Save::current->lang, "it") << "after the first play the stored language stays";
}

TEST_F(IntroTest, DamagedFileIsKeptAsideAndReplaced) {
    const std::string garbage = "this is not a save file \x01\x02\x03";
    StartWithFile(garbage);
    ASSERT_NE(Save::current, nullptr);
    EXPECT_EQ(*Save::current, Save()) << "a new record";
    EXPECT_EQ(Bytes(game->dataDir / "data.save.unreadable"), garbage);
    EXPECT_EQ(FileRecord(), Save());
}

TEST_F(IntroTest, StoredProgressIsKept) {
    Save stored;
    stored.money = 123;
    stored.leaf = true;
    stored.firstPlay = false;
    WriteStored(stored);
    StartWithFile(storedBytes);
    EXPECT_EQ(Save::current->money, 123);
    EXPECT_TRUE(Save::current->leaf);
    // Read from disk again, so a rewrite during start-up that lost the progress would show here.
    EXPECT_EQ(FileRecord().money, 123);
}

TEST_F(IntroTest, MenuActivatesOnlyAfterTheLogoSequence) {
    Start();
    mb::Image* logo = game->Find("Logo/Image")->GetComponent<mb::Image>();
    ASSERT_NE(logo, nullptr);
    auto* loader = game->engine.FindObjectOfType<LoadingSceneScript>();
    ASSERT_NE(loader, nullptr);
    EXPECT_FALSE(loader->IsLoadingSomething()) << "\"Menu\" is requested at once";

    double activatedAt = -1;
    float alphaAtOne = -1, alphaAtThree = -1, alphaAtFourAndHalf = -1;
    for (int frame = 0; frame < 30 * 8 && activatedAt < 0; ++frame) {
        game->Frames(1);
        double t = game->engine.time.time;
        // Checked before the alpha reads: the logo belongs to the start-up scene, so its pointer
        // must not be used once the menu is active.
        if (game->engine.ActiveSceneName() == "Menu") {
            activatedAt = t;
            break;
        }
        // 0.017 is just over half a frame at 30 frames per second (0.0167 s), so some frame lands
        // in the window wherever the frame times fall.
        if (std::abs(t - 1.0) < 0.017) alphaAtOne = logo->DrawAlpha();
        if (std::abs(t - 3.0) < 0.017) alphaAtThree = logo->DrawAlpha();
        if (std::abs(t - 4.5) < 0.017) alphaAtFourAndHalf = logo->DrawAlpha();
        if (frame == 0) {
            EXPECT_LT(logo->DrawAlpha(), 0.01f) << "the logo starts invisible";
        }
    }
    ASSERT_GT(activatedAt, 0) << "the main menu never became active";
    // The logo lasts 4.6 s. The menu may come no earlier, apart from rounding in the summed frame
    // times, and at most two frames later, about 4.667 s.
    EXPECT_GE(activatedAt, 4.6 - 1e-6);
    EXPECT_LE(activatedAt, 4.6 + 2.0 / 30);
    EXPECT_FLOAT_EQ(alphaAtOne, 1.0f);
    EXPECT_FLOAT_EQ(alphaAtThree, 1.0f);
    EXPECT_LT(alphaAtFourAndHalf, 0.2f);
    EXPECT_NE(game->Find("MenuMarker"), nullptr);
}

TEST_F(IntroTest, MusicManagerSurvivesIntoTheMenu) {
    Start();
    ASSERT_TRUE(game->Await("Menu", 6));
    mb::Object* holder = game->engine.FindByName("MusicManager");
    ASSERT_NE(holder, nullptr);
    // Belonging to the kept objects instead of a scene is what carries the music past the change
    // of scene.
    EXPECT_EQ(holder->GetScene(), &game->engine.KeptObjects());
    EXPECT_NE(holder->FindChild("Effect3"), nullptr);
    EXPECT_EQ(game->Find("Intro"), nullptr) << "the start-up scene itself is gone";
}

TEST_F(IntroTest, StartUpWithoutAMenuSceneStaysOnTheLogo) {
    // Replaces the list SetUp wrote, before the game starts. Menu.json is still in the folder, but
    // the build no longer lists it.
    assets.Write("scenes/build.json", R"({"scenes": ["Intro"]})");
    Start();
    game->Seconds(6);
    EXPECT_EQ(game->engine.ActiveSceneName(), "Intro");
}

TEST_F(IntroTest, FailingAdvertisingDoesNotStopStartUp) {
    // Set before Start because the banner's state is already settled when the scene has loaded.
    // The next case's reset clears it.
    HouseAdNetwork::SetFailing(true);
    Start();
    EXPECT_EQ(Ads::BannerState(), "none") << "a failed start skips the banner";
    ASSERT_NE(Save::current, nullptr);
    EXPECT_TRUE(std::filesystem::exists(game->dataDir / "data.save"));
    EXPECT_TRUE(game->Await("Menu", 6));
}

TEST_F(IntroTest, BannerIsShownAfterStartUpAndKeptIntoTheMenu) {
    Start();
    EXPECT_EQ(Ads::BannerState(), "shown");
    ASSERT_TRUE(game->Await("Menu", 6));
    EXPECT_EQ(Ads::BannerState(), "shown");
    EXPECT_NE(game->engine.FindByName("AdBanner"), nullptr);
}

} // namespace
