/*
 * Builds the achievements list in code, as an overlay with its own canvas, from the table in
 * AchievementIds and the progress held by LocalGameServices. Open creates the whole tree once and
 * returns the screen already there when asked again. The rows are filled during that building, so
 * progress made while the list is open shows at the next opening. The close button and the back
 * key both end in ButtonClose, which destroys the root and the tree with it.
 */
#include "game/services/AchievementsScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/services/AchievementIds.h"
#include "game/services/LocalGameServices.h"

namespace {
// The house look: ink on parchment, like every other panel of the game.
constexpr mb::Color kInk{0.169f, 0.106f, 0.090f, 1};

// Components made in code are tagged with their type name here; the string has to name the same
// type as T.
template <class T> T& Add(mb::Engine& e, mb::Object& o, const char* type) {
    auto& c = o.AddComponent<T>();
    e.registry.Tag(c, type);
    return c;
}

// Both anchors are one point, so the size is fixed and does not follow the parent. The pivot
// equals the anchor, so the position is measured between matching edges: the title, at {0.5, 1}
// with y -36, has its top edge 36 units below the panel's top.
mb::UIRect& Place(mb::Engine& e, mb::Object& o, mb::Vec2 anchor, mb::Vec2 position, mb::Vec2 size) {
    auto& r = Add<mb::UIRect>(e, o, "UIRect");
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

mb::Text& Label(mb::Engine& e, mb::Object& o, std::string text, int size, mb::TextAlign align) {
    auto& t = Add<mb::Text>(e, o, "Text");
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = align;
    t.color = kInk;
    return t;
}
std::string Say(std::string_view key) {
    // Without a translator the key itself is shown, so the screen works before one is set.
    if (AchievementsScreen::translate) return AchievementsScreen::translate(key);
    return std::string(key);
}
} // namespace

std::function<std::string(std::string_view)> AchievementsScreen::translate;
AchievementsScreen* AchievementsScreen::open_ = nullptr;

AchievementsScreen& AchievementsScreen::Open(LocalGameServices& services) {
    mb::Engine& e = mb::Engine::Current();
    // One screen at a time: asking again while it is open shows the same one.
    if (mb::Object* open = e.FindByName("AchievementsScreen"))
        if (auto* screen = open->GetComponent<AchievementsScreen>()) return *screen;

    mb::Object& root = e.CreateObject("AchievementsScreen");
    auto& canvas = Add<mb::Canvas>(e, root, "Canvas");
    canvas.sortOrder = sortOrder;
    auto& screen = Add<AchievementsScreen>(e, root, "AchievementsScreen");
    open_ = &screen;

    mb::Scene& scene = e.ActiveScene();
    mb::Object& panel = scene.CreateObject("Panel", &root);
    auto& panelRect = Add<mb::UIRect>(e, panel, "UIRect");
    // Anchors in opposite corners with no extra size make the panel fill the canvas.
    panelRect.anchorMin = {0, 0};
    panelRect.anchorMax = {1, 1};
    panelRect.sizeDelta = {0, 0};
    // The dim takes every press, so nothing underneath can be pressed while the list shows.
    auto& shade = Add<mb::Image>(e, panel, "Image");
    shade.color = mb::Color{0, 0, 0, 0.6f};
    mb::Object& card = scene.CreateObject("Card", &panel);
    auto& cardRect = Add<mb::UIRect>(e, card, "UIRect");
    cardRect.anchorMin = {0, 0};
    cardRect.anchorMax = {1, 1};
    // With stretched anchors the size is a difference: the card is 24 units narrower and 16 lower
    // than the panel.
    cardRect.sizeDelta = {-24, -16};
    auto& parchment = Add<mb::Image>(e, card, "Image");
    parchment.sprite = "Panel";
    // The parchment is only a picture; presses are left to the shade behind it.
    parchment.raycastTarget = false;

    mb::Object& title = scene.CreateObject("Title", &panel);
    Place(e, title, {0.5f, 1}, {0, -36}, {1200, 80});
    Label(e, title, Say("AchievementsTitle"), 60, mb::TextAlign::MiddleCenter).bold = true;

    const auto& all = AchievementIds::All();
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& a = all[i];
        std::string state;
        if (a.totalSteps > 0) {
            int done = services.Steps(a.id);
            // The count shown stops at the total: 40 of 690 gives "40 / 690", and 400 of 390 gives
            // "390 / 390" followed by the unlocked word.
            state = std::to_string(done < a.totalSteps ? done : a.totalSteps) + " / " +
                    std::to_string(a.totalSteps);
            if (done >= a.totalSteps) state += "  " + Say("AchievementUnlocked");
        } else {
            state = Say(services.Unlocked(a.id) ? "AchievementUnlocked" : "AchievementLocked");
        }
        // Two columns of ten rows.
        // Sized for the narrowest (4:3, 1663 units) and the lowest (21:9, 935 units) windows.
        // The columns keep inside the parchment's rim on 4:3.
        float x = i < 10 ? -370.f : 370.f;
        // Rows are 62 high and 66 apart, so the tenth starts at -718 and ends at -780. In a window
        // 935 units high that is 155 above the bottom, just clear of the close button, whose top
        // is at 150. At 700 wide, the columns span -720 to -20 and 20 to 720. The layout holds
        // twenty entries; a twenty-first would land on the first row of the right column.
        float y = -124.f - 66.f * static_cast<float>(i % 10);
        mb::Object& row = scene.CreateObject(a.key, &panel);
        Place(e, row, {0.5f, 1}, {x, y}, {700, 62});
        // The achievement's name in the player's words, its state after it; the key itself only
        // when the language file lacks the name.
        Label(e, row, Say(a.key) + "    " + state, 34, mb::TextAlign::MiddleLeft);
    }

