// The advertising service's reward cycle against a scripted network: which event credits what,
// which message the shop shows, what a later event of the same advertisement does, two requests
// in a row, and a result that arrives when no shop is open.
#include "flow/FlowFixture.h"
#include "game/services/Ads.h"
#include "game/services/RewardedShop.h"
#include "game/state/SaveLoad.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Does nothing by itself: it counts the calls made on it and leaves the events to the test. The
// loaded flag is separate from the loaded event, so a test can raise the event while IsLoaded
// still says no.
class ScriptedAd : public RewardedAd {
public:
    void LoadAd(const AdRequest&) override { ++loads; }
    bool IsLoaded() const override { return loaded; }
    void Show() override { ++shows; }
    bool loaded = false;
    int loads = 0, shows = 0;
};

// Keeps every advertisement it hands out, in the order requested. This shared ownership keeps a
// replaced one alive, so a test can still raise its events after the service has moved on.
class ScriptedNetwork : public AdNetwork {
public:
    void Initialize(const std::string&) override {}
    std::shared_ptr<BannerAd> CreateBanner(const std::string&, AdSize, AdPosition) override {
        return nullptr;
    }
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string&) override {
        // Thrown before anything is added to ads, so a failed request leaves no advertisement
        // behind.
        if (unreachable) throw std::runtime_error("advertising: not started");
        ads.push_back(std::make_shared<ScriptedAd>());
        return ads.back();
    }
    std::vector<std::shared_ptr<ScriptedAd>> ads;
    bool unreachable = false;
};

// Writes the calls it receives into one list, which shows their order as well as their number. It
// is a component of a scene object, so changing the scene takes it away.
class RecordingShop : public mb::Behaviour, public RewardedShop {
public:
    void BuyCoinsAddSuccess() override { calls.push_back("coins"); }
    void BuyHearthsAddSuccess() override { calls.push_back("hearts"); }
    void BuyFailMessages(std::string message) override { calls.push_back(message); }
    // The answer contains the key, so a test can tell which message was looked up without
    // depending on real wording.
    std::string ShopText(std::string_view key) const override { return "text of " + std::string(key); }
    std::vector<std::string> calls;
};

class RewardCycle : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("Shop", {{"objects", nlohmann::json::array()}}));
        shop = &game.engine.CreateObject("Shop").AddComponent<RecordingShop>();
        network = std::make_shared<ScriptedNetwork>();
        Ads::SetNetwork(network);
        // The current record points into the list that SaveLoad owns, so a reward credited to it
        // is also in what gets written to disk.
        SaveLoad::AddToList(std::make_unique<Save>());
        Save::current = &SaveLoad::GetSave();
    }
    void TearDown() override { flow_test::ResetGameState(); }

    // at() throws for an advertisement that was never requested instead of reading past the end of
    // the list.
    ScriptedAd& Ad(size_t i) { return *network->ads.at(i); }
    void Raise(ScriptedAd& ad, const std::string& event) {
        // The flag is set before the event is raised because the service asks IsLoaded while
        // handling it; the other way round, nothing would be shown.
        if (event == "loaded") ad.loaded = true, ad.OnAdLoaded.Raise();
        // The same event with the flag left as it was, for a load reported by an advertisement
        // that is not ready.
        if (event == "loaded-but-not-ready") ad.OnAdLoaded.Raise();
        if (event == "reward") ad.OnUserEarnedReward.Raise();
        if (event == "closed") ad.OnAdClosed.Raise();
        if (event == "failed") ad.OnAdFailedToLoad.Raise();
    }
    void LeaveShop() {
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("Menu", {{"objects", nlohmann::json::array()}}));
        // The component went away with its scene, so the pointer is cleared to keep later code
        // from following it.
        shop = nullptr;
    }
    bool SaveFileWritten() { return std::filesystem::exists(SaveLoad::FilePath()); }

    testing_support::Harness game;
    RecordingShop* shop = nullptr;
    std::shared_ptr<ScriptedNetwork> network;
};

// The events are raised in the order listed, and calls holds everything the shop must have
// received by the end. A case is ended when its cycle has reached a reward, a close or a failure.
struct CycleCase {
    const char* name;
    const char* kind;
    std::vector<std::string> events;
    std::vector<std::string> calls;
    int shows;
    bool ended;
};
void PrintTo(const CycleCase& c, std::ostream* os) {
    *os << c.name;
}
class RewardCycleEvents : public RewardCycle, public ::testing::WithParamInterface<CycleCase> {};

