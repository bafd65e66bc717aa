// What a kept menu picture draws again: where a changed or moved layer was and is, nothing when
// nothing changed, the whole screen when the layers are not the same ones in the same order; and
// the boxes joined only where that spares passes without drawing much more. Layers are compared
// by their quads, everything that decides their pixels.
#include "engine/ui/ScreenDamage.h"
#include "engine/ui/UiDrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using mb::PixelBox;
using mb::UiDrawList;
using mb::UiQuad;

const int kW = 1280, kH = 720;
const PixelBox kScreen{0, 0, kW, kH};
const int kBackdrop = 0, kFirefly = 0, kButton = 0, kDim = 0;

UiQuad At(float x, float y, float w, float h, unsigned texture, uint64_t content) {
    UiQuad q;
    q.texture = texture, q.content = content;
    q.x = x, q.y = y, q.w = w, q.h = h;
    return q;
}

struct Layer {
    const void* id;
    std::vector<UiQuad> quads;
};

UiDrawList ListOf(const std::vector<Layer>& layers) {
    UiDrawList list;
    for (const Layer& l : layers) {
        list.BeginLayer(l.id);
        for (const UiQuad& q : l.quads)
            list.Add(q);
        list.EndLayer(kW, kH);
    }
    return list;
}

// Three layers: a full-screen backdrop, a firefly, a button with its label.
std::vector<Layer> Menu() {
    return {{&kBackdrop, {At(0, 0, kW, kH, 3, 30)}},
            {&kFirefly, {At(100, 100, 40, 40, 4, 40)}},
            {&kButton, {At(600, 500, 300, 100, 5, 50), At(650, 530, 200, 40, 6, 60)}}};
}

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

TEST(UiDrawList, ALayersBoxIsWhereItsQuadsLandAPixelMoreEachWayWithinTheWindow) {
    const UiDrawList list = ListOf({{&kFirefly, {At(100.5f, 100, 40, 40, 4, 40)}},
                                    {&kButton, {At(-20, 700, 50, 50, 5, 50), At(10, 690, 5, 5, 5, 50)}},
                                    {&kDim, {At(10, 10, 0, 40, 1, 1), At(20, 20, 40, 40, 1, 1)}}});
    EXPECT_EQ(list.layers[0].box, (PixelBox{99, 99, 142, 141}));
    EXPECT_EQ(list.layers[1].box, (PixelBox{0, 689, 31, kH}));
    // A quad that draws nothing (no width, or clear) is left out of the list.
    auto clear = At(0, 0, kW, kH, 1, 1);
    clear.color.a = 0;
    const UiDrawList dim = ListOf({{&kDim, {At(10, 10, 0, 40, 1, 1), clear}}});
    EXPECT_TRUE(dim.quads.empty());
    EXPECT_TRUE(dim.layers[0].box.Empty());
}

TEST(UiDrawList, ARunLooksTheSameOnlyWhenEveryQuadAndLayerIsEqualAndNoneIsLive) {
    const UiDrawList was = ListOf(Menu());
    struct Case {
        std::string what;
        std::function<void(UiQuad&)> change; // to the button's label
        bool same;
    };
    const Case cases[] = {
        {"nothing", [](UiQuad&) {}, true},
        {"moved by a pixel", [](UiQuad& q) { q.x += 1; }, false},
        {"another colour", [](UiQuad& q) { q.color.g = 0.5f; }, false},
        {"another part of its texture", [](UiQuad& q) { q.v1 = 0.5f; }, false},
        // The driver gave a freed label's texture name to the new label.
        {"the same texture name holding another label", [](UiQuad& q) { q.content = 61; }, false},
        {"mixed toward the veil", [](UiQuad& q) { q.veiled = true; }, false},
        {"a video, new pixels every frame", [](UiQuad& q) { q.live = true; }, false},
    };
    for (const Case& c : cases) {
        auto layers = Menu();
        c.change(layers[2].quads[1]);
        const UiDrawList now = ListOf(layers);
        EXPECT_EQ(now.SameLook(0, 3, was, 0), c.same) << c.what;
        EXPECT_EQ(now.SameLook(2, 3, was, 2), c.same) << c.what;
        EXPECT_TRUE(now.SameLook(0, 2, was, 0)) << c.what << ": the layers under it are as they were";
    }
    // The same quads under another object, or a run reaching past the end of the other list.
    auto other = Menu();
    other.insert(other.begin() + 1, Layer{&kDim, {}});
    const UiDrawList withEmpty = ListOf(other);
    EXPECT_FALSE(withEmpty.SameLook(0, 3, was, 0));
    EXPECT_TRUE(withEmpty.SameLook(2, 4, was, 1));
    EXPECT_FALSE(was.SameLook(1, 3, withEmpty, 3));
}

