// The local game services' achievements screen as a player reads it: the story's order, a badge
// and words for each achievement whether earned or not, the stepped ones' bars, the player's
// language, and a list that the keyboard's and pad's focus and the page arrows scroll.
#include "flow/FlowFixture.h"
#include "game/flow/TextManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/AchievementsScreen.h"
#include "game/services/GooglePlay.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kPanel = "AchievementsScreen/Panel/";

class AchievementsList : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        ASSERT_TRUE(game.engine.ActivateSceneFromJson("One", {{"objects", nlohmann::json::array()}}));
        GooglePlay::Start();
        game.Frames(1);
        ASSERT_TRUE(GooglePlay::authenticate);
    }
    void TearDown() override { flow_test::ResetGameState(); }

    // Opens the screen in `lang` on a window of `width` x `height` and runs its first frame.
    AchievementsScreen& Open(const std::string& lang = "en", float width = 1280, float height = 720) {
        EXPECT_TRUE(TextManager::LoadLanguage("Menu_" + lang));
        GooglePlay::ShowAhcivmentsUI();
        game.Find("AchievementsScreen")->GetComponent<mb::Canvas>()->SetScreenSize(width, height);
        game.Frames(1);
        return *game.Find("AchievementsScreen")->GetComponent<AchievementsScreen>();
    }
    void Close() {
        game.Find("AchievementsScreen")->GetComponent<AchievementsScreen>()->ButtonClose();
        game.Frames(1);
    }
    std::string Text(const std::string& key, const std::string& part) {
        return game.Label(kPanel + key + "/" + part);
    }
    mb::Text& Label(const std::string& key, const std::string& part) {
        return *game.Find(kPanel + key + "/" + part)->GetComponent<mb::Text>();
    }
    // The rows in view, top first.
    std::vector<std::string> InView() {
        std::vector<std::pair<float, std::string>> rows;
        for (const auto& a : AchievementIds::All())
            if (game.Shown(kPanel + a.key))
                rows.emplace_back(-game.Find(kPanel + a.key)->GetComponent<mb::UIRect>()->WorldRect().max.y,
                                  a.key);
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> out;
        for (auto& [y, key] : rows)
            out.push_back(key);
        return out;
    }
    bool Live(const std::string& arrow) {
        auto* o = game.Find(kPanel + arrow);
        return o->GetComponent<mb::Button>()->interactable && o->GetComponent<mb::Image>()->color.a > 0.9f;
    }
    mb::UISystem& Ui() { return mb::UISystem::Of(game.engine); }
    std::string Focused() {
        mb::Button* b = Ui().Focused();
        return b ? b->object().Name() : "";
    }
    testing_support::Harness game;
};

size_t Place(const std::vector<std::string>& order, const std::string& key) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), key) - order.begin());
}

// Page by page down the list: every achievement once, the first leaf first, the end last, the
// potions in order just before it.
TEST_F(AchievementsList, PagesShowEveryAchievementOnceInStoryOrder) {
    auto& screen = Open();
    std::vector<std::string> order;
    for (int page = 0; page < 20; ++page) {
        for (const auto& key : InView())
            if (std::find(order.begin(), order.end(), key) == order.end()) order.push_back(key);
        if (!Live("Down")) break;
        std::string error;
        ASSERT_TRUE(game.Tap(kPanel + "Down", &error)) << error;
        game.Frames(1);
    }
    ASSERT_EQ(order.size(), AchievementIds::All().size());
    std::set<std::string> all;
    for (const auto& a : AchievementIds::All())
        all.insert(a.key);
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()), all);
    EXPECT_EQ(order.front(), "ACH_LEAF");
    EXPECT_EQ(order.back(), "ACH_END_VIDEO");
    const size_t p3 = Place(order, "ACH_POTION_SPECIAL_3");
    EXPECT_EQ(Place(order, "ACH_POTION_SPECIAL_4"), p3 + 1);
    EXPECT_EQ(Place(order, "ACH_POTION_SPECIAL_5"), p3 + 2);
    EXPECT_EQ(Place(order, "ACH_POTION_SPECIAL_6"), p3 + 3);
    EXPECT_EQ(Place(order, "ACH_END_VIDEO"), p3 + 4);
    EXPECT_LT(Place(order, "ACH_COMBINATION_FAIL"), p3)
        << "the first slip in the workshop comes before its potions";
    EXPECT_EQ(std::vector<std::string>(AchievementsScreen::StoryOrder().begin(),
                                       AchievementsScreen::StoryOrder().end()),
              order);
    EXPECT_FALSE(Live("Down")) << "the last page";
    EXPECT_TRUE(Live("Up"));
    EXPECT_EQ(screen.FirstShown() + screen.RowsShown(), 20);
}

