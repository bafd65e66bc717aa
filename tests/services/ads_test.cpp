#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "flow/FlowFixture.h"
#include "game/services/Ads.h"
#include "game/services/HouseRewardedAd.h"

#include <gtest/gtest.h>

namespace {

// Ads and Save::current are reached through static members, which outlive a test, so game state is
// reset both before and after each one.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("One", {{"objects", nlohmann::json::array()}}));
    }
    void TearDown() override { flow_test::ResetGameState(); }
    // A rewarded advertisement shown as soon as it has loaded, run until it covers the screen;
    // `earned` (if given) turns true when it pays out.
    std::shared_ptr<RewardedAd> ShowRewarded(bool* earned = nullptr) {
        auto ad = Ads::Network().CreateRewarded("unit");
        // The handler captures a plain pointer because a shared one, stored inside the
        // advertisement's own event, would keep the advertisement alive for good. The caller holds
        // the returned pointer while the screen is in use.
        RewardedAd* shown = ad.get();
        ad->OnAdLoaded.Add([shown] { shown->Show(); });
        if (earned) ad->OnUserEarnedReward.Add([earned] { *earned = true; });
        ad->LoadAd(AdRequest{});
        // Loading takes about 1 s, so on return the countdown has run for roughly 0.1 s; the
        // timings in the tests below build on that.
        game.Seconds(1.1);
        return ad;
    }
    testing_support::Harness game;
};

TEST_F(AdsTest, ShowingOrHidingBeforeTheBannerExistsDoesNothing) {
    Ads::EnableBanner();
    Ads::DisableBanner();
    // "none" means that no banner was made, as distinct from "hidden" for one that exists but is
    // switched off.
    EXPECT_EQ(Ads::BannerState(), "none");
    EXPECT_EQ(game.engine.FindByName("AdBanner"), nullptr);
}

TEST_F(AdsTest, BannerAcrossTheTopSurvivesSceneChangesAsLeft) {
    Ads::Start();
    Ads::LoadBanner();
    EXPECT_EQ(Ads::BannerState(), "shown");
    mb::Object* banner = game.engine.Find("AdBanner/Banner");
    ASSERT_NE(banner, nullptr);
    // With y pointing up, a width of 960 centred on 960 spans x 480 to 1440, and a height of 150
    // under a top edge of 1080 spans y 930 to 1080.
    mb::Rect r = banner->GetComponent<mb::UIRect>()->WorldRect();
    EXPECT_FLOAT_EQ(r.Size().x, 960);
    EXPECT_FLOAT_EQ(r.Size().y, 150);
    EXPECT_FLOAT_EQ(r.Centre().x, 960);
    EXPECT_FLOAT_EQ(r.max.y, 1080) << "at the top of the screen";

    // Hidden before the scene change, so a banner that came back by itself with the new scene
    // would be noticed.
    Ads::DisableBanner();
    ASSERT_TRUE(game.engine.ActivateSceneFromJson("Two", {{"objects", nlohmann::json::array()}}));
    EXPECT_EQ(Ads::BannerState(), "hidden") << "a screen that does not touch it leaves it as it was";
    Ads::EnableBanner();
    EXPECT_EQ(Ads::BannerState(), "shown");
    EXPECT_TRUE(game.engine.Find("AdBanner")->ShownInTree());
}

// The banner comes up at start-up before the save record is read; its line then follows the
// player's language, also when the language changes while it shows.
TEST_F(AdsTest, BannerSpeaksThePlayersLanguage) {
    Ads::Start();
    Ads::LoadBanner();
    mb::Object* line = game.engine.Find("AdBanner/Banner/Label");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetComponent<mb::Text>()->text, "Mossbrew - every potion brewed by hand")
        << "no record yet";
    Save record;
    // Points at a local variable, so it has to be cleared before the test returns.
    Save::current = &record;
    const std::pair<const char*, const char*> cases[] = {{"cz", "Mossbrew - každý lektvar vařený ručně"},
                                                         {"it", "Mossbrew - ogni pozione fatta a mano"},
                                                         {"en", "Mossbrew - every potion brewed by hand"},
                                                         {"xx", "Mossbrew - every potion brewed by hand"}};
    // The label found earlier is kept throughout: its text changes in place, one frame after the
    // record's language does. The unknown language "xx" falls back to English.
    for (const auto& [lang, expected] : cases) {
        record.lang = lang;
        game.Frames(1);
        EXPECT_EQ(line->GetComponent<mb::Text>()->text, expected) << lang;
    }
    Save::current = nullptr;
}

