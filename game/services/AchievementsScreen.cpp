#include "game/services/AchievementsScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/services/AchievementIds.h"
#include "game/services/LocalGameServices.h"
#include "game/services/OverlayParts.h"

#include <algorithm>

namespace {
// The house look: ink on parchment, like every other panel of the game.
using overlay::kInk;
// A locked row is dimmed with its badge: still readable, plainly not yet earned.
constexpr mb::Color kLockedInk = overlay::WithAlpha(kInk, 0.62f);
constexpr mb::Color kEarned{0.204f, 0.333f, 0.184f, 1}; // moss_dark
constexpr mb::Color kBarBack = overlay::WithAlpha(kInk, 0.22f);
constexpr mb::Color kBarFill{0.910f, 0.663f, 0.227f, 1}; // honey
constexpr mb::Color kEarnedStrip{0.969f, 0.827f, 0.431f, 0.28f};
constexpr mb::Color kLockedStrip = overlay::WithAlpha(kInk, 0.06f);

// The list: rows from below the title down to above Close, on every window from 4:3 to 21:9
// (935 to 1247 canvas units high), left of the page arrows.
constexpr float kListTop = 132;
constexpr float kListBottom = 170;
constexpr float kRowStep = 118;
constexpr float kRowHeight = 108;
constexpr float kRowWidth = 1300;
constexpr float kRowX = -40;
constexpr float kBadgeSize = 100;
constexpr float kTextX = 124;
constexpr float kRightColumn = 300;
// The state and the bar keep this far in from the row's right end.
constexpr float kRightInset = 12;
constexpr float kArrowX = 690;
constexpr float kArrowSize = 96;

using overlay::Add;
using overlay::Fill;
using overlay::Picture;
using overlay::Place;

mb::Text& Label(mb::Engine& e, mb::Object& o, std::string text, int size, mb::TextAlign align) {
    auto& t = overlay::Words(e, o, std::move(text), size, kInk);
    t.alignment = align;
    return t;
}

mb::Button& Control(mb::Engine& e, mb::Object& o, mb::Object& screen, const char* handler, mb::Image* look) {
    auto& button = Add<mb::Button>(e, o, "Button");
    if (look) button.targetGraphic = mb::Ref<mb::Image>(look);
    button.onClick.className = "AchievementsScreen";
    button.onClick.handler = handler;
    button.onClick.target = mb::Ref<mb::Object>(&screen);
    return button;
}

std::string Say(std::string_view key) {
    if (AchievementsScreen::translate) return AchievementsScreen::translate(key);
    return std::string(key);
}

int TotalSteps(std::string_view key) {
    for (const auto& a : AchievementIds::All())
        if (key == a.key) return a.totalSteps;
    return 0;
}

const char* IdOf(std::string_view key) {
    for (const auto& a : AchievementIds::All())
        if (key == a.key) return a.id;
    return "";
}

// One achievement: badge, name and how to earn it on the left; its state, and for a stepped one
// the bar with its numbers, on the right.
mb::Object& Row(mb::Engine& e, mb::Object& panel, mb::Object& screen, LocalGameServices& services,
                const char* key, int index) {
    const int total = TotalSteps(key);
    const std::string id = IdOf(key);
    const int done = total > 0 ? std::clamp(services.Steps(id), 0, total) : 0;
    const bool earned = services.Unlocked(id) || (total > 0 && done >= total);
    const std::string badge = std::string("Badge_") + (key + 4);

    mb::Scene& scene = e.ActiveScene();
    mb::Object& row = scene.CreateObject(key, &panel);
    auto& rect = Place(e, row, {0.5f, 1}, {kRowX, -kListTop}, {kRowWidth, kRowHeight});
    rect.pivot = {0.5f, 1};
    auto& strip = Picture(e, row, "", earned ? kEarnedStrip : kLockedStrip);
    strip.raycastTarget = true;
    Control(e, row, screen, "ButtonRow", &strip).onClick.arg = index;

    mb::Object& icon = scene.CreateObject("Badge", &row);
    Place(e, icon, {0, 0.5f}, {8, 0}, {kBadgeSize, kBadgeSize}).pivot = {0, 0.5f};
    Picture(e, icon, earned ? badge : badge + "_Locked").preserveAspect = true;

    const float textWidth = kRowWidth - kTextX - kRightColumn - 16;
    mb::Object& name = scene.CreateObject("Name", &row);
    Place(e, name, {0, 0.5f}, {kTextX, 2}, {textWidth, 50}).pivot = {0, 0};
    auto& nameLabel = Label(e, name, Say(key), 38, mb::TextAlign::MiddleLeft);
    nameLabel.bold = true;
    nameLabel.color = earned ? kInk : kLockedInk;
    mb::Object& how = scene.CreateObject("How", &row);
    Place(e, how, {0, 0.5f}, {kTextX, -2}, {textWidth, 48}).pivot = {0, 1};
    Label(e, how, Say(std::string(key) + "_HOW"), 29, mb::TextAlign::MiddleLeft).color =
        earned ? kInk : kLockedInk;

    mb::Object& state = scene.CreateObject("State", &row);
    Place(e, state, {1, 0.5f}, {-kRightInset, 2}, {kRightColumn - kRightInset, 46}).pivot = {1, 0};
    auto& stateLabel = Label(e, state, Say(earned ? "AchievementUnlocked" : "AchievementLocked"), 30,
                             mb::TextAlign::MiddleRight);
    stateLabel.bold = earned;
    stateLabel.color = earned ? kEarned : kLockedInk;
    if (total > 0) {
        mb::Object& bar = scene.CreateObject("Bar", &row);
        Place(e, bar, {1, 0.5f}, {-kRightInset, -8}, {kRightColumn - kRightInset, 34}).pivot = {1, 1};
        Picture(e, bar, "", kBarBack);
        mb::Object& fill = scene.CreateObject("Fill", &bar);
        Fill(e, fill).anchorMax.x = static_cast<float>(done) / static_cast<float>(total);
        Picture(e, fill, "", kBarFill);
        Label(e, overlay::Stretched(e, bar, "Numbers"), std::to_string(done) + " / " + std::to_string(total),
              26, mb::TextAlign::MiddleCenter)
            .bold = true;
    }
    return row;
}

mb::Object& Arrow(mb::Engine& e, mb::Object& panel, mb::Object& screen, const char* name, const char* sprite,
                  const char* handler) {
    // Layout() sets its height, beside the rows in view.
    mb::Object& o = e.ActiveScene().CreateObject(name, &panel);
    Place(e, o, {0.5f, 1}, {kArrowX, 0}, {kArrowSize, kArrowSize}).pivot = {0.5f, 0.5f};
    auto& look = Picture(e, o, sprite);
    look.raycastTarget = true;
    look.preserveAspect = true;
    Control(e, o, screen, handler, &look);
    return o;
}
} // namespace

