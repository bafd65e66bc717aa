// Level selection on its shipped scene: slot states, pictures, pages, and which taps load what.
// The levels, the menu and the workshop are stand-in scenes here, so a load shows as the scene
// that became active.
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/menus/MenuPlay.h"
#include "menus/ScreenFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using menus_test::kSlotFlags;

// The state text is white on Completed, blue on Play and grey on Locked. These constants are
// compared with EXPECT_EQ, so every channel must equal the value on screen exactly, with no
// tolerance.
const mb::Color kWhite{1, 250 / 255.0f, 240 / 255.0f, 1};
const mb::Color kBlue{99 / 255.0f, 197 / 255.0f, 1, 1};
const mb::Color kGrey{217 / 255.0f, 205 / 255.0f, 189 / 255.0f, 1};

// Slots count from 0 to 29 across the pages, six to a page, while the scene's names count from 1.
// Slot 13 gives 13 / 6 + 1 = 3 and 13 % 6 + 1 = 2, so "Canvas/Page3/Slot2".
std::string SlotPath(int slot) {
    return "Canvas/Page" + std::to_string(slot / 6 + 1) + "/Slot" + std::to_string(slot % 6 + 1);
}

// Cases put progress in the record with SetSlots, then call Open, then read or tap slots. The
// order matters because the screen takes its slot states from the record when it opens, and flags
// set later do not show.
class LevelSelection : public menus_test::ScreenFixture {
protected:
    void SetUp() override {
        CopyShipped("MenuPlay", "menuPlay", {"en"});
        WriteBuild({"MenuPlay"}, menus_test::WithLevels({"Menu", "MenuPotion"}));
        Boot();
    }

    // Takes slot numbers from 0, in the order of kSlotFlags, so 5, 11, 17, 23 and 29 are potions.
    // It only sets flags; a case that needs fewer than the last one has to Boot again.
    void SetSlots(const std::vector<int>& slots) {
        for (int s : slots)
            Save::current->*kSlotFlags[s] = true;
    }
    // The room is written before the load because the screen picks its page from it while opening.
    // Rooms 1 to 5 are the pages of the same number.
    void Open(int fromRoom = 1) {
        FromRoom::fromRoom = fromRoom;
        Load("MenuPlay");
    }
    // Works for slots on hidden pages too: the cases read all 30 states while a single page is
    // shown.
    mb::Text& State(int slot) {
        return *game->Find(SlotPath(slot) + "/State/Text")->GetComponent<mb::Text>();
    }
    std::string Name(int slot) {
        return game->Find(SlotPath(slot) + "/Name")->GetComponent<mb::Text>()->text;
    }
    // Reads the picture component's own switch, not whether the player can see it, so the answer
    // also holds for slots on hidden pages.
    bool PictureDrawn(int slot) {
        return game->Find(SlotPath(slot) + "/Picture")->GetComponent<mb::Image>()->Enabled();
    }
    // Returns 0 when no page is shown. Two pages at once fail the case here, and the later one is
    // returned.
    int ShownPage() {
        int shown = 0;
        for (int p = 1; p <= 5; ++p)
            if (Shown("Canvas/Page" + std::to_string(p))) {
                EXPECT_EQ(shown, 0) << "exactly one page is shown";
                shown = p;
            }
        return shown;
    }
    // Taps the slot's control and lets a load, if any, take effect.
    std::string AfterTap(int slot) {
        // The tap must reach the control, so the slot's page has to be the one shown. Two frames
        // are enough for a level to become active but not for the workshop, which waits for a
        // fade; a potion slot therefore still returns "MenuPlay".
        std::string error;
        EXPECT_TRUE(game->Tap(SlotPath(slot), &error)) << error;
        game->Frames(2);
        return game->engine.ActiveSceneName();
    }
    // Usable only while level selection is the loaded scene, since the search result is
    // dereferenced directly. Fetch it again after each Open.
    MenuPlay& Screen() { return *game->engine.FindObjectOfType<MenuPlay>(); }
};