TEST_F(AdsTest, BannerDoesNotCatchPresses) {
    Ads::Start();
    Ads::LoadBanner();
    // The point lies inside the banner, which covers y 930 to 1080 at this x, yet no press target
    // is found there.
    EXPECT_EQ(mb::UISystem::Of(game.engine).TopTargetAt({960, 1000}), nullptr);
}

TEST_F(AdsTest, FailingNetworkLeavesNoBannerShown) {
    HouseAdNetwork::SetFailing(true);
    EXPECT_THROW(Ads::Start(), std::runtime_error) << "start-up catches this";
    // Unlike Start, these calls keep the network's failure to themselves, so a caller needs no
    // handler around them.
    EXPECT_NO_THROW(Ads::LoadBanner());
    EXPECT_NE(Ads::BannerState(), "shown");
    EXPECT_NO_THROW(Ads::EnableBanner());
    EXPECT_NE(Ads::BannerState(), "shown");
}

TEST_F(AdsTest, FailingFromTheEnvironment) {
    flow_test::ScopedEnv fail("MOSSBREW_ADS_FAIL", "1");
    EXPECT_THROW(Ads::Start(), std::runtime_error);
}

// The stand-in's advertisement on its own, as a player meets it: about a second of loading, then a
// full-screen countdown of five seconds with a close control.
struct RewardedCase {
    const char* name;
    bool failing;
    double closeAfter; // seconds after it appears; < 0: never closed
    // The events expected, in exactly this order; an extra or a missing one fails the case.
    std::vector<std::string> events;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RewardedCase; failures then print the case's name instead of raw bytes.
void PrintTo(const RewardedCase& c, std::ostream* os) {
    *os << c.name;
}
class RewardedStandIn : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

// The load ends between the checks at 0.8 s and 1.2 s. Closing 2 s later leaves the five-second
// countdown unfinished, so no reward comes; closing 5.2 s later is after its end. The case left
// open runs 6 s more, long enough for the reward, and must not report a close.
TEST_P(RewardedStandIn, RaisesItsEventsOnTheMainThread) {
    const RewardedCase& c = GetParam();
    HouseAdNetwork::SetFailing(c.failing);
    auto ad = Ads::Network().CreateRewarded("unit");
    std::vector<std::string> seen;
    ad->OnAdLoaded.Add([&] {
        seen.push_back("loaded");
        ad->Show();
    });
    ad->OnAdFailedToLoad.Add([&] { seen.push_back("failed"); });
    ad->OnUserEarnedReward.Add([&] { seen.push_back("reward"); });
    ad->OnAdClosed.Add([&] { seen.push_back("closed"); });
    ad->LoadAd(AdRequest{});
    EXPECT_TRUE(seen.empty()) << "nothing is raised inside the call";
    game.Seconds(0.8);
    EXPECT_TRUE(seen.empty()) << "a load takes about a second";
    EXPECT_EQ(game.Find("RewardedAd"), nullptr);
    game.Seconds(0.4);
    if (!c.failing) {
        ASSERT_NE(game.Find("RewardedAd/Panel/Close"), nullptr) << "shown once loaded";
        EXPECT_TRUE(ad->IsLoaded());
    }
    if (c.closeAfter >= 0) {
        game.Seconds(c.closeAfter);
        std::string error;
        EXPECT_TRUE(game.Tap("RewardedAd/Panel/Close", &error)) << error;
    }
    game.Seconds(c.closeAfter >= 0 ? 1 : 6);
    EXPECT_EQ(seen, c.events);
    if (c.closeAfter >= 0) {
        EXPECT_EQ(game.Find("RewardedAd"), nullptr) << "closing takes the screen away";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedStandIn,
    ::testing::Values(RewardedCase{"watched_then_closed", false, 5.2, {"loaded", "reward", "closed"}},
                      RewardedCase{"watched_left_open", false, -1, {"loaded", "reward"}},
                      RewardedCase{"closed_early", false, 2, {"loaded", "closed"}},
                      RewardedCase{"fails_to_load", true, -1, {"failed"}}),
    [](const ::testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST_F(AdsTest, RewardedScreenCoversEverythingAndCountsDownInUnscaledTime) {
    Ads::Start();
    Ads::LoadBanner();
    bool earned = false;
    auto ad = ShowRewarded(&earned);
    ASSERT_NE(game.Find("RewardedAd"), nullptr);

    auto& ui = mb::UISystem::Of(game.engine);
    // The first point lies on the banner, the others at the centre and near a corner.
    for (mb::Vec2 p : {mb::Vec2{960, 1000}, mb::Vec2{960, 540}, mb::Vec2{100, 100}}) {
        mb::Object* top = ui.TopTargetAt(p);
        ASSERT_NE(top, nullptr);
        // rfind with position 0 matches only at the start, so this asks whether the path begins
        // with "RewardedAd".
        EXPECT_EQ(top->Path().rfind("RewardedAd", 0), 0u) << "the advertisement takes presses at every point";
    }
    std::vector<mb::Object*> order = ui.DrawOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.back()->Path().rfind("RewardedAd", 0), 0u) << "drawn over the banner";

    auto countdown = [&] {
        return game.Find("RewardedAd/Panel/Countdown/Text")->GetComponent<mb::Text>()->text;
    };
    // The number is rounded up: about 0.1 s in, 4.9 s remain and it reads 5; after 2.6 s, 2.4 s
    // remain and it reads 3; after 5.2 s the reward has been paid. The time scale is 0 under the
    // advertisement, so a countdown in game time would stay at 5.
    EXPECT_EQ(countdown(), "5");
    game.Seconds(2.5);
    EXPECT_EQ(countdown(), "3");
    EXPECT_FALSE(earned);
    game.Seconds(2.6);
    EXPECT_TRUE(earned) << "the countdown reached zero";
    EXPECT_NE(countdown(), "0");
    EXPECT_NE(game.Find("RewardedAd"), nullptr) << "it stays until the player closes it";
}

TEST_F(AdsTest, GameStandsStillUnderTheAdvertisementAndRunsOnAfterIt) {
    struct Case {
        double before;
        double setBeneath; // what a screen opened under it asks for; < 0: nothing
        double after;
    };
    // A running game runs on afterwards and a paused one stays paused. In the third case something
    // beneath asks for 1 while the advertisement is up: the scale is held at 0, but closing hands
    // back the 1 and not the 0 from before.
    for (const Case& c : {Case{1, -1, 1}, Case{0, -1, 0}, Case{0, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.setBeneath));
        game.engine.time.timeScale = c.before;
        auto ad = ShowRewarded();
        ASSERT_NE(game.Find("RewardedAd"), nullptr);
        EXPECT_EQ(game.engine.time.timeScale, 0);
        double gameTime = game.engine.time.time;
        if (c.setBeneath >= 0) game.engine.time.timeScale = c.setBeneath;
        game.Seconds(1);
        EXPECT_EQ(game.engine.time.timeScale, 0);
        EXPECT_NEAR(game.engine.time.time, gameTime, 0.05) << "no game time passes under it";
        std::string error;
        ASSERT_TRUE(game.Tap("RewardedAd/Panel/Close", &error)) << error;
        game.Frames(1);
        EXPECT_EQ(game.engine.time.timeScale, c.after);
    }
}

TEST_F(AdsTest, RewardedScreenSurvivesASceneChange) {
    bool earned = false;
    auto ad = ShowRewarded(&earned);
    ASSERT_TRUE(game.engine.ActivateSceneFromJson("Two", {{"objects", nlohmann::json::array()}}));
    ASSERT_NE(game.Find("RewardedAd/Panel/Close"), nullptr);
    // With the 0.1 s or so counted before the scene change, this passes the five seconds.
    game.Seconds(5.1);
    EXPECT_TRUE(earned);
}

TEST(AdEventTest, HandlersRemovedWhileRaisingAreNotCalled) {
    AdEvent event;
    int calls = 0;
    AdEvent::Token second = 0;
    // `second` is captured by reference because its token is known only after the next Add. The
    // first handler removes the second in the middle of the raise; had the second still run, the
    // count would be 101.
    event.Add([&] {
        ++calls;
        event.Remove(second);
    });
    second = event.Add([&] { calls += 100; });
    event.Raise();
    EXPECT_EQ(calls, 1);
}

} // namespace
