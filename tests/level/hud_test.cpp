// What the level shows and how the desktop's keys reach it: the counts, the key hints, the back
// key's pause, the death card's reasons, the lessons of the first levels and the start notices.
#include "level/LevelFixture.h"

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/level/LevelHud.h"

#include <string>
#include <vector>

namespace {

using Device = mb::UISystem::Device;

} // namespace

class HudFixture : public LevelFixture {
protected:
    LevelHud& hud() { return *h.engine.FindObjectOfType<LevelHud>(); }
    std::string Text(const std::string& path) { return h.Label(path); }
    void SetDevice(Device d) { mb::UISystem::Of(h.engine).device = d; }
    // Puts her at x on the ground (or at height y) and runs one frame.
    void PutAt(float x, float y = 1.95f) {
        body().SetPosition({x, y, 0});
        body().SetVelocity({0, 0, 0});
        Steps(1);
    }
    mb::Rect WorldRect(const std::string& path) { return Obj(path).GetComponent<mb::UIRect>()->WorldRect(); }
    float CanvasWidth() { return Obj("PlayerUI").GetComponent<mb::Canvas>()->Size().x; }
};

TEST_F(HudFixture, TheBackKeyPausesAndResumesButNotOverTheDeathCard) {
    ASSERT_TRUE(Open("Level1"));
    Steps(2);
    h.Back();
    Steps(1);
    EXPECT_TRUE(h.Shown("PlayerUI/Pause"));
    EXPECT_EQ(h.engine.time.timeScale, 0);
    EXPECT_FALSE(h.Shown("PlayerUI/Jump/JumpButton"));
    h.Back();
    Steps(1);
    EXPECT_FALSE(h.Shown("PlayerUI/Pause"));
    EXPECT_EQ(h.engine.time.timeScale, 1);
    EXPECT_TRUE(h.Shown("PlayerUI/Jump/JumpButton"));

    player().ShowDeath();
    Steps(1);
    h.Back();
    Steps(1);
    EXPECT_FALSE(h.Shown("PlayerUI/Pause"));
    EXPECT_TRUE(h.Shown("PlayerUI/Death"));
    EXPECT_EQ(h.engine.time.timeScale, 0);
}

// A card opened from the keyboard takes Enter (or Space, or the pad's A) on its way on at once:
// without a control marked to take the focus first, the first press would do nothing.
TEST_F(HudFixture, ACardTakesTheFirstKeyPressOnItsWayOn) {
    struct Case {
        const char* card;
        bool death; // else the back key's pause
        const char* focused;
    };
    const Case cases[] = {
        {"pause", false, "PlayerUI/Pause/Continue"},
        {"death", true, "PlayerUI/Death/Background/Retry"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Open("Level1"));
        SetDevice(Device::Keyboard);
        Steps(2);
        EXPECT_EQ(mb::UISystem::Of(h.engine).Focused(), nullptr) << "nothing takes Enter while she runs";
        if (c.death)
            player().ShowDeath();
        else
            h.Back();
        Steps(1);
        mb::Button* focused = mb::UISystem::Of(h.engine).Focused();
        ASSERT_NE(focused, nullptr) << c.card;
        EXPECT_EQ(focused->object().Path(), c.focused) << c.card;
    }
}