std::function<std::string(std::string_view)> AchievementsScreen::translate;
AchievementsScreen* AchievementsScreen::open_ = nullptr;

const std::vector<const char*>& AchievementsScreen::StoryOrder() {
    // The first level, its first dangers and flight, what a run gathers on the way, the shop,
    // the extras a player finds in the menus, the workshop's first slip, then the potions in
    // order and the ending.
    static const std::vector<const char*> order = {
        "ACH_LEAF",
        "ACH_FLY",
        "ACH_OBSTACLE_HIT",
        "ACH_ENEMY_HIT",
        "ACH_FIRST_DEATH",
        "ACH_JUMPS",
        "ACH_SHOOT_20",
        "ACH_SPECIAL_COIN_MARKED",
        "ACH_SPECIAL_COINS_5",
        "ACH_BUY_MANA",
        "ACH_IMMORTALITY",
        "ACH_INTRO_VIDEO",
        "ACH_OPEN_WEB",
        "ACH_FRAMERATE_60",
        "ACH_COMBINATION_FAIL",
        "ACH_POTION_SPECIAL_3",
        "ACH_POTION_SPECIAL_4",
        "ACH_POTION_SPECIAL_5",
        "ACH_POTION_SPECIAL_6",
        "ACH_END_VIDEO",
    };
    return order;
}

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
    mb::Object& panel = overlay::Stretched(e, root, "Panel");
    // The dim takes every press, so nothing underneath can be pressed while the list shows.
    auto& shade = Add<mb::Image>(e, panel, "Image");
    shade.color = mb::Color{0, 0, 0, 0.6f};
    Picture(e, overlay::Stretched(e, panel, "Card", {12, 8}), "Panel");

    mb::Object& title = scene.CreateObject("Title", &panel);
    Place(e, title, {0.5f, 1}, {0, -36}, {1200, 80});
    Label(e, title, Say("AchievementsTitle"), 60, mb::TextAlign::MiddleCenter).bold = true;

    const auto& order = StoryOrder();
    for (size_t i = 0; i < order.size(); ++i)
        screen.rows_.emplace_back(&Row(e, panel, root, services, order[i], static_cast<int>(i)));
    screen.up_ = mb::Ref<mb::Object>(&Arrow(e, panel, root, "Up", "ScrollUp", "ButtonScrollUp"));
    screen.down_ = mb::Ref<mb::Object>(&Arrow(e, panel, root, "Down", "ScrollDown", "ButtonScrollDown"));

    mb::Object& close = overlay::Child(e, panel, "Close", {0.5f, 0}, {0, 40}, {360, 110});
    auto& closeImage = Add<mb::Image>(e, close, "Image");
    closeImage.sprite = "Button";
    Control(e, close, root, "ButtonClose", &closeImage);
    Label(e, overlay::Stretched(e, close, "Label"), Say("ButtonClose"), 44, mb::TextAlign::MiddleCenter)
        .bold = true;

    e.KeepAcrossLoads(root);
    screen.Layout();
    return screen;
}

