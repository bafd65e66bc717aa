// The shop on its shipped scene: what it shows when it opens, every purchase with its price, its
// message and its save, the mana achievement, Continue by its table, back, and the rewarded
// advertisements played by the stand-in network to their end. The menu, the workshop and the
// levels are stand-in scenes, so a load shows as the scene that became active.
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/menus/MenuShop.h"
#include "game/services/AchievementIds.h"
#include "game/services/HouseRewardedAd.h"
#include "game/services/RewardedAdScreen.h"
#include "menus/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The counters are 32-bit integers. The cases that start at or near this value test gains that
// would pass the top of that range, or just reach it.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using menus_test::kSlotFlags;

class Shop : public menus_test::ScreenFixture {
protected:
    void SetUp() override {
        CopyShipped("MenuShop", "menuShop");
        WriteBuild({"MenuShop"}, menus_test::WithLevels({"Menu", "MenuPotion"}));
        Boot();
        Ads::Start();
        Ads::LoadBanner();
    }

    void Open() { Load("MenuShop"); }
    Save& save() { return *Save::current; }
    // The placeholder for a hidden popup keeps a test from passing on text left in a popup that is
    // not showing.
    std::string Message() {
        return Shown("Canvas/Page1/Popup") ? Label("Canvas/Page1/Popup/Text") : "<no popup>";
    }
    std::string Text(const char* key) { return TextManager::GetText(key); }
    // A test begins with no save file, so its existence means that something has been written
    // since. It cannot tell a second write from the first.
    bool FileWritten() { return std::filesystem::exists(SaveLoad::FilePath()); }
    std::unique_ptr<GameSave> Stored() { return SaveLoad::ReadFile(SaveLoad::FilePath()); }
    // Reads what the screen shows, in the order coins, mana, hearts, special coins; the
    // advertisement tests use positions 0 and 2.
    std::vector<std::string> Counters() {
        return {Label("Canvas/Page1/Counter/Coins/Value"), Label("Canvas/Page1/Counter/Mana/Value"),
                Label("Canvas/Page1/Counter/Hearts/Value"), Label("Canvas/Page1/Counter/SpecialCoins/Value")};
    }
    MenuShop& Screen() { return *game->engine.FindObjectOfType<MenuShop>(); }
    // Reads the reports of the local client; with another kind of client the cast gives null and
    // the list is empty. The list is returned as a copy, so one taken earlier does not grow with
    // later reports.
    std::vector<LocalGameServices::Report> Reports() {
        auto* local = dynamic_cast<LocalGameServices*>(&GooglePlay::Client());
        return local ? local->Reports() : std::vector<LocalGameServices::Report>{};
    }
};

TEST_F(Shop, OpensWithBannerCountersLabelsAndAFadeIn) {
    Ads::DisableBanner(); // as a level leaves it
    // Four different values, so a counter bound to the wrong field shows up.
    save().money = 123;
    save().mana = 7;
    save().hearths = 4;
    save().extracoins = 3;
    Open();
    EXPECT_EQ(Ads::BannerState(), "shown");
    EXPECT_EQ(Counters(), (std::vector<std::string>{"123", "7", "4", "3"}));
    EXPECT_FALSE(Shown("Canvas/ButtonLeft"));
    EXPECT_FALSE(Shown("Canvas/ButtonRight"));
    EXPECT_FALSE(Shown("Canvas/Page1/Popup"));
    const std::pair<const char*, const char*> labels[] = {{"Heading", "Shop"},
                                                          {"Mana", "Mana"},
                                                          {"Money", "Coins"},
                                                          {"Money/Money", "Watch ad"},
                                                          {"Immortality", "Immortality"},
                                                          {"Hearts", "Hearts"},
                                                          {"Continue/Text", "Continue"}};
    for (const auto& [path, text] : labels)
        EXPECT_EQ(Label(std::string("Canvas/Page1/") + path), text) << path;
    auto* fade = game->Find("Canvas/Fade")->GetComponent<mb::Image>();
    EXPECT_TRUE(fade->Fading());
    game->Seconds(0.6);
    EXPECT_FLOAT_EQ(fade->DrawAlpha(), 0);
    EXPECT_FALSE(FileWritten()) << "opening the shop writes nothing";
}

