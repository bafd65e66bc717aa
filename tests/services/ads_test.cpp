#include "engine/ui/UIRect.h"
#include "flow/FlowFixture.h"
#include "game/services/Ads.h"
#include "game/services/HouseRewardedAd.h"

#include <gtest/gtest.h>

namespace {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("One", {{"objects", nlohmann::json::array()}}));
    }
    void TearDown() override { flow_test::ResetGameState(); }
    testing_support::Harness game;
};

TEST_F(AdsTest, ShowingOrHidingBeforeTheBannerExistsDoesNothing) {
    Ads::EnableBanner();
    Ads::DisableBanner();
    EXPECT_EQ(Ads::BannerState(), "none");
    EXPECT_EQ(game.engine.FindByName("AdBanner"), nullptr);
}

TEST_F(AdsTest, BannerAcrossTheTopSurvivesSceneChangesAsLeft) {
    Ads::Start();
    Ads::LoadBanner();
    EXPECT_EQ(Ads::BannerState(), "shown");
    mb::Object* banner = game.engine.Find("AdBanner/Banner");
    ASSERT_NE(banner, nullptr);
    mb::Rect r = banner->GetComponent<mb::UIRect>()->WorldRect();
    EXPECT_FLOAT_EQ(r.Size().x, 960);
    EXPECT_FLOAT_EQ(r.Size().y, 150);
    EXPECT_FLOAT_EQ(r.Centre().x, 960);
    EXPECT_FLOAT_EQ(r.max.y, 1080) << "at the top of the screen";

    Ads::DisableBanner();
    ASSERT_TRUE(game.engine.ActivateSceneFromJson("Two", {{"objects", nlohmann::json::array()}}));
    EXPECT_EQ(Ads::BannerState(), "hidden") << "a screen that does not touch it leaves it as it was";
    Ads::EnableBanner();
    EXPECT_EQ(Ads::BannerState(), "shown");
    EXPECT_TRUE(game.engine.Find("AdBanner")->ShownInTree());
}

TEST_F(AdsTest, BannerDoesNotCatchPresses) {
    Ads::Start();
    Ads::LoadBanner();
    EXPECT_EQ(mb::UISystem::Of(game.engine).TopTargetAt({960, 1000}), nullptr);
}

TEST_F(AdsTest, FailingNetworkLeavesNoBannerShown) {
    HouseAdNetwork::SetFailing(true);
    EXPECT_THROW(Ads::Start(), std::runtime_error) << "start-up catches this";
    EXPECT_NO_THROW(Ads::LoadBanner());
    EXPECT_NE(Ads::BannerState(), "shown");
    EXPECT_NO_THROW(Ads::EnableBanner());
    EXPECT_NE(Ads::BannerState(), "shown");
}

TEST_F(AdsTest, FailingFromTheEnvironment) {
    flow_test::ScopedEnv fail("MOSSBREW_ADS_FAIL", "1");
    EXPECT_THROW(Ads::Start(), std::runtime_error);
}

struct RewardedCase {
    const char* name;
    bool failing;
    HouseRewardedAd::Outcome outcome;
    std::vector<std::string> events;
};
class RewardedStandIn : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedStandIn, RaisesItsEventsOnTheMainThread) {
    const RewardedCase& c = GetParam();
    HouseAdNetwork::SetFailing(c.failing);
    HouseRewardedAd::SetOutcome(c.outcome);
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
    game.Frames(3);
    EXPECT_EQ(seen, c.events);
    HouseRewardedAd::SetOutcome(HouseRewardedAd::Outcome::Rewarded);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, RewardedStandIn,
    ::testing::Values(
        RewardedCase{"watched", false, HouseRewardedAd::Outcome::Rewarded, {"loaded", "reward", "closed"}},
        RewardedCase{"closed_early", false, HouseRewardedAd::Outcome::ClosedEarly, {"loaded", "closed"}},
        RewardedCase{"fails_to_load", true, HouseRewardedAd::Outcome::Rewarded, {"failed"}}),
    [](const ::testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST(AdEventTest, HandlersRemovedWhileRaisingAreNotCalled) {
    AdEvent event;
    int calls = 0;
    AdEvent::Token second = 0;
    event.Add([&] {
        ++calls;
        event.Remove(second);
    });
    second = event.Add([&] { calls += 100; });
    event.Raise();
    EXPECT_EQ(calls, 1);
}

} // namespace