// The big touch controls shrink to key hints in the lower corners of their own side while a
// keyboard or pad is in use (also with the sides swapped), still take their keys, and come back
// as they were at the first touch.
TEST_F(HudFixture, KeyHintsReplaceTheTouchControlsUntilTheFirstTouch) {
    struct Case {
        Device device;
        bool swapped;
    } cases[] = {
        {Device::Keyboard, false}, {Device::Pad, false}, {Device::Keyboard, true}, {Device::Pad, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pad " << (c.device == Device::Pad) << ", swapped " << c.swapped);
        save().negationButtons = c.swapped;
        SetDevice(Device::Touch);
        ASSERT_TRUE(Open("Level1"));
        Steps(1);
        const mb::Rect jumpTouch = WorldRect("PlayerUI/Jump/JumpButton");
        const mb::Rect shootTouch = WorldRect("PlayerUI/Shoot/ShootButton");
        EXPECT_GT(jumpTouch.Size().x, 200);

        SetDevice(c.device);
        Steps(1);
        const float w = CanvasWidth();
        const mb::Rect jump = WorldRect("PlayerUI/Jump/JumpButton");
        const mb::Rect shoot = WorldRect("PlayerUI/Shoot/ShootButton");
        EXPECT_LT(jump.Size().x, 150);
        EXPECT_LT(shoot.Size().x, 150);
        EXPECT_NEAR(jump.min.y, 90, 1);
        EXPECT_NEAR(shoot.min.y, 90, 1);
        const mb::Rect& left = c.swapped ? shoot : jump;
        const mb::Rect& right = c.swapped ? jump : shoot;
        EXPECT_NEAR(left.min.x, 90, 1);
        EXPECT_NEAR(right.max.x, w - 90, 1);
        EXPECT_FALSE(h.Shown("PlayerUI/Jump/JumpButton/Text"));
        EXPECT_TRUE(h.Shown("PlayerUI/Jump/JumpButton"));
        EXPECT_TRUE(h.Key("jump"));
        EXPECT_TRUE(h.Key("shoot"));

        SetDevice(Device::Touch);
        Steps(1);
        const mb::Rect jumpBack = WorldRect("PlayerUI/Jump/JumpButton");
        const mb::Rect shootBack = WorldRect("PlayerUI/Shoot/ShootButton");
        EXPECT_FLOAT_EQ(jumpBack.min.x, jumpTouch.min.x);
        EXPECT_FLOAT_EQ(jumpBack.Size().x, jumpTouch.Size().x);
        EXPECT_FLOAT_EQ(shootBack.max.x, shootTouch.max.x);
        EXPECT_FLOAT_EQ(shootBack.min.y, shootTouch.min.y);
        EXPECT_TRUE(h.Shown("PlayerUI/Jump/JumpButton/Text"));
    }
}

TEST_F(HudFixture, HeartsManaAndTheRunsCoinsAreCountsThatFollowPlay) {
    save().hearths = 5;
    save().mana = 7;
    save().money = 12;
    ASSERT_TRUE(Open("Level1"));
    Steps(1);
    EXPECT_EQ(Text("PlayerUI/Health/Count"), "5");
    EXPECT_EQ(Text("PlayerUI/Mana/Count"), "7");
    EXPECT_EQ(Text("PlayerUI/Coins/Text"), "12");
    EXPECT_EQ(Text("PlayerUI/Coins/Run"), "");

    // Onto the coins at 20 and 40: the coin picture pops at each, the counts follow.
    auto& coinIcon = *Obj("PlayerUI/Coins/Icon").GetComponent<mb::UIRect>();
    const mb::Vec2 iconSize = coinIcon.sizeDelta;
    PutAt(19.2f);
    Seconds(0.3);
    EXPECT_EQ(player().coins, 13);
    EXPECT_GT(coinIcon.sizeDelta.x, iconSize.x);
    PutAt(39.2f); // the next coin
    Seconds(0.3);
    EXPECT_EQ(player().coins, 14);
    EXPECT_EQ(Text("PlayerUI/Coins/Text"), std::to_string(player().coins));
    EXPECT_EQ(Text("PlayerUI/Coins/Run"), "+" + std::to_string(player().coins - 12));

    // A hurt: the count drops and its heart pulses, and she flashes, then looks as before.
    std::vector<mb::Color> before;
    std::vector<mb::MeshRenderer*> parts;
    for (auto* o : {player().Character1.get(), player().Character2.get()})
        for (auto& child : o->Children())
            if (auto* r = child->GetComponentInChildren<mb::MeshRenderer>())
                parts.push_back(r), before.push_back(r->color);
    ASSERT_FALSE(parts.empty());
    auto& heart = *Obj("PlayerUI/Health/Icon").GetComponent<mb::UIRect>();
    const mb::Vec2 heartSize = heart.sizeDelta;
    player().DecreaseHealth();
    Steps(3);
    EXPECT_EQ(Text("PlayerUI/Health/Count"), "4");
    EXPECT_GT(heart.sizeDelta.x, heartSize.x);
    bool tinted = false;
    for (size_t i = 0; i < parts.size(); ++i)
        tinted = tinted || !(parts[i]->color == before[i]);
    EXPECT_TRUE(tinted);
    Seconds(1);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i]->color, before[i]);
    EXPECT_EQ(heart.sizeDelta.x, heartSize.x);

    // A shot spends mana, and the finish card says what the level gave.
    player().Shoot();
    Steps(1);
    EXPECT_EQ(Text("PlayerUI/Mana/Count"), "6");
    PutAt(121.5f);
    Seconds(2);
    ASSERT_TRUE(h.Shown("PlayerUI/Finish"));
    EXPECT_EQ(Text("PlayerUI/Finish/Background/Coins"),
              "Coins taken: " + std::to_string(player().coins - 12));
    EXPECT_GE(player().coins - 12, 2);
}

