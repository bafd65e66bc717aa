/*
 * Builds small UI scenes from JSON in a real engine and checks where rectangles land, in what
 * order objects draw and which one takes a press. Objects are found by path once the scene is
 * active and then driven directly: layout tests set the canvas's screen size and read world
 * rectangles, the fade test steps engine frames, and press tests ask the UISystem about a point.
 * Layout and press queries follow a change with no frame run in between, so they must reflect the
 * new size, flag or shown state at once. Canvas coordinates start at the lower left, with y
 * growing upwards.
 */
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a fresh engine with one canvas: Left hangs from the top left corner, Bar is
// stretched along the top edge, and Fade fills the canvas but takes no presses. The pointers the
// tests get from Find belong to this engine and last no longer than its scene.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        mb::InstallEngine(engine);
        ASSERT_TRUE(engine.ActivateSceneFromJson("UI", nlohmann::json::parse(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Left", "components": [{"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [0, 1],
                 "pivot": [0.5, 0.5], "anchoredPosition": [955, -75], "sizeDelta": [200, 100]}]},
              {"name": "Bar", "components": [{"type": "UIRect", "anchorMin": [0, 1], "anchorMax": [1, 1],
                 "pivot": [0.5, 1], "sizeDelta": [0, 150]}]},
              {"name": "Fade", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "sizeDelta": [0, 0]}, {"type": "Image", "raycastTarget": false}]}]}]})")));
    }
    mb::Engine engine;
};

TEST_F(UiTest, AnchoredPositionsMeanTheSameAtEveryWindowSize) {
    struct Case {
        float w, h;
    } sizes[] = {{1920, 1080}, {1280, 720}, {3840, 2160}, {2400, 1080}, {1080, 1920}};
    auto* canvas = engine.Find("Canvas")->GetComponent<mb::Canvas>();
    auto* left = engine.Find("Canvas/Left")->GetComponent<mb::UIRect>();
    auto* bar = engine.Find("Canvas/Bar")->GetComponent<mb::UIRect>();
    // The same objects serve every size, so a rectangle still cached from the previous pass would
    // fail here.
    for (auto s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // Has to come before Size and WorldRect are read, since both depend on it.
        canvas->SetScreenSize(s.w, s.h);
        mb::Vec2 size = canvas->Size();
        mb::Rect r = left->WorldRect();
        // The centre sits 955 units right of the left edge and 75 below the top, in canvas units.
        EXPECT_NEAR(r.Centre().x, 955, 1e-3);
        // Left is anchored to the top edge, so its fixed distance is measured down from the canvas
        // height, which differs between window shapes.
        EXPECT_NEAR(size.y - r.Centre().y, 75, 1e-3);
        EXPECT_NEAR(r.Size().x, 200, 1e-3);
        mb::Rect b = bar->WorldRect();
        EXPECT_NEAR(b.Size().x, size.x, 1e-3) << "stretched across the top";
        EXPECT_NEAR(b.max.y, size.y, 1e-3);
        // Pixels per canvas unit is the same both ways, so nothing is squashed.
        EXPECT_NEAR(size.x * canvas->ScaleFactor(), s.w, 1e-2);
        EXPECT_NEAR(size.y * canvas->ScaleFactor(), s.h, 1e-2);
    }
}

TEST_F(UiTest, CrossFadeRunsInUnscaledTimeAndReachesItsTarget) {
    auto* fade = engine.Find("Canvas/Fade")->GetComponent<mb::Image>();
    // Game time stands still from here on, so the fade can only advance if its last argument,
    // true, makes it run on unscaled time.
    engine.time.timeScale = 0;
    fade->CrossFadeAlpha(0, 0.5f, true);
    for (int i = 0; i < 7; ++i)
        engine.Frame(1.0 / 30);
    // Seven frames are 0.233 s of the 0.5 s fade; an even fade from 1 would be at about 0.53, and
    // the bounds leave room around that.
    EXPECT_GT(fade->DrawAlpha(), 0.4f);
    EXPECT_LT(fade->DrawAlpha(), 0.7f);
    for (int i = 0; i < 10; ++i)
        engine.Frame(1.0 / 30);
    // By now 17 frames, or 0.567 s, have run, past the fade's end. The alpha has to stop at 0 and
    // not carry on below it.
    EXPECT_FLOAT_EQ(fade->DrawAlpha(), 0);
    EXPECT_EQ(fade->color.a, 1) << "the authored colour is untouched";
    // The fade is shorter than one frame of 0.033 s, so a single step overshoots it and must still
    // land on exactly 1.
    fade->CrossFadeAlpha(1, 0.01f, true);
    engine.Frame(1.0 / 30);
    EXPECT_FLOAT_EQ(fade->DrawAlpha(), 1);
}