TEST_F(LevelSelection, NewRecordOpensPageOneWithOnlyLevelOnePlayable) {
    game->engine.time.timeScale = 0; // as a paused level leaves it
    Open();
    EXPECT_EQ(game->engine.time.timeScale, 1);
    EXPECT_EQ(ShownPage(), 1);
    EXPECT_FALSE(Shown("Canvas/ButtonLeft"));
    EXPECT_TRUE(Shown("Canvas/ButtonRight"));

    EXPECT_EQ(State(0).text, "Play");
    EXPECT_EQ(State(0).color, kBlue);
    // Slot 0 is the first without its flag and reads "Play"; the other 29, potions included, are
    // "Locked".
    for (int slot = 1; slot < 30; ++slot) {
        EXPECT_EQ(State(slot).text, "Locked") << slot;
        EXPECT_EQ(State(slot).color, kGrey) << slot;
    }
    for (int slot = 0; slot < 30; ++slot)
        EXPECT_FALSE(PictureDrawn(slot)) << slot;
    // One name from the first slot, one from a potion slot (5 is the sixth on page 1) and one from
    // the last level (28 is the fifth on page 5).
    EXPECT_EQ(Name(0), "Leaf");
    EXPECT_EQ(Name(5), "Meadow Elixir");
    EXPECT_EQ(Name(28), "Gold Mushroom");

    // Progress made while the screen is open is not seen until it opens again.
    Save::current->leaf = true;
    // The closed level is tapped first because the tap on level 1 leaves the screen for good.
    EXPECT_EQ(AfterTap(1), "MenuPlay") << "level 2 is closed";
    EXPECT_EQ(AfterTap(0), "Level1");
    EXPECT_FALSE(std::filesystem::exists(SaveLoad::FilePath())) << "level selection never writes the save";
}