    mb::Object& close = scene.CreateObject("Close", &panel);
    Place(e, close, {0.5f, 0}, {0, 40}, {360, 110});
    auto& closeImage = Add<mb::Image>(e, close, "Image");
    closeImage.sprite = "Button";
    auto& button = Add<mb::Button>(e, close, "Button");
    button.targetGraphic = mb::Ref<mb::Image>(&closeImage);
    // The click is bound by names, which must match the type tag given to the screen and the
    // handler registered in Describe. The target is the root, since that object carries the screen
    // component.
    button.onClick.className = "AchievementsScreen";
    button.onClick.handler = "ButtonClose";
    button.onClick.target = mb::Ref<mb::Object>(&root);
    mb::Object& closeLabel = scene.CreateObject("Label", &close);
    auto& closeLabelRect = Add<mb::UIRect>(e, closeLabel, "UIRect");
    closeLabelRect.anchorMin = {0, 0};
    closeLabelRect.anchorMax = {1, 1};
    closeLabelRect.sizeDelta = {0, 0};
    Label(e, closeLabel, Say("ButtonClose"), 44, mb::TextAlign::MiddleCenter).bold = true;

    // Keeps the list open when another scene is loaded under it.
    e.KeepAcrossLoads(root);
    return screen;
}

void AchievementsScreen::ButtonClose() {
    // Set before Destroy so that Update does not close the screen a second time if it still runs
    // before the object is gone.
    closing_ = true;
    object().Destroy();
}

void AchievementsScreen::Update() {
    if (!closing_ && mb::Input::Of(engine()).BackKeyDown()) ButtonClose();
}

void AchievementsScreen::OnDestroy() {
    // Clears the pointer only if it is still this screen's, so a late destruction cannot drop one
    // opened since.
    if (open_ == this) open_ = nullptr;
}

void AchievementsScreen::Describe(mb::ClassBuilder<AchievementsScreen>& c) {
    c.Doc("the local game services' achievements screen")
        .Handler("ButtonClose", &AchievementsScreen::ButtonClose);
}