// With "loaded", "reward", "closed" for Coins, the first event shows the advertisement, the second
// credits the coins and detaches all four handlers, and the third finds nobody listening. That is
// why the shop hears "coins" and no message about closing.
TEST_P(RewardCycleEvents, FirstEndingEventIsTheOnlyOneHandled) {
    const CycleCase& c = GetParam();
    Ads::LoadRewardAdd(c.kind);
    ASSERT_EQ(network->ads.size(), 1u);
    EXPECT_EQ(Ad(0).loads, 1);
    // The service must hold the very object the network returned, not merely an equal one.
    EXPECT_EQ(Ads::reward, network->ads[0]);
    EXPECT_EQ(Ads::state, c.kind);
    for (const auto& e : c.events)
        Raise(Ad(0), e);
    EXPECT_EQ(shop->calls, c.calls);
    EXPECT_EQ(Ad(0).shows, c.shows);
    EXPECT_EQ(Ad(0).OnAdClosed.Empty() && Ad(0).OnUserEarnedReward.Empty() && Ad(0).OnAdLoaded.Empty() &&
                  Ad(0).OnAdFailedToLoad.Empty(),
              c.ended)
        << "an ended cycle leaves nothing attached; a running one keeps all four";
}

// Cases with events after the ending one matter most: a reward after a close, or a load after a
// failure, must have no effect. An unknown kind still ends its cycle on the reward, but the shop
// is told nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RewardCycleEvents,
    ::testing::Values(
        CycleCase{"loaded_shows_it", "Coins", {"loaded"}, {}, 1, false},
        CycleCase{"loaded_event_without_a_loaded_ad_shows_nothing",
                  "Coins",
                  {"loaded-but-not-ready"},
                  {},
                  0,
                  false},
        CycleCase{"coins_once_and_the_later_close_is_ignored",
                  "Coins",
                  {"loaded", "reward", "closed"},
                  {"coins"},
                  1,
                  true},
        CycleCase{"heart_once_and_the_later_close_is_ignored",
                  "Hearts",
                  {"loaded", "reward", "closed"},
                  {"hearts"},
                  1,
                  true},
        CycleCase{"closed_before_the_reward_credits_nothing",
                  "Coins",
                  {"loaded", "closed", "reward"},
                  {"text of AddClose"},
                  1,
                  true},
        CycleCase{"failed_load", "Hearts", {"failed", "loaded", "reward"}, {"text of AddFail"}, 0, true},
        CycleCase{"unknown_kind_credits_nothing", "Gems", {"loaded", "reward", "closed"}, {}, 1, true}),
    [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(RewardCycle, SecondRequestReplacesTheFirstWhoseHandlersStayWithIt) {
    Ads::LoadRewardAdd("Coins");
    Ads::LoadRewardAdd("Hearts");
    ASSERT_EQ(network->ads.size(), 2u);
    EXPECT_EQ(Ads::reward, network->ads[1]);
    EXPECT_EQ(Ads::state, "Hearts");

    // The first advertisement's handler looks at the latest one, which has not loaded, so neither
    // is shown.
    Raise(Ad(0), "loaded-but-not-ready");
    EXPECT_EQ(Ad(0).shows + Ad(1).shows, 0) << "the latest advertisement has not loaded yet";
    Raise(Ad(1), "loaded");
    EXPECT_EQ(Ad(1).shows, 1);
    EXPECT_EQ(Ad(0).shows, 0) << "only the latest advertisement is ever shown";
    Raise(Ad(1), "reward");
    Raise(Ad(1), "closed");
    EXPECT_EQ(shop->calls, std::vector<std::string>{"hearts"}) << "the latest kind, once";
    // Ending a cycle detaches the handlers from the latest advertisement only, so those of the
    // replaced one remain and can still act, as the next test shows.
    EXPECT_FALSE(Ad(0).OnAdClosed.Empty()) << "the earlier advertisement keeps its handlers";
}

TEST_F(RewardCycle, EarlierAdvertisementsEventsActOnTheLatest) {
    Ads::LoadRewardAdd("Coins");
    Ads::LoadRewardAdd("Hearts");
    // Only the flag is set, without an event, so the showing below can come only from the first
    // advertisement's loaded event.
    Ad(1).loaded = true;
    Raise(Ad(0), "loaded");
    EXPECT_EQ(Ad(1).shows, 1) << "an earlier load shows the latest advertisement once it has loaded";
    // Handlers read the shared kind and the shared latest advertisement when they run, not the
    // values at the time they were attached. So the reward from the Coins request credits hearts
    // and detaches the handlers of the second advertisement, whose own reward then does nothing.
    Raise(Ad(0), "reward");
    EXPECT_EQ(shop->calls, std::vector<std::string>{"hearts"}) << "credits the kind of the latest request";
    Raise(Ad(1), "reward");
    EXPECT_EQ(shop->calls.size(), 1u) << "and ended the latest cycle";
}

TEST_F(RewardCycle, RewardAfterTheShopWasLeftIsCreditedAndWritten) {
    struct Case {
        const char* kind;
        int32_t startMoney, startHearts;
        int32_t money, hearts;
    };
    const int32_t max = std::numeric_limits<int32_t>::max();
    // A coin reward adds 20, so 7 becomes 27, and a heart reward adds 1, so 3 becomes 4. Starting
    // from max - 5, twenty more would overflow, so the money stops at max; hearts already at max
    // stay there.
    for (const Case& c : {Case{"Coins", 7, 3, 27, 3}, Case{"Hearts", 7, 3, 7, 4},
                          Case{"Coins", max - 5, 3, max, 3}, Case{"Hearts", 0, max, 0, max}}) {
        SCOPED_TRACE(std::string(c.kind) + " from " + std::to_string(c.startMoney));
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("Shop", {{"objects", nlohmann::json::array()}}));
        Save::current->money = c.startMoney;
        Save::current->hearths = c.startHearts;
        // The file of the previous round is removed so that finding one later proves this round
        // wrote it. Removing a file that does not exist is not an error.
        std::filesystem::remove(SaveLoad::FilePath());
        Ads::LoadRewardAdd(c.kind);
        LeaveShop();
        // Every round requests another advertisement and the list keeps growing, so the current
        // one is the last.
        Raise(*network->ads.back(), "loaded");
        Raise(*network->ads.back(), "reward");
        Raise(*network->ads.back(), "closed");
        EXPECT_EQ(Save::current->money, c.money);
        EXPECT_EQ(Save::current->hearths, c.hearts);
        ASSERT_TRUE(SaveFileWritten()) << "the reward is kept as a purchase would be";
        // Reading the file back shows that the amount was credited before the save was written; a
        // save made first would hold the starting values.
        auto stored = SaveLoad::ReadFile(SaveLoad::FilePath());
        ASSERT_TRUE(stored && !stored->saves.Empty());
        EXPECT_EQ(stored->saves[0].money, c.money);
        EXPECT_EQ(stored->saves[0].hearths, c.hearts);
    }
}