TEST_F(LevelSelection, SlotStatesPicturesAndWhichLevelsOpen) {
    struct Case {
        const char* what;
        std::vector<int> set;
        int playSlot; // -1: none reads "Play"
        int tap;
        const char* loads;
    };
    std::vector<int> all;
    for (int s = 0; s < 30; ++s)
        all.push_back(s);
    // Only the first slot without a flag reads "Play", but a level opens when its own slot or the
    // one before it is set. With {0, 2}, slot 1 reads "Play", while slot 3 reads "Locked" and
    // still opens, because slot 2 is set. A slot's level is slot - slot / 6 + 1, so slot 28 loads
    // 28 - 4 + 1 = level 25.
    const Case cases[] = {
        {"levels 1-5, potion 1 not brewed", {0, 1, 2, 3, 4}, 5, 6, "MenuPlay"},
        {"potion 1 brewed opens level 6", {0, 1, 2, 3, 4, 5}, 6, 6, "Level6"},
        {"a level after a set slot reads Locked yet opens", {0, 2}, 1, 3, "Level4"},
        {"a completed level plays again", {0, 1, 2}, 3, 1, "Level2"},
        {"every flag set", all, -1, 28, "Level25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags from the previous case would otherwise stay set, and its tap may have left another
        // scene active.
        Boot();
        SetSlots(c.set);
        // Opens the page that holds the slot to tap, as a control on a hidden page cannot be
        // tapped: slot 28 needs page 28 / 6 + 1 = 5.
        Open(c.tap / 6 + 1);
        std::set<int> set(c.set.begin(), c.set.end());
        for (int slot = 0; slot < 30; ++slot) {
            const mb::Text& state = State(slot);
            if (set.count(slot)) {
                EXPECT_EQ(state.text, "Completed") << slot;
                EXPECT_EQ(state.color, kWhite) << slot;
            } else if (slot == c.playSlot) {
                EXPECT_EQ(state.text, "Play") << slot;
                EXPECT_EQ(state.color, kBlue) << slot;
            } else {
                EXPECT_EQ(state.text, "Locked") << slot;
                EXPECT_EQ(state.color, kGrey) << slot;
            }
            EXPECT_EQ(PictureDrawn(slot), set.count(slot) == 1) << slot;
        }
        EXPECT_EQ(AfterTap(c.tap), c.loads);
    }
}

TEST_F(LevelSelection, FromRoomPicksThePageAndArrows) {
    struct Case {
        int fromRoom, page;
        bool left, right;
    };
    // Rooms outside 1 to 5 (-1, 0 and 6 here) fall back to page 1. The left arrow is missing only
    // on page 1 and the right one only on page 5.
    const Case cases[] = {{-1, 1, false, true}, {0, 1, false, true}, {1, 1, false, true},
                          {6, 1, false, true},  {2, 2, true, true},  {3, 3, true, true},
                          {4, 4, true, true},   {5, 5, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("fromRoom " + std::to_string(c.fromRoom));
        Open(c.fromRoom);
        EXPECT_EQ(ShownPage(), c.page);
        EXPECT_EQ(Shown("Canvas/ButtonLeft"), c.left);
        EXPECT_EQ(Shown("Canvas/ButtonRight"), c.right);
        EXPECT_EQ(FromRoom::fromRoom, c.fromRoom) << "only read, never changed";
    }
}

TEST_F(LevelSelection, PageTurnsMoveOnePageAfterTheFade) {
    Open();
    std::string error;
    ASSERT_TRUE(game->Tap("Canvas/ButtonRight", &error)) << error;
    game->Frames(3);
    // The arrow can still be tapped while the turn runs, so the assertion covers the tap reaching
    // it; that it had no effect shows below, where the screen is on page 2 and not page 3.
    ASSERT_TRUE(game->Tap("Canvas/ButtonRight", &error)) << error; // during the turn: ignored
    EXPECT_EQ(ShownPage(), 1) << "the page changes only once the screen has faded";
    game->Seconds(0.5);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_TRUE(Shown("Canvas/ButtonLeft"));
    EXPECT_FALSE(Screen().clickedButton);

    for (int page = 3; page <= 5; ++page) {
        ASSERT_TRUE(game->Tap("Canvas/ButtonRight", &error)) << error;
        // A turn is over within 0.6 s. A shorter wait could let the next tap fall inside the turn,
        // where it is ignored.
        game->Seconds(0.6);
        EXPECT_EQ(ShownPage(), page);
    }
    EXPECT_FALSE(Shown("Canvas/ButtonRight")) << "no next page after page 5";
    // The arrow is hidden on the last page and cannot be tapped, so its handler is called directly
    // to show that the page number stops at 5 by itself. The same is done below for page 1.
    Screen().ButtonNextPage();
    game->Seconds(0.6);
    EXPECT_EQ(ShownPage(), 5);

    ASSERT_TRUE(game->Tap("Canvas/ButtonLeft", &error)) << error;
    game->Seconds(0.6);
    EXPECT_EQ(ShownPage(), 4);
    EXPECT_TRUE(Shown("Canvas/ButtonRight"));
    for (int page = 3; page >= 1; --page) {
        ASSERT_TRUE(game->Tap("Canvas/ButtonLeft", &error)) << error;
        game->Seconds(0.6);
        EXPECT_EQ(ShownPage(), page);
    }
    EXPECT_FALSE(Shown("Canvas/ButtonLeft"));
    Screen().ButtonPrevPage();
    game->Seconds(0.6);
    EXPECT_EQ(ShownPage(), 1);
}

// Every slot control of the scene against the level or screen it opens.
TEST_F(LevelSelection, EverySlotOpensItsLevelAndPotionSlotsTheWorkshop) {
    std::vector<int> all;
    for (int s = 0; s < 30; ++s)
        all.push_back(s);
    SetSlots(all);
    int level = 0;
    for (int slot = 0; slot < 30; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        Open(slot / 6 + 1);
        // Each sixth slot is a potion and has no level number, so `level` is counted up only for
        // the others: slot 4 is level 5, slot 5 the workshop, slot 6 level 6.
        if (slot % 6 == 5) {
            EXPECT_EQ(AfterTap(slot), "MenuPlay") << "the workshop opens after the fade";
            game->Seconds(0.5);
            game->Frames(1);
            EXPECT_EQ(game->engine.ActiveSceneName(), "MenuPotion");
            EXPECT_EQ(MenuPlay::LevelOfSlot(slot), 0);
        } else {
            ++level;
            EXPECT_EQ(AfterTap(slot), "Level" + std::to_string(level));
            EXPECT_EQ(MenuPlay::LevelOfSlot(slot), level);
        }
    }
}

// Before the potion workshop is in the build, its slot must not fade the selection to black.
TEST_F(LevelSelection, APotionSlotForAMissingWorkshopKeepsTheScreen) {
    SetSlots({0, 1, 2, 3, 4, 5});
    std::vector<std::string> build = game->engine.BuildList();
    // Only the engine's list loses the workshop; the scene file stays in the folder. The list must
    // be changed before Open so the screen runs with it from the start.
    std::erase(build, "MenuPotion");
    game->engine.SetBuildList(build);
    Open();
    std::string error;
    ASSERT_TRUE(game->Tap(SlotPath(5), &error)) << error;
    // One second is longer than the fade before the workshop, so a load or a darkening that had
    // begun would show by now.
    game->Seconds(1);
    EXPECT_EQ(game->engine.ActiveSceneName(), "MenuPlay");
    EXPECT_FLOAT_EQ(game->Find("Canvas/Fade")->GetComponent<mb::Image>()->DrawAlpha(), 0.0f);
}

TEST_F(LevelSelection, SlotsWithoutALevelLoadNothing) {
    SetSlots({0, 1, 2, 3, 4, 5});
    Open();
    // -1 and 30 lie just outside the slots, and 5 and 29 are potion slots. They go to LoadLevel
    // directly because no level control of the scene passes them.
    for (int num : {-1, 30, 5, 29}) {
        Screen().LoadLevel(num);
        game->Frames(2);
        EXPECT_EQ(game->engine.ActiveSceneName(), "MenuPlay") << num;
    }
}

TEST_F(LevelSelection, BackControlAndBackKeyReturnToTheMenuAfterTheFade) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back control");
        Open(3);
        if (key) {
            game->Back();
        } else {
            std::string error;
            ASSERT_TRUE(game->Tap("Canvas/Back", &error)) << error;
        }
        // The fade ends between 0.4 s and 0.6 s after the press: the first check finds the
        // selection still active, the second finds the menu.
        game->Seconds(0.4);
        EXPECT_EQ(game->engine.ActiveSceneName(), "MenuPlay");
        game->Seconds(0.2);
        EXPECT_EQ(game->engine.ActiveSceneName(), "Menu");
    }
}

} // namespace

TEST_F(LevelSelection, EachPageShowsItsWorldByPictureAndName) {
    Open(1);
    const std::string names[] = {"Forest Meadow", "Toadstool Grove at Dusk", "Stream Valley",
                                 "Orchard by the Marsh", "Crystal Cave and Elf Hall"};
    for (int page = 1; page <= 5; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        std::string base = "Canvas/Page" + std::to_string(page);
        mb::Object* name = game->Find(base + "/WorldName");
        mb::Object* picture = game->Find(base + "/World");
        // Stops here if the page lacks either object, before the lines below dereference them.
        // Both are found on hidden pages too.
        ASSERT_TRUE(name && picture);
        EXPECT_EQ(name->GetComponent<mb::Text>()->text, names[page - 1]);
        EXPECT_EQ(picture->GetComponent<mb::Image>()->sprite, "Backdrop" + std::to_string(page) + "_Far");
    }
}
