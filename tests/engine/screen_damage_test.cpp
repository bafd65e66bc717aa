// What a kept menu picture draws again: where a changed or moved layer was and is, nothing when
// nothing changed, the whole screen when the layers are not the same ones in the same order; and
// the boxes joined only where that spares passes without drawing much more.
#include "engine/ui/ScreenDamage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mb::DrawnLayer;
using mb::PixelBox;

const int kW = 1280, kH = 720;
const PixelBox kScreen{0, 0, kW, kH};
// Three layers: a full-screen backdrop, a firefly, a button.
const int kBackdrop = 0, kFirefly = 0, kButton = 0;
const std::vector<DrawnLayer> kMenu = {{&kBackdrop, 1, false, kScreen},
                                       {&kFirefly, 2, false, {100, 100, 140, 140}},
                                       {&kButton, 3, false, {600, 500, 900, 600}}};

long long Covered(const std::vector<PixelBox>& boxes) {
    long long a = 0;
    for (const PixelBox& b : boxes)
        a += b.Area();
    return a;
}

bool Contains(const std::vector<PixelBox>& boxes, const PixelBox& p) {
    for (const PixelBox& b : boxes)
        if (b.x0 <= p.x0 && b.y0 <= p.y0 && p.x1 <= b.x1 && p.y1 <= b.y1) return true;
    return false;
}

TEST(ScreenDamage, OnlyWhereALayerChangedWasOrIsNow) {
    struct Case {
        std::string what;
        std::vector<DrawnLayer> now;
        std::vector<PixelBox> mustCover; // each inside one box
        long long mostArea;              // 0: nothing at all
    };
    auto with = [](size_t i, uint64_t look, PixelBox box, bool changing = false) {
        auto layers = kMenu;
        layers[i].look = look;
        layers[i].box = box;
        layers[i].changing = changing;
        return layers;
    };
    const PixelBox fly = kMenu[1].box, moved{103, 98, 143, 138};
    const Case cases[] = {
        {"nothing changed", kMenu, {}, 0},
        {"the firefly moved a little: one box over both places", with(1, 2, moved), {fly, moved}, 44 * 42},
        {"the firefly glowed brighter where it was", with(1, 9, fly), {fly}, fly.Area()},
        {"the button's label changed", with(2, 7, kMenu[2].box), {kMenu[2].box}, kMenu[2].box.Area()},
        {"a video draws anew every frame though it looks the same",
         with(2, 3, kMenu[2].box, true),
         {kMenu[2].box},
         kMenu[2].box.Area()},
        {"the firefly flew far: two boxes, not the space between",
         with(1, 2, {1000, 50, 1040, 90}),
         {fly, {1000, 50, 1040, 90}},
         2 * fly.Area()},
        {"a layer that went from drawing nothing to drawing", with(1, 5, {}), {fly}, fly.Area()},
    };
    for (const Case& c : cases) {
        auto damage = mb::ScreenDamage(kMenu, c.now, kW, kH);
        if (c.mostArea == 0) {
            EXPECT_TRUE(damage.empty()) << c.what;
            continue;
        }
        for (const PixelBox& p : c.mustCover)
            EXPECT_TRUE(Contains(damage, p)) << c.what;
        EXPECT_LE(Covered(damage), c.mostArea) << c.what;
    }
}

TEST(ScreenDamage, OtherLayersOrAnotherOrderAreTheWholeScreen) {
    auto popup = kMenu;
    const int kDim = 0;
    popup.push_back({&kDim, 4, false, kScreen});
    auto hidden = kMenu;
    hidden.pop_back();
    auto swapped = kMenu;
    std::swap(swapped[1], swapped[2]);
    for (const auto& now : {popup, hidden, swapped}) {
        auto damage = mb::ScreenDamage(kMenu, now, kW, kH);
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0], kScreen);
    }
}

TEST(ScreenDamage, BoxesJoinWhereThatCostsFewPixelsAndNeverExceedTheCap) {
    // Overlapping and touching boxes join; boxes across the screen from each other do not.
    std::vector<PixelBox> boxes = {{0, 0, 50, 50}, {40, 40, 90, 90}, {1000, 600, 1040, 640}};
    mb::MergeDamage(boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(Contains(boxes, {0, 0, 90, 90}));
    EXPECT_TRUE(Contains(boxes, {1000, 600, 1040, 640}));

    // A swarm of far-apart sprites is joined down to the cap, still covering every one.
    std::vector<PixelBox> swarm;
    for (int i = 0; i < 60; ++i)
        swarm.push_back({(i % 10) * 128, (i / 10) * 120, (i % 10) * 128 + 20, (i / 10) * 120 + 20});
    auto joined = swarm;
    mb::MergeDamage(joined);
    EXPECT_LE(joined.size(), mb::kMaxDamageBoxes);
    for (const PixelBox& b : swarm)
        EXPECT_TRUE(Contains(joined, b));
}

} // namespace