// A layer cache holds the pixels of the run it was drawn from and of nothing else.
TEST(UiDrawList, ACacheHoldsARunOnlyWhenItWasDrawnFromExactlyThoseLayers) {
    const UiDrawList menu = ListOf(Menu());
    UiDrawList whole, top;
    whole.CopyLayers(menu, 0, 3);
    top.CopyLayers(menu, 1, 3);
    EXPECT_TRUE(menu.DrawnAs(0, 3, whole));
    EXPECT_TRUE(menu.DrawnAs(1, 3, top));
    EXPECT_EQ(top.layers[0].first, 0u);
    EXPECT_EQ(top.layers[0].box, menu.layers[1].box);
    // The button began to move, so the run under it ends before it: a texture of all three
    // would draw the button a second time under the one drawn as it is.
    EXPECT_FALSE(menu.DrawnAs(0, 2, whole));
    EXPECT_FALSE(menu.DrawnAs(1, 2, top));
    EXPECT_FALSE(menu.DrawnAs(0, 3, top));
    auto moved = Menu();
    moved[1].quads[0].y += 1;
    EXPECT_FALSE(ListOf(moved).DrawnAs(0, 3, whole));
}

TEST(ScreenDamage, OnlyWhereALayerChangedWasOrIsNow) {
    struct Case {
        std::string what;
        std::function<void(std::vector<Layer>&)> change;
        std::vector<PixelBox> mustCover; // each inside one box
        long long mostArea;              // 0: nothing at all
    };
    const UiDrawList menu = ListOf(Menu());
    const PixelBox fly = menu.layers[1].box, button = menu.layers[2].box;
    const PixelBox moved{102, 97, 144, 140}, far{999, 49, 1041, 91};
    const Case cases[] = {
        {"nothing changed", [](auto&) {}, {}, 0},
        {"the firefly moved a little: one box over both places",
         [](auto& l) { l[1].quads[0].x += 3, l[1].quads[0].y -= 2; },
         {fly, moved},
         45 * 44},
        {"the firefly glowed brighter where it was",
         [](auto& l) { l[1].quads[0].color.b = 0.2f; },
         {fly},
         fly.Area()},
        {"the button's label changed", [](auto& l) { l[2].quads[1].content = 61; }, {button}, button.Area()},
        {"a video draws anew every frame though it looks the same",
         [](auto& l) { l[2].quads[1].live = true; },
         {button},
         button.Area()},
        {"the firefly flew far: two boxes, not the space between",
         [](auto& l) { l[1].quads[0].x = 1000, l[1].quads[0].y = 50; },
         {fly, far},
         2 * fly.Area()},
        {"a layer that went from drawing nothing to drawing", [](auto&) {}, {fly}, fly.Area()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        auto layers = Menu();
        c.change(layers);
        UiDrawList was = menu;
        if (i + 1 == std::size(cases)) {
            auto hidden = Menu();
            hidden[1].quads.clear();
            was = ListOf(hidden);
        }
        auto damage = mb::ScreenDamage(was, ListOf(layers), kW, kH);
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
    auto popup = Menu();
    popup.push_back({&kDim, {At(0, 0, kW, kH, 1, 1)}});
    auto hidden = Menu();
    hidden.pop_back();
    auto swapped = Menu();
    std::swap(swapped[1], swapped[2]);
    for (const auto& now : {popup, hidden, swapped}) {
        auto damage = mb::ScreenDamage(ListOf(Menu()), ListOf(now), kW, kH);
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