// An earned achievement in colour, a locked one greyed with the words that say how; a stepped one
// with its bar and numbers, complete at its total and never shown past it.
TEST_F(AchievementsList, EachRowShowsItsStateBadgeAndProgress) {
    GooglePlay::UnlockAchivment(AchievementIds::ACH_LEAF);
    GooglePlay::IncrementAchivment(AchievementIds::ACH_JUMPS, 10);
    GooglePlay::IncrementAchivment(AchievementIds::ACH_JUMPS, 30);
    for (int steps : {10, 30, 50, 100, 200, 300, 300})
        GooglePlay::IncrementAchivment(AchievementIds::ACH_BUY_MANA, steps);
    Open();
    struct Case {
        const char* key;
        bool earned;
        const char* how;
        const char* numbers; // nullptr: not a stepped achievement
        float filled;
    };
    const Case cases[] = {
        {"ACH_LEAF", true, "Finish level 1 and take its leaf.", nullptr, 0},
        {"ACH_FLY", false, "Fly on mana: jump again in the air.", nullptr, 0},
        {"ACH_JUMPS", false, "Jump from the ground 200 times.", "40 / 390", 40.0f / 390.0f},
        {"ACH_BUY_MANA", true, "Buy 300 mana in the shop.", "690 / 690", 1.0f},
        {"ACH_END_VIDEO", false, "Watch the ending of the story.", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string badge = std::string("Badge_") + (c.key + 4);
        EXPECT_EQ(game.Find(kPanel + c.key + "/Badge")->GetComponent<mb::Image>()->sprite,
                  c.earned ? badge : badge + "_Locked");
        EXPECT_EQ(Text(c.key, "How"), c.how) << "how to earn it, earned or not";
        EXPECT_EQ(Text(c.key, "State"), c.earned ? "unlocked" : "locked");
        const float ink = Label(c.key, "Name").color.a;
        if (c.earned)
            EXPECT_FLOAT_EQ(ink, 1.0f) << "in full colour";
        else
            EXPECT_LT(ink, 0.8f) << "dimmed";
        EXPECT_EQ(Label(c.key, "How").color.a, ink);
        mb::Object* bar = game.Find(kPanel + c.key + "/Bar");
        ASSERT_EQ(bar != nullptr, c.numbers != nullptr);
        if (!bar) continue;
        EXPECT_EQ(Text(c.key, "Bar/Numbers"), c.numbers);
        EXPECT_FLOAT_EQ(game.Find(kPanel + c.key + "/Bar/Fill")->GetComponent<mb::UIRect>()->anchorMax.x,
                        c.filled);
    }
}

// Every word of the screen in the player's language, none left as a text key.
TEST_F(AchievementsList, EveryWordIsInThePlayersLanguage) {
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
    struct Case {
        const char* lang;
        const char* title;
        const char* leafHow;
        const char* locked;
        const char* unlocked;
    };
    const Case cases[] = {
        {"en", "Achievements", "Finish level 1 and take its leaf.", "locked", "unlocked"},
        {"cz", "Úspěchy", "Dokonči úroveň 1 a vezmi si její list.", "zamčeno", "získáno"},
        {"it", "Obiettivi", "Completa il livello 1 e prendi la sua foglia.", "bloccato", "sbloccato"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        Open(c.lang);
        EXPECT_EQ(game.Label(kPanel + "Title"), c.title);
        EXPECT_EQ(game.Label(kPanel + "Close"), TextManager::GetText("ButtonClose"));
        EXPECT_EQ(Text("ACH_LEAF", "How"), c.leafHow);
        EXPECT_EQ(Text("ACH_LEAF", "State"), c.locked);
        EXPECT_EQ(Text("ACH_FLY", "State"), c.unlocked);
        for (const auto& a : AchievementIds::All()) {
            SCOPED_TRACE(a.key);
            EXPECT_NE(Text(a.key, "Name"), a.key);
            EXPECT_NE(Text(a.key, "How"), std::string(a.key) + "_HOW");
            EXPECT_FALSE(Text(a.key, "How").empty());
        }
        Close();
    }
}

// The arrows (a keyboard's, or a pad's d-pad and stick, which move the same focus) walk down the
// rows in order; the list scrolls so that the row after the focused one is always in view, and
// back up again. The focus then reaches Close.
TEST_F(AchievementsList, TheFocusWalksTheRowsAndTheListFollows) {
    for (mb::UISystem::Device device : {mb::UISystem::Device::Keyboard, mb::UISystem::Device::Pad}) {
        auto& screen = Open();
        Ui().device = device;
        const auto& order = AchievementsScreen::StoryOrder();
        const int n = static_cast<int>(order.size());
        ASSERT_LT(screen.RowsShown(), n) << "the window is too small for all of them";
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(Ui().MoveFocus({0, -1}));
            game.Frames(1);
            ASSERT_EQ(Focused(), order[static_cast<size_t>(i)]);
            auto view = InView();
            EXPECT_EQ(static_cast<int>(view.size()), screen.RowsShown());
            EXPECT_NE(std::find(view.begin(), view.end(), order[static_cast<size_t>(std::min(i + 1, n - 1))]),
                      view.end())
                << "the next row is in view";
        }
        EXPECT_EQ(screen.FirstShown(), n - screen.RowsShown());
        ASSERT_TRUE(Ui().MoveFocus({0, -1}));
        EXPECT_EQ(Focused(), "Close");
        for (int i = n - 1; i >= 0; --i) {
            SCOPED_TRACE(i);
            ASSERT_TRUE(Ui().MoveFocus({0, 1}));
            game.Frames(1);
            EXPECT_EQ(Focused(), order[static_cast<size_t>(i)]);
            auto view = InView();
            EXPECT_NE(std::find(view.begin(), view.end(), order[static_cast<size_t>(std::max(i - 1, 0))]),
                      view.end())
                << "the row before is in view";
        }
        EXPECT_EQ(screen.FirstShown(), 0);
        Close();
    }
}

// Touch and mouse: the arrows turn a page, rest at the ends, and a tapped row comes to the middle;
// a taller window has room for more rows.
TEST_F(AchievementsList, ArrowsTurnPagesAndTheWindowSetsHowManyRowsShow) {
    auto& screen = Open();
    const int rows = screen.RowsShown();
    EXPECT_FALSE(Live("Up")) << "nothing above the first page";
    EXPECT_TRUE(Live("Down"));
    std::string error;
    ASSERT_TRUE(game.Tap(kPanel + "Down", &error)) << error;
    game.Frames(1);
    EXPECT_EQ(screen.FirstShown(), rows - 1) << "a page keeps its last row in view";
    EXPECT_TRUE(Live("Up"));
    ASSERT_TRUE(game.Tap(kPanel + "Up", &error)) << error;
    game.Frames(1);
    EXPECT_EQ(screen.FirstShown(), 0);
    const std::string low = InView().back();
    ASSERT_TRUE(game.Tap(kPanel + low, &error)) << error;
    game.Frames(1);
    auto view = InView();
    EXPECT_EQ(view[static_cast<size_t>(rows / 2)], low) << "a tapped row comes to the middle";

    const struct {
        float w, h;
        int rows;
    } windows[] = {{2560, 1080, 5}, {1280, 720, 6}, {800, 600, 8}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.w) + "x" + std::to_string(w.h));
        game.Find("AchievementsScreen")->GetComponent<mb::Canvas>()->SetScreenSize(w.w, w.h);
        game.Frames(1);
        EXPECT_EQ(screen.RowsShown(), w.rows);
        EXPECT_EQ(static_cast<int>(InView().size()), w.rows);
    }
}

} // namespace