TEST_F(Shop, LabelsComeFromThePlayersLanguage) {
    save().lang = "cz";
    Open();
    EXPECT_EQ(Label("Canvas/Page1/Heading"), "Obchod");
    EXPECT_EQ(Label("Canvas/Page1/Continue/Text"), "Pokračovat");
    EXPECT_EQ(Label("Canvas/Page1/Hearts/Watch"), "Přehrát reklamu");
    EXPECT_EQ(Label("Canvas/Page1/Back"), "Zpět");
}

// One purchase: the four counters before and after it, the text key of the expected message, and
// whether the save file appears. A refused purchase has equal counters on both sides and writes
// nothing.
struct PurchaseCase {
    const char* name;
    const char* control;
    int32_t money, mana, hearths, extracoins;
    const char* message;
    int32_t moneyAfter, manaAfter, hearthsAfter, extracoinsAfter;
    bool written;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes. The overloads for the other two case types serve the same end.
void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}
class Purchases : public Shop, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchases, ChangeSaveAndShowTheirMessage) {
    const PurchaseCase& c = GetParam();
    save().money = c.money;
    save().mana = c.mana;
    save().hearths = c.hearths;
    save().extracoins = c.extracoins;
    Open();
    Tap(std::string("Canvas/Page1/") + c.control);
    EXPECT_EQ(Message(), Text(c.message));
    EXPECT_EQ(save().money, c.moneyAfter);
    EXPECT_EQ(save().mana, c.manaAfter);
    EXPECT_EQ(save().hearths, c.hearthsAfter);
    EXPECT_EQ(save().extracoins, c.extracoinsAfter);
    EXPECT_EQ(Counters(),
              (std::vector<std::string>{std::to_string(c.moneyAfter), std::to_string(c.manaAfter),
                                        std::to_string(c.hearthsAfter), std::to_string(c.extracoinsAfter)}));
    ASSERT_EQ(FileWritten(), c.written);
    if (c.written) {
        auto stored = Stored();
        ASSERT_TRUE(stored && !stored->saves.Empty());
        EXPECT_EQ(stored->saves[0].money, c.moneyAfter);
        EXPECT_EQ(stored->saves[0].mana, c.manaAfter);
        EXPECT_EQ(stored->saves[0].hearths, c.hearthsAfter);
        EXPECT_EQ(stored->saves[0].extracoins, c.extracoinsAfter);
    }
}

// Mana costs 10 coins and adds 5, a heart costs 50 and adds 1, and immortality takes 5 special
// coins and adds 100 hearts, so 3 becomes 103. From kMax - 2 a gain of 5 mana would pass the limit
// and is refused with the coins kept, while kMax - 5 lands exactly on kMax and sells. With 9 coins
// and mana at kMax the message is NotEnoughMoney, so missing coins take precedence over a full
// counter.
INSTANTIATE_TEST_SUITE_P(
    Prices, Purchases,
    ::testing::Values(
        PurchaseCase{"mana_9_coins", "Mana/Buy", 9, 4, 3, 0, "NotEnoughMoney", 9, 4, 3, 0, false},
        PurchaseCase{"mana_10_coins", "Mana/Buy", 10, 4, 3, 0, "BuyMana", 0, 9, 3, 0, true},
        PurchaseCase{"mana_negative_coins", "Mana/Buy", -40, 4, 3, 0, "NotEnoughMoney", -40, 4, 3, 0, false},
        PurchaseCase{"heart_49_coins", "Hearts/Buy", 49, 4, 3, 0, "NotEnoughMoney", 49, 4, 3, 0, false},
        PurchaseCase{"heart_50_coins", "Hearts/Buy", 50, 4, 3, 0, "BuyHearts", 0, 4, 4, 0, true},
        PurchaseCase{"immortality_4_special", "Immortality/Buy", 0, 4, 3, 4, "NotEnoughtSpecialCoins", 0, 4,
                     3, 4, false},
        PurchaseCase{"immortality_6_special", "Immortality/Buy", 0, 4, 3, 6, "NotEnoughtSpecialCoins", 0, 4,
                     3, 6, false},
        PurchaseCase{"immortality_5_special", "Immortality/Buy", 0, 4, 3, 5, "ImmortalityBuy", 0, 4, 103, 0,
                     true},
        // A counter that cannot take the whole gain refuses the purchase before anything is
        // paid, and says so; one that takes it exactly still sells.
        PurchaseCase{"mana_refused_at_the_largest_count", "Mana/Buy", 10, kMax - 2, 3, 0, "FullMana", 10,
                     kMax - 2, 3, 0, false},
        PurchaseCase{"mana_up_to_the_largest_count", "Mana/Buy", 10, kMax - 5, 3, 0, "BuyMana", 0, kMax, 3, 0,
                     true},
        PurchaseCase{"heart_refused_at_the_largest_count", "Hearts/Buy", 50, 4, kMax, 0, "FullHearts", 50, 4,
                     kMax, 0, false},
        PurchaseCase{"mana_without_the_coins_at_the_largest_count", "Mana/Buy", 9, kMax, 3, 0,
                     "NotEnoughMoney", 9, kMax, 3, 0, false},
        PurchaseCase{"immortality_refused_at_the_largest_count", "Immortality/Buy", 0, 4, kMax - 50, 5,
                     "FullHearts", 0, 4, kMax - 50, 5, false},
        PurchaseCase{"immortality_up_to_the_largest_count", "Immortality/Buy", 0, 4, kMax - 100, 5,
                     "ImmortalityBuy", 0, 4, kMax, 0, true}),
    [](const ::testing::TestParamInfo<PurchaseCase>& info) { return std::string(info.param.name); });