TEST_F(RewardCycle, ClosedOrFailedAfterTheShopWasLeftChangesNothing) {
    for (const char* ending : {"closed", "failed"}) {
        SCOPED_TRACE(ending);
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("Shop", {{"objects", nlohmann::json::array()}}));
        Save::current->money = 7;
        Ads::LoadRewardAdd("Coins");
        LeaveShop();
        Raise(*network->ads.back(), ending);
        // The reward comes after the ending event, when no handler is attached any more, so the
        // money stays at 7 and nothing is saved.
        Raise(*network->ads.back(), "reward");
        EXPECT_EQ(Save::current->money, 7);
        EXPECT_FALSE(SaveFileWritten());
    }
}

TEST_F(RewardCycle, NetworkThatCannotStartALoadEndsAsAFailedLoad) {
    network->unreachable = true;
    // The network throws while creating the advertisement, and the service must turn that into an
    // ordinary failure instead of passing it on to the shop.
    EXPECT_NO_THROW(Ads::LoadRewardAdd("Coins"));
    shop->calls.push_back("Loading"); // what the shop shows right after asking
    // The failure message waits for a frame. Told inside the call, the shop would get it first and
    // then cover it with its own loading message.
    game.Frames(1);
    EXPECT_EQ(shop->calls, (std::vector<std::string>{"Loading", "text of AddFail"}))
        << "the player is told after the loading message, not before it";
}

} // namespace