// She dies by a fall, by her last heart, or by a fall at a gap only a flight crosses with no mana
// left; only the last offers the shop. After a fall the heart count says she has none left.
TEST_F(HudFixture, TheDeathCardSaysWhyAndOffersTheShopWhenManaWouldHaveSavedHer) {
    using R = LevelHud::DeathReason;
    struct Case {
        const char* name;
        float x; // where she drops into a gap of Level2; <0: three hits instead
        int mana;
        R reason;
        const char* text;
    } cases[] = {
        {"flight gap, no mana", 68, 0, R::FlightWithoutMana,
         "You fell at a gap that needs a flight, with no mana left. Mana is bought in the shop."},
        {"flight gap with mana", 68, 2, R::Fall, "You fell into a gap."},
        {"narrow gap, no mana", 55, 0, R::Fall, "You fell into a gap."},
        {"last heart", -1, 0, R::NoHearts, "No hearts left."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save().mana = c.mana;
        ASSERT_TRUE(Open("Level2"));
        Steps(1);
        if (c.x >= 0) {
            PutAt(c.x, 0.2f);
            Seconds(1.5);
        } else {
            for (int i = 0; i < 3; ++i)
                player().DecreaseHealth();
            Steps(1);
        }
        ASSERT_TRUE(h.Shown("PlayerUI/Death"));
        EXPECT_EQ(hud().Reason(), c.reason);
        EXPECT_EQ(Text("PlayerUI/Death/Background/Reason"), c.text);
        EXPECT_EQ(Text("PlayerUI/Health/Count"), "0");
        EXPECT_FLOAT_EQ(player().health->value, 0);
        EXPECT_EQ(h.Shown("PlayerUI/Death/Background/Shop"), c.reason == R::FlightWithoutMana);
        EXPECT_TRUE(h.Shown("PlayerUI/Death/Background/Retry"));
        EXPECT_TRUE(h.Shown("PlayerUI/Death/Background/Menu"));
        // The shown controls make one row across the card: inside it, centred on it, evenly
        // spaced and clear of each other.
        const std::string card = "PlayerUI/Death/Background/";
        std::vector<mb::Rect> row;
        for (const char* name : {"Shop", "Retry", "Menu"})
            if (h.Shown(card + name)) row.push_back(WorldRect(card + name));
        const mb::Rect back = WorldRect("PlayerUI/Death/Background");
        ASSERT_EQ(row.size(), c.reason == R::FlightWithoutMana ? 3u : 2u);
        EXPECT_NEAR((row.front().Centre().x + row.back().Centre().x) / 2, back.Centre().x, 0.5f);
        EXPECT_GE(row.front().min.x, back.min.x);
        EXPECT_LE(row.back().max.x, back.max.x);
        for (size_t i = 1; i < row.size(); ++i) {
            EXPECT_GT(row[i].min.x, row[i - 1].max.x) << "control " << i << " overlaps the one before";
            EXPECT_NEAR(row[i].Centre().x - row[i - 1].Centre().x, row[1].Centre().x - row[0].Centre().x,
                        0.5f);
        }
    }
    // The shop control leaves for the shop.
    save().mana = 0;
    ASSERT_TRUE(Open("Level2"));
    PutAt(68, 0.2f);
    Seconds(1.5);
    ASSERT_TRUE(h.Tap("PlayerUI/Death/Background/Shop"));
    EXPECT_EQ(Text("PlayerUI/Death/Background/Shop"), "Shop");
    EXPECT_TRUE(h.Await("MenuShop", 2));
}

// The lesson of levels 1, 2 and 3 shows on its stretch only while the level's ingredient is not
// yet taken, in the player's language, naming the key in use or the touch control.
TEST_F(HudFixture, TheFirstLevelsTeachTheirIngredientBeforeItsFirstDanger) {
    struct Case {
        const char* scene;
        const char* lang;
        bool finished;
        Device device;
        float x;
        const char* text; // nullptr: no hint
    } cases[] = {
        {"Level1", "en", false, Device::Touch, 8, "A gap ahead! Tap Jump to leap over it."},
        {"Level1", "en", false, Device::Keyboard, 8, "A gap ahead! Press Space to jump over it."},
        {"Level1", "cz", false, Device::Keyboard, 8, "Před tebou je propast! Stiskni Mezerník a přeskoč ji."},
        {"Level1", "it", false, Device::Pad, 8, "Un burrone! Premi A per saltarlo."},
        {"Level1", "en", false, Device::Touch, 20, nullptr},
        {"Level1", "en", true, Device::Touch, 8, nullptr},
        {"Level2", "en", false, Device::Keyboard, 63,
         "Too wide to jump: press Space, then Space again in the air to fly (1 mana)."},
        {"Level2", "en", false, Device::Touch, 40, nullptr},
        {"Level3", "it", false, Device::Keyboard, 22,
         "Un fungo troppo alto da saltare! Premi X per colpirlo (1 mana)."},
        {"Level3", "en", true, Device::Keyboard, 22, nullptr},
        {"Level4", "en", false, Device::Keyboard, 22, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " " << c.lang << " at " << c.x);
        save() = Save();
        save().lang = c.lang;
        save().leaf = save().blueMushroom = save().bone = c.finished;
        SetDevice(c.device);
        ASSERT_TRUE(Open(c.scene));
        PutAt(c.x);
        Steps(1);
        EXPECT_EQ(h.Shown("PlayerUI/Hint"), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(Text("PlayerUI/Hint/Text"), c.text);
        }
    }
}

TEST_F(HudFixture, TheStartSaysWhenCoinsAreGoneOrManaIsShortAndPlayGoesOn) {
    struct Case {
        const char* scene;
        bool finished;
        int mana;
        const char* text; // nullptr: no notice
    } cases[] = {
        {"Level1", false, 0, nullptr},
        {"Level1", true, 4,
         "You have finished this level before: its coins are gone. Special coins still count."},
        {"Level2", false, 1,
         "This level needs 2 mana for its flights and shots, and you have 1. Mana is sold in the shop."},
        {"Level2", false, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " mana " << c.mana);
        save() = Save();
        save().mana = c.mana;
        save().leaf = c.finished;
        ASSERT_TRUE(Open(c.scene));
        Steps(2);
        EXPECT_EQ(h.Shown("PlayerUI/Notice"), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(Text("PlayerUI/Notice/Text"), c.text);
        }
        EXPECT_EQ(h.engine.time.timeScale, 1);
        const float x = body().Position().x;
        Seconds(5);
        EXPECT_GT(body().Position().x, x + 10);
        EXPECT_FALSE(h.Shown("PlayerUI/Notice"));
    }
}