TEST_F(Shop, ManaAchievementAdvancesAtItsThresholdsOnly) {
    GooglePlay::authenticate = true;
    // Pays for 61 purchases at 10 coins, one more than the last threshold needs, and leaves 0 at
    // the end.
    save().money = 61 * 10;
    Open();
    std::vector<int> stepsAfterPurchase;
    for (int purchase = 1; purchase <= 61; ++purchase) {
        size_t before = Reports().size();
        Tap("Canvas/Page1/Mana/Buy");
        auto reports = Reports();
        for (size_t i = before; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].kind, "increment");
            EXPECT_EQ(reports[i].id, AchievementIds::ACH_BUY_MANA);
            // Packs both facts into one number, so a single list comparison checks them: 6030 is
            // the sixth purchase, with 30 mana bought so far, reporting 30 steps. The thresholds
            // sit at 10, 30, 50, 100, 200 and 300 mana, and the 61st purchase, at 305, reports
            // nothing.
            stepsAfterPurchase.push_back(purchase * 1000 + reports[i].steps);
        }
    }
    // purchase number * 1000 + steps reported
    EXPECT_EQ(stepsAfterPurchase, (std::vector<int>{2010, 6030, 10050, 20100, 40200, 60300}));
    EXPECT_EQ(save().numOfMana, 305);
    EXPECT_EQ(save().money, 0);
}

TEST_F(Shop, ManaBoughtBeforeSignInReportsNothing) {
    save().money = 20;
    Open();
    Tap("Canvas/Page1/Mana/Buy");
    Tap("Canvas/Page1/Mana/Buy");
    // Two purchases reach 10 mana, which is the first threshold when signed in. The bought total
    // still counts without sign-in; the report is what is left out.
    EXPECT_EQ(save().numOfMana, 10);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(Shop, ImmortalityUnlocksItsAchievement) {
    GooglePlay::authenticate = true;
    save().extracoins = 5;
    Open();
    Tap("Canvas/Page1/Immortality/Buy");
    auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, "unlock");
    EXPECT_EQ(reports[0].id, AchievementIds::ACH_IMMORTALITY);
}