TEST_F(UiTest, AnImageThatTakesNoPressesDoesNotCoverControls) {
    auto& ui = mb::UISystem::Of(engine);
    // Fade is the only Image in the scene, and its raycastTarget is off, so nothing is left at
    // this point to take a press.
    EXPECT_EQ(ui.TopTargetAt({960, 540}), nullptr);
    engine.Find("Canvas/Fade")->GetComponent<mb::Image>()->raycastTarget = true;
    EXPECT_EQ(ui.TopTargetAt({960, 540}), engine.Find("Canvas/Fade"));
}

// Small controls take presses in a finger's width around them, but never through something drawn
// over them and never from a nearer control.
TEST(UiTouch, SmallControlsTakePressesInAFingersWidth) {
    mb::Engine engine;
    mb::InstallEngine(engine);
    ASSERT_TRUE(engine.ActivateSceneFromJson("Touch", nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "A", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "anchoredPosition": [200, 200], "sizeDelta": [60, 40]}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "B", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "anchoredPosition": [300, 200], "sizeDelta": [60, 40]}, {"type": "Image"}, {"type": "Button"}]},
          {"name": "Popup", "shown": false, "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0],
             "anchoredPosition": [250, 300], "sizeDelta": [300, 100]}, {"type": "Image"}]}]}]})")));
    auto& ui = mb::UISystem::Of(engine);
    auto* a = engine.Find("Canvas/A")->GetComponent<mb::Button>();
    auto* b = engine.Find("Canvas/B")->GetComponent<mb::Button>();
    // With centred pivots, A spans x 170 to 230 and y 180 to 220, and B spans x 270 to 330. A
    // touch size of 144 widens A to 72 either side of its centre, so up to y 272: a press at 250
    // counts and one at 290 does not. At x 262 and 236 the widened areas of A and B overlap. The
    // first point is 8 from B's edge and 32 from A's, the second 6 from A's and 34 from B's, so
    // the nearer one wins.
    struct Case {
        const char* name;
        float size;
        mb::Vec2 point;
        mb::Button* expected;
    } cases[] = {
        {"on the control", 0, {200, 200}, a},
        {"beside it, no touch size", 0, {200, 250}, nullptr},
        {"beside it, within a finger", 144, {200, 250}, a},
        {"too far even for a finger", 144, {200, 290}, nullptr},
        {"between two: the nearer", 144, {262, 200}, b},
        {"between two: the other nearer", 144, {236, 200}, a},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, as the value stays on the UISystem; 0 leaves just the control's
        // own rectangle.
        ui.minTouchSize = c.size;
        EXPECT_EQ(ui.ButtonAt(c.point), c.expected);
    }
    // A popup drawn over the controls keeps its area to itself.
    engine.Find("Canvas/Popup")->SetShown(true);
    ui.minTouchSize = 144;
    // The popup spans x 100 to 400 and y 250 to 350, so it holds this point. A's widened area
    // reaches up to y 272 and would claim the press if the popup were not on top; the popup has no
    // Button, so the answer is null.
    EXPECT_EQ(ui.ButtonAt({200, 255}), nullptr);
    EXPECT_NEAR(mb::UISystem::TouchSizeFor(3.0f, 1.0f), 144, 1e-4) << "48 dp at 3 pixels per dp";
}