void AchievementsScreen::Layout() {
    auto* canvas = object().GetComponent<mb::Canvas>();
    const float height = canvas ? canvas->Size().y : mb::Canvas::kReferenceSize.y;
    laidOutFor_ = height;
    const int count = static_cast<int>(rows_.size());
    shown_ =
        std::clamp(static_cast<int>((height - kListTop - kListBottom + (kRowStep - kRowHeight)) / kRowStep),
                   1, std::max(count, 1));
    first_ = std::clamp(first_, 0, std::max(0, count - shown_));
    for (int i = 0; i < count; ++i) {
        mb::Object* row = rows_[static_cast<size_t>(i)].get();
        if (!row) continue;
        const bool inView = i >= first_ && i < first_ + shown_;
        row->SetShown(inView);
        if (auto* r = row->GetComponent<mb::UIRect>())
            r->anchoredPosition.y = -kListTop - kRowStep * static_cast<float>(inView ? i - first_ : 0);
    }
    // The page arrows beside the first and the last row in view; dimmed, and deaf, at the ends.
    auto arrow = [&](mb::Object* o, bool live, float y) {
        if (!o) return;
        if (auto* r = o->GetComponent<mb::UIRect>()) r->anchoredPosition.y = y;
        if (auto* b = o->GetComponent<mb::Button>()) b->interactable = live;
        if (auto* image = o->GetComponent<mb::Image>()) image->color.a = live ? 1.0f : 0.3f;
    };
    const float top = -kListTop - kRowHeight / 2;
    arrow(up_.get(), first_ > 0, top);
    arrow(down_.get(), first_ + shown_ < count, top - kRowStep * static_cast<float>(shown_ - 1));
}

void AchievementsScreen::ScrollTo(int first) {
    first_ = first;
    Layout();
}

void AchievementsScreen::ButtonScrollUp() {
    ScrollTo(first_ - std::max(1, shown_ - 1));
}

void AchievementsScreen::ButtonScrollDown() {
    ScrollTo(first_ + std::max(1, shown_ - 1));
}

void AchievementsScreen::ButtonRow(int row) {
    ScrollTo(row - shown_ / 2);
}

void AchievementsScreen::ButtonClose() {
    // Set before Destroy so that Update does not close the screen a second time if it still runs
    // before the object is gone.
    closing_ = true;
    object().Destroy();
}

void AchievementsScreen::Update() {
    if (!closing_ && mb::Input::Of(engine()).BackKeyDown()) {
        ButtonClose();
        return;
    }
    if (auto* canvas = object().GetComponent<mb::Canvas>(); canvas && canvas->Size().y != laidOutFor_)
        Layout();
    // The focused row stays in view with its neighbours, so the next arrow press finds the next
    // row on screen and the list scrolls as the focus walks down it.
    // Only a focus that moved is followed, so a page turned by the arrows stays turned.
    mb::Button* focused = mb::UISystem::Of(engine()).Focused();
    if (!focused || focused == followed_.get()) return;
    followed_ = mb::Ref<mb::Button>(focused);
    const int count = static_cast<int>(rows_.size());
    for (int i = 0; i < count; ++i) {
        if (rows_[static_cast<size_t>(i)].get() != &focused->object()) continue;
        // A window with room for fewer than three rows keeps just the focused one in view.
        const int reach = shown_ >= 3 ? 1 : 0;
        int first = std::min(first_, std::max(i - reach, 0));
        first = std::max(first, std::min(i + reach, count - 1) - shown_ + 1);
        if (first != first_) ScrollTo(first);
        return;
    }
}

void AchievementsScreen::OnDestroy() {
    // Clears the pointer only if it is still this screen's, so a late destruction cannot drop one
    // opened since.
    if (open_ == this) open_ = nullptr;
}

void AchievementsScreen::Describe(mb::ClassBuilder<AchievementsScreen>& c) {
    c.Doc("the local game services' achievements screen")
        .Handler("ButtonClose", &AchievementsScreen::ButtonClose)
        .Handler("ButtonScrollUp", &AchievementsScreen::ButtonScrollUp)
        .Handler("ButtonScrollDown", &AchievementsScreen::ButtonScrollDown)
        .Handler("ButtonRow", &AchievementsScreen::ButtonRow);
}