// The flags run in blocks of six: five levels, then a potion. Level n sits at slot (n - 1) + (n -
// 1) / 5 in integer division, so Level12 is 11 + 2 = 13 and Level25 is 24 + 4 = 28; the potions
// are slots 5, 11, 17, 23 and 29.
struct ContinueCase {
    const char* name;
    std::vector<int> slotsSet; // indexes into kSlotFlags
    const char* scene;         // "MenuShop": nothing happens
};
void PrintTo(const ContinueCase& c, std::ostream* os) {
    *os << c.name;
}
// Both ends are included: Slots(0, 3) gives 0, 1, 2 and 3.
std::vector<int> Slots(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}
std::vector<int> Plus(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
class Continue : public Shop, public ::testing::WithParamInterface<ContinueCase> {};

// Slot 0 has no say: with it unset a new record opens Level2, and the case whose flags start at
// slot 1 still gets the potion. From slot 1 on, the first false flag decides and flags set beyond
// it are ignored. With 2, 3 and 4 set, slot 1 is still false, so the target is Level2.
TEST_P(Continue, OpensTheFirstSceneWhoseFlagIsStillFalse) {
    const ContinueCase& c = GetParam();
    for (int slot : c.slotsSet)
        save().*kSlotFlags[slot] = true;
    Open();
    Tap("Canvas/Page1/Continue");
    game->Frames(2);
    EXPECT_EQ(game->engine.ActiveSceneName(), c.scene);
    EXPECT_FALSE(FileWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Continue,
    ::testing::Values(
        ContinueCase{"new_record", {}, "Level2"}, ContinueCase{"leaf_alone", {0}, "Level2"},
        ContinueCase{"never_the_first_level_whatever_later_flags", {2, 3, 4}, "Level2"},
        ContinueCase{"second_level_done", {0, 1}, "Level3"},
        ContinueCase{"fourth_level_done", Slots(0, 3), "Level5"},
        ContinueCase{"first_block_done_potion_due", Slots(0, 4), "MenuPotion"},
        ContinueCase{"potion_due_even_with_later_levels_set", Plus(Slots(1, 4), {6, 7, 12}), "MenuPotion"},
        ContinueCase{"first_potion_brewed", Slots(0, 5), "Level6"},
        ContinueCase{"later_potion_flag_set_out_of_order", Plus(Slots(0, 5), {11, 17}), "Level6"},
        ContinueCase{"second_block_done", Slots(0, 10), "MenuPotion"},
        ContinueCase{"third_block_started", Slots(0, 12), "Level12"},
        ContinueCase{"fourth_potion_due", Slots(0, 22), "MenuPotion"},
        ContinueCase{"last_level_due", Slots(0, 27), "Level25"},
        ContinueCase{"last_potion_due", Slots(0, 28), "MenuPotion"},
        ContinueCase{"everything_done", Slots(0, 29), "MenuShop"}),
    [](const ::testing::TestParamInfo<ContinueCase>& info) { return std::string(info.param.name); });

TEST_F(Shop, ContinueToAScreenThisBuildLacksStaysInTheShop) {
    // A new record would continue to Level2, which this list leaves out. The fixture has already
    // booted the game, so the rewritten list is loaded again before the shop opens.
    assets.Write("scenes/build.json", R"({"scenes": ["MenuShop", "Menu"]})");
    ASSERT_TRUE(game->engine.LoadBuildList());
    Open();
    Tap("Canvas/Page1/Continue");
    game->Frames(2);
    EXPECT_EQ(game->engine.ActiveSceneName(), "MenuShop");
}

TEST_F(Shop, BackFadesOutThenOpensTheMenuAndLeavesTheBannerShown) {
    Open();
    // Waits out the opening fade, so the darkness read 0.4 seconds after the tap comes from the
    // fade-out.
    game->Seconds(0.6);
    Tap("Canvas/Page1/Back");
    auto* fade = game->Find("Canvas/Fade")->GetComponent<mb::Image>();
    game->Seconds(0.4);
    EXPECT_EQ(game->engine.ActiveSceneName(), "MenuShop") << "waits for the fade";
    EXPECT_GT(fade->DrawAlpha(), 0.5f);
    ASSERT_TRUE(game->Await("Menu", 1));
    EXPECT_EQ(Ads::BannerState(), "shown");
}

TEST_F(Shop, BackKeyDoesNothing) {
    Open();
    game->Back();
    game->Seconds(1.5);
    EXPECT_EQ(game->engine.ActiveSceneName(), "MenuShop");
}

TEST_F(Shop, EveryMessageSetsThePopupsBackLabelAnewAndClosesOnlyByItsControl) {
    save().lang = "it";
    save().money = 60;
    save().extracoins = 5;
    Open();
    mb::Text* back = game->Find("Canvas/Page1/Popup/Back/Text")->GetComponent<mb::Text>();
    // With 60 coins and 5 special coins the list meets both outcomes: mana leaves 50, a heart
    // leaves 0, and the second heart is refused; immortality sells once and is then refused; the
    // last control asks for an advertisement.
    const char* controls[] = {"Mana/Buy",        "Hearts/Buy",      "Hearts/Buy",
                              "Immortality/Buy", "Immortality/Buy", "Money/Money"};
    for (const char* control : controls) {
        // Overwritten before each press, so the Italian label after it proves that this message
        // wrote it again.
        back->text = "stale";
        Tap(std::string("Canvas/Page1/") + control);
        EXPECT_EQ(back->text, "Indietro") << control;
        EXPECT_TRUE(Shown("Canvas/Page1/Popup")) << control;
    }
    back->text = "stale";
    Screen().BuyFailMessages("Qualcosa");
    EXPECT_EQ(back->text, "Indietro");
    EXPECT_EQ(Message(), "Qualcosa");
    Tap("Canvas/Page1/Popup/Back");
    EXPECT_FALSE(Shown("Canvas/Page1/Popup"));
}

TEST_F(Shop, ControlsStayUsableWhileAMessageShows) {
    save().money = 30;
    Open();
    Tap("Canvas/Page1/Mana/Buy");
    Tap("Canvas/Page1/Mana/Buy");
    Tap("Canvas/Page1/Money/Money");
    // A new record's 4 mana plus two purchases of 5. The second press worked while the first
    // message was up, and the advertisement's message then replaced theirs.
    EXPECT_EQ(save().mana, 14);
    EXPECT_EQ(Message(), Text("Loading"));
}

// Rewarded advertisements, played by the stand-in network as a player sees them.
struct AdCase {
    const char* name;
    const char* control;
    double closeAfter; // seconds after it appears
    bool failing;
    const char* message;
    int32_t moneyAfter, hearthsAfter;
    bool written;
};
void PrintTo(const AdCase& c, std::ostream* os) {
    *os << c.name;
}
class Advertisements : public Shop, public ::testing::WithParamInterface<AdCase> {};

// The advertisement appears or fails within 1.1 seconds. Closing it 4.5 seconds after that is too
// early and 5.2 is enough. A watched one adds 20 coins or 1 heart, so 5 becomes 25 or 3 becomes 4;
// closed early or failed, it leaves the counters as they were and writes no file.
TEST_P(Advertisements, CreditWatchedOnesOnceAndExplainTheRest) {
    const AdCase& c = GetParam();
    HouseAdNetwork::SetFailing(c.failing);
    Ads::SetNetwork(nullptr); // the network of a run with the network reachable or not
    save().money = 5;
    save().hearths = 3;
    Open();
    Tap(std::string("Canvas/Page1/") + c.control);
    EXPECT_EQ(Message(), Text("Loading"));
    game->Seconds(1.1);
    // A failed load brings up no panel, so there is nothing to close and the failure message must
    // already be there.
    EXPECT_EQ(Shown("RewardedAd/Panel/Close"), !c.failing);
    if (!c.failing) {
        EXPECT_EQ(Message(), Text("Loading")) << "nothing is decided while it plays";
        game->Seconds(c.closeAfter);
        Tap("RewardedAd/Panel/Close");
        game->Frames(2);
        EXPECT_FALSE(Shown("RewardedAd"));
    }
    EXPECT_EQ(Message(), Text(c.message));
    EXPECT_EQ(save().money, c.moneyAfter);
    EXPECT_EQ(save().hearths, c.hearthsAfter);
    EXPECT_EQ(Counters()[0], std::to_string(c.moneyAfter));
    EXPECT_EQ(Counters()[2], std::to_string(c.hearthsAfter));
    ASSERT_EQ(FileWritten(), c.written);
    if (c.written) {
        // Reads the file back, so the saved counters are checked apart from the live record.
        auto stored = Stored();
        ASSERT_TRUE(stored && !stored->saves.Empty());
        EXPECT_EQ(stored->saves[0].money, c.moneyAfter);
        EXPECT_EQ(stored->saves[0].hearths, c.hearthsAfter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, Advertisements,
    ::testing::Values(AdCase{"coins_watched", "Money/Money", 5.2, false, "BuyCoins", 25, 3, true},
                      AdCase{"heart_watched", "Hearts/Watch", 5.2, false, "AddHearths", 5, 4, true},
                      AdCase{"coins_closed_early", "Money/Money", 4.5, false, "AddClose", 5, 3, false},
                      AdCase{"heart_closed_at_once", "Hearts/Watch", 0, false, "AddClose", 5, 3, false},
                      AdCase{"coins_failed_to_load", "Money/Money", 0, true, "AddFail", 5, 3, false},
                      AdCase{"heart_failed_to_load", "Hearts/Watch", 0, true, "AddFail", 5, 3, false}),
    [](const ::testing::TestParamInfo<AdCase>& info) { return std::string(info.param.name); });

TEST_F(Shop, FailingFromTheEnvironmentShowsTheFailMessage) {
    flow_test::ScopedEnv fail("MOSSBREW_ADS_FAIL", "1");
    Ads::Reset(); // a run started with the variable set
    Open();
    Tap("Canvas/Page1/Money/Money");
    game->Seconds(1.2);
    EXPECT_EQ(Message(), Text("AddFail"));
    EXPECT_FALSE(Shown("RewardedAd"));
}

TEST_F(Shop, TwoRequestsInARowPlayOneAdvertisementForTheLatestKind) {
    save().money = 0;
    save().hearths = 3;
    Open();
    Tap("Canvas/Page1/Money/Money");
    // The second request comes while the first is still loading. Both go through the static
    // Ads::state, where the later kind replaces the earlier, so the one advertisement that plays
    // adds a heart and no coins.
    game->Seconds(0.3);
    Tap("Canvas/Page1/Hearts/Watch");
    EXPECT_EQ(Ads::state, "Hearts");
    game->Seconds(1.2);
    ASSERT_TRUE(Shown("RewardedAd"));
    EXPECT_EQ(game->engine.FindObjectsOfType<RewardedAdScreen>().size(), 1u) << "one advertisement on screen";
    game->Seconds(5.2);
    Tap("RewardedAd/Panel/Close");
    game->Seconds(1);
    EXPECT_EQ(save().hearths, 4);
    EXPECT_EQ(save().money, 0);
    EXPECT_EQ(Message(), Text("AddHearths"));
}

TEST_F(Shop, RewardEarnedAfterLeavingTheShopIsKept) {
    save().money = 5;
    Open();
    Tap("Canvas/Page1/Money/Money");
    // The shop is gone when the reward arrives, so adding and saving it must not depend on that
    // screen. The 5 coins become 25 in the live record and in the file.
    ChangeScene(Screen(), "Menu"); // the player leaves while it loads
    ASSERT_TRUE(game->Await("Menu", 1));
    game->Seconds(1);
    ASSERT_TRUE(Shown("RewardedAd/Panel/Close")) << "it plays over the next screen";
    game->Seconds(5.2);
    Tap("RewardedAd/Panel/Close");
    game->Frames(2);
    EXPECT_EQ(save().money, 25);
    ASSERT_TRUE(FileWritten());
    EXPECT_EQ(Stored()->saves[0].money, 25);
    EXPECT_EQ(game->engine.ActiveSceneName(), "Menu");
}

// An advertisement whose reward could not be added is not played: the player is told instead of
// watching it for "You got 20 coins" and nothing.
TEST_F(Shop, NoAdvertisementForARewardThatCannotBeAdded) {
    struct Case {
        const char* control;
        int32_t money, hearths;
        const char* message;
    };
    // A reward of 20 coins does not fit above kMax - 3, nor does one heart above kMax, so the
    // request is answered with a message instead. Both cases run in one game, and the file check
    // still holds for the second because the first wrote nothing.
    for (const Case& c :
         {Case{"Money/Money", kMax - 3, 3, "FullCoins"}, Case{"Hearts/Watch", 5, kMax, "FullHearts"}}) {
        SCOPED_TRACE(c.control);
        save().money = c.money;
        save().hearths = c.hearths;
        Open();
        Tap(std::string("Canvas/Page1/") + c.control);
        EXPECT_EQ(Message(), Text(c.message));
        // Longer than the 1.1 seconds to load plus the 5.2 to watch, so an advertisement still on
        // its way would have shown by now.
        game->Seconds(6.4);
        EXPECT_FALSE(Shown("RewardedAd/Panel/Close")) << "no advertisement plays";
        EXPECT_EQ(save().money, c.money);
        EXPECT_EQ(save().hearths, c.hearths);
        EXPECT_EQ(Message(), Text(c.message));
        EXPECT_FALSE(FileWritten());
    }
}

TEST_F(Shop, ContinueWithEverythingDoneSaysSo) {
    for (bool Save::*flag : kSlotFlags)
        save().*flag = true;
    Open();
    Tap("Canvas/Page1/Continue");
    game->Frames(2);
    EXPECT_EQ(game->engine.ActiveSceneName(), "MenuShop");
    EXPECT_EQ(Message(), Text("AllDone"));
    // Message and Text end in the same lookup, so they would agree even if the key had no text and
    // came back as itself; this line rules that out.
    EXPECT_NE(Message(), "AllDone") << "the text is in the shop's language files";
    EXPECT_FALSE(FileWritten());
}

} // namespace