// A popup that is its own layer opens above a panel of a higher canvas, however the scene lists
// them: the first-play question must not hide the quit question.
TEST(UiLayers, ANestedCanvasDrawsAndTakesPressesAtItsOwnOrder) {
    mb::Engine engine;
    mb::RegisterEngineClasses(engine.registry);
    ASSERT_TRUE(engine.ActivateSceneFromJson("Layers", nlohmann::json::parse(R"({"objects": [
        {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
          {"name": "Panel", "components": [{"type": "UIRect", "sizeDelta": [400, 400]}, {"type": "Image"}]},
          {"name": "Popup", "components": [{"type": "Canvas", "sortOrder": 20},
             {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
            {"name": "Ok", "components": [{"type": "UIRect", "sizeDelta": [200, 100]}, {"type": "Image"},
               {"type": "Button"}]}]},
          {"name": "After", "components": [{"type": "UIRect", "sizeDelta": [50, 50]}]}]},
        {"name": "Question", "components": [{"type": "Canvas", "sortOrder": 10}], "children": [
          {"name": "Dim", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0]}, {"type": "Image"}]}]}]})")));
    auto& ui = mb::UISystem::Of(engine);
    // Popup leaves its parent's run and is sorted by its own order of 20, taking Ok along. That
    // puts After, listed behind Popup in the scene, ahead of Question at 10, and Popup last of
    // all.
    std::vector<std::string> order;
    for (mb::Object* o : ui.DrawOrder())
        order.push_back(o->Path());
    std::vector<std::string> expected = {"Screen",       "Screen/Panel", "Screen/After",   "Question",
                                         "Question/Dim", "Screen/Popup", "Screen/Popup/Ok"};
    EXPECT_EQ(order, expected);
    // Dim fills the canvas and would take this press if layers were ranked by their root canvas
    // alone.
    EXPECT_EQ(ui.ButtonAt({960, 540}), engine.Find("Screen/Popup/Ok")->GetComponent<mb::Button>());
    // Hidden, the popup neither draws nor takes presses.
    engine.Find("Screen/Popup")->SetShown(false);
    // Panel also lies under this point, but Dim is above it and is no button, so no button
    // answers.
    EXPECT_EQ(ui.ButtonAt({960, 540}), nullptr);
    EXPECT_EQ(ui.TopTargetAt({960, 540}), engine.Find("Question/Dim"));
}

// A backdrop that covers the window keeps its picture's shape at 4:3, 16:9 and 21:9, and what is
// anchored inside it stays on the same spot of the picture.
TEST(UiLayers, AnEnvelopedRectCoversTheCanvasAtItsOwnShape) {
    mb::Engine engine;
    mb::RegisterEngineClasses(engine.registry);
    ASSERT_TRUE(engine.ActivateSceneFromJson("Cover", nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Back", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0], "envelopeAspect": 1.7777778}], "children": [
            {"name": "Spot", "components": [{"type": "UIRect", "anchorMin": [0.75, 0.25],
               "anchorMax": [0.75, 0.25], "sizeDelta": [10, 10]}]}]}]}]})")));
    auto* canvas = engine.Find("Canvas")->GetComponent<mb::Canvas>();
    auto* back = engine.Find("Canvas/Back")->GetComponent<mb::UIRect>();
    auto* spot = engine.Find("Canvas/Back/Spot")->GetComponent<mb::UIRect>();
    // The shapes are narrower than, equal to and wider than the picture. In pixels, 800x600 needs
    // a picture 1067 wide and 600 high, and 2560x1080 needs one 2560 wide and 1440 high.
    for (auto [w, h] : {std::pair{800.f, 600.f}, {1280.f, 720.f}, {2560.f, 1080.f}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        canvas->SetScreenSize(w, h);
        mb::Vec2 c = canvas->Size();
        mb::Rect r = back->WorldRect();
        EXPECT_NEAR(r.Size().x / r.Size().y, 1.7777778f, 1e-3);
        // These four checks prove that no strip of the canvas is left bare; the 0.01 allows for
        // float rounding.
        EXPECT_LE(r.min.x, 0.01f);
        EXPECT_LE(r.min.y, 0.01f);
        EXPECT_GE(r.max.x, c.x - 0.01f);
        EXPECT_GE(r.max.y, c.y - 0.01f);
        // Without this a picture of any larger size would pass too; one side has to fit the canvas
        // exactly.
        EXPECT_TRUE(r.Size().x <= c.x + 0.01f || r.Size().y <= c.y + 0.01f) << "as small as covering allows";
        mb::Vec2 s = spot->WorldRect().Centre();
        // Measured against the picture's rectangle and not the canvas, because the overhang moves
        // the two apart at 4:3 and 21:9.
        EXPECT_NEAR((s.x - r.min.x) / r.Size().x, 0.75f, 1e-4);
        EXPECT_NEAR((s.y - r.min.y) / r.Size().y, 0.25f, 1e-4);
    }
}

} // namespace
