// The keyboard's focus on the shipped screens, from start-up on as a player meets them: where it
// starts when a screen or a popup opens, what Tab passes over, and what Enter then presses.
#include "flow/menu_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using menu_test::GameRun;

class KeyboardFocus : public ::testing::Test {
protected:
    // A returning player's main menu (the first start's question answered).
    void Boot() {
        run = std::make_unique<GameRun>();
        ASSERT_TRUE(run->ToMenu());
        run->game->Frames(1);
        Save::current->firstPlay = false;
        if (run->Shown("Question")) run->Tap("Question/Later");
        run->game->Frames(1);
    }
    mb::UISystem& Ui() { return mb::UISystem::Of(run->game->engine); }
    std::string Focus() {
        mb::Button* b = Ui().Focused();
        return b ? b->object().Path() : "none";
    }
    // Where Tab goes from the start, once round.
    std::vector<std::string> TabRound() {
        std::vector<std::string> seen;
        size_t n = Ui().Focusable().size();
        for (size_t i = 0; i < n; ++i) {
            Ui().MoveFocusInOrder(1);
            seen.push_back(Focus());
        }
        return seen;
    }
    void Open(const std::string& scene) {
        ASSERT_TRUE(run->LoadVia(scene));
        run->game->Frames(1);
    }

    std::unique_ptr<GameRun> run;
};

TEST_F(KeyboardFocus, TheFirstStartsQuestionStartsOnItsAnswer) {
    run = std::make_unique<GameRun>();
    ASSERT_TRUE(run->ToMenu());
    run->game->Frames(1);
    ASSERT_TRUE(run->Shown("Question"));
    EXPECT_EQ(Focus(), "Question/Now");
}

TEST_F(KeyboardFocus, EachScreenStartsOnItsMainControl) {
    Boot();
    // After touches the first arrow or Tab shows the focus where it is, rather than moving it.
    EXPECT_EQ(Focus(), "Screen/Main/Play");
    EXPECT_TRUE(Ui().RevealFocus(mb::UISystem::Device::Keyboard));
    EXPECT_EQ(Focus(), "Screen/Main/Play");
    EXPECT_FALSE(Ui().RevealFocus(mb::UISystem::Device::Keyboard)) << "the second key moves it";
    Ui().device = mb::UISystem::Device::Touch;

    struct Screen {
        const char* scene;
        const char* focus;
    };
    for (const Screen& s :
         {Screen{"MenuShop", "Canvas/Page1/Continue"}, Screen{"MenuSettings", "Canvas/Page1/ShadowsStep"},
          Screen{"Menu", "Screen/Main/Play"}, Screen{"MenuPlay", "Canvas/Page1/Slot1"}}) {
        SCOPED_TRACE(s.scene);
        Open(s.scene);
        EXPECT_EQ(Focus(), s.focus);
    }
}

TEST_F(KeyboardFocus, PopupsStartOnTheirSafeAnswer) {
    Boot();
    Open("MenuSettings");
    run->Tap("Canvas/ButtonRight");
    run->game->Seconds(0.6);
    EXPECT_EQ(Focus(), "Canvas/Page2/FramerateStep");
    run->Tap("Canvas/Page2/RestartControl");
    run->game->Frames(1);
    EXPECT_EQ(Focus(), "Canvas/RestartQuestion/Panel/No");
    // Enter on it keeps everything.
    Save::current->money = 40;
    EXPECT_TRUE(Ui().PressFocused());
    run->game->Frames(1);
    EXPECT_FALSE(run->Shown("Canvas/RestartQuestion"));
    EXPECT_EQ(Save::current->money, 40);
    EXPECT_EQ(Focus(), "Canvas/Page2/FramerateStep") << "back on the page when the popup closes";
}

TEST_F(KeyboardFocus, LevelSelectionStartsOnTheSlotToPlayAndPassesLockedOnes) {
    Boot();
    Save::current->leaf = true;
    Save::current->blueMushroom = true;
    Open("MenuPlay");
    EXPECT_EQ(Focus(), "Canvas/Page1/Slot3");
    // Levels 4 and 5 are locked; the potion slot opens the workshop, so it is on the way.
    std::vector<std::string> round = TabRound();
    for (const char* locked : {"Canvas/Page1/Slot4", "Canvas/Page1/Slot5"})
        EXPECT_EQ(std::count(round.begin(), round.end(), locked), 0) << locked;
    for (const char* open : {"Canvas/Page1/Slot1", "Canvas/Page1/Slot2", "Canvas/Page1/Slot3",
                             "Canvas/Page1/Slot6", "Canvas/Back", "Canvas/ButtonRight"})
        EXPECT_EQ(std::count(round.begin(), round.end(), open), 1) << open;
    // A locked slot still takes a finger's tap, which opens nothing.
    EXPECT_TRUE(run->game->Tap("Canvas/Page1/Slot5"));
    run->game->Frames(2);
    EXPECT_EQ(run->Scene(), "MenuPlay");

    // On a page without the slot to play, its first open one.
    run->Tap("Canvas/ButtonRight");
    run->game->Seconds(0.6);
    ASSERT_TRUE(run->Shown("Canvas/Page2"));
    EXPECT_EQ(Focus(), "Canvas/Page2/Slot6");
}

} // namespace
