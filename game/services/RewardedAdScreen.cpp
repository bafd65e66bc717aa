#include "game/services/RewardedAdScreen.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/services/HouseRewardedAd.h"
#include "game/services/OverlayParts.h"
#include "game/state/Progression.h"
#include "game/state/Save.h"

#include <cmath>
#include <string>

namespace {

// The block potions, then the final one.
constexpr int kPotions = progression::kBlockCount + 1;
// The shelf gives each bottle a slot this wide: a little more than the bottle, so they stand apart.
constexpr float kShelfStep = 150;
// The logo, the countdown, the close control and the progress bar keep this far from the edges.
constexpr float kEdge = 40;
constexpr float kBottleSize = 130;

bool Brewed(const Save* s, int potion) {
    if (!s) return false;
    return s->*(potion < progression::kBlockCount ? progression::kBlockPotions[potion]
                                                  : progression::kFinalPotion);
}
using overlay::kInk;
const mb::Color kGold{0.96f, 0.78f, 0.26f, 1};

using overlay::Add;
using overlay::Child;
using overlay::Picture;
using overlay::Stretched;

mb::Text& Label(mb::Engine& e, mb::Object& o, std::string text, int size, mb::Color color) {
    auto& t = overlay::Words(e, o, std::move(text), size, color);
    t.bold = true;
    return t;
}

// The potion the poster shows: the first one not brewed yet, or the final one when all are.
int NextPotion() {
    const Save* s = Save::current;
    if (!s) return 1;
    for (int i = 0; i < kPotions; ++i)
        if (!Brewed(s, i)) return i + 1;
    return kPotions;
}

} // namespace

RewardedAdScreen* RewardedAdScreen::Open(std::shared_ptr<HouseRewardedAd> ad) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine || !ad) return nullptr;
    mb::Engine& e = *engine;

    mb::Object& root = e.CreateObject("RewardedAd");
    auto& canvas = Add<mb::Canvas>(e, root, "Canvas");
    canvas.sortOrder = sortOrder;
    auto& screen = Add<RewardedAdScreen>(e, root, "RewardedAdScreen");
    screen.ad_ = std::move(ad);
    screen.remaining_ = HouseRewardedAd::kCountdownSeconds;

    // The panel covers the whole screen and takes every press, so nothing underneath can be
    // pressed while the advertisement plays.
    mb::Object& panel = Stretched(e, root, "Panel");
    Add<mb::Image>(e, panel, "Image").sprite = "MenuBackground";
    Picture(e, Stretched(e, panel, "Shade"), "White", {0.06f, 0.10f, 0.07f, 0.55f});

    Picture(e, Child(e, panel, "Logo", {0.5f, 1}, {0, -kEdge}, {820, 330}), "Logo").preserveAspect = true;

    const int next = NextPotion();
    const std::string nextSprite = "SpecialItem" + std::to_string(next);
    Picture(e, Child(e, panel, "Glow", {0.5f, 0.5f}, {0, -40}, {520, 520}), "AdGlow");
    Picture(e, Child(e, panel, "Potion", {0.5f, 0.5f}, {0, -40}, {330, 330}), nextSprite.c_str())
        .preserveAspect = true;

    // The whole shelf below, the brewed ones bright and the rest still to make.
    mb::Object& shelf = Child(e, panel, "Shelf", {0.5f, 0}, {0, 110}, {kPotions * kShelfStep, 140});
    const Save* s = Save::current;
    for (int i = 0; i < kPotions; ++i) {
        std::string name = "Potion" + std::to_string(i + 1);
        std::string sprite = "SpecialItem" + std::to_string(i + 1);
        mb::Object& slot =
            Child(e, shelf, name.c_str(), {0, 0.5f}, {kShelfStep * (static_cast<float>(i) + 0.5f), 0},
                  {kBottleSize, kBottleSize});
        mb::Color tint =
            Brewed(s, i) || i + 1 == next ? mb::Color::White() : mb::Color{0.35f, 0.35f, 0.4f, 0.7f};
        Picture(e, slot, sprite.c_str(), tint).preserveAspect = true;
    }

    // Countdown in the top left corner, the close control in the top right one.
    mb::Object& clock = Child(e, panel, "Countdown", {0, 1}, {kEdge, -kEdge}, {170, 150});
    Picture(e, clock, "Button");
    screen.countdown_ = mb::Ref<mb::Text>(&Label(e, Stretched(e, clock, "Text"), "", 84, kInk));

    mb::Object& track = Child(e, panel, "Track", {0.5f, 0}, {0, kEdge}, {kBarWidth, 26});
    Picture(e, track, "White", {0, 0, 0, 0.5f});
    mb::Object& fill = Child(e, track, "Fill", {0, 0.5f}, {0, 0}, {0, 26});
    Picture(e, fill, "White", kGold);
    screen.fill_ = mb::Ref<mb::UIRect>(fill.GetComponent<mb::UIRect>());

    mb::Object& close = Child(e, panel, "Close", {1, 1}, {-kEdge, -kEdge}, {150, 150});
    auto& closeImage = Add<mb::Image>(e, close, "Image");
    closeImage.sprite = "Button";
    auto& button = Add<mb::Button>(e, close, "Button");
    button.targetGraphic = mb::Ref<mb::Image>(&closeImage);
    button.onClick.className = "RewardedAdScreen";
    button.onClick.handler = "ButtonClose";
    button.onClick.target = mb::Ref<mb::Object>(&root);
    Label(e, Stretched(e, close, "Text"), "\xC3\x97", 96, kInk); // U+00D7 multiplication sign

    screen.ShowCountdown();
    screen.HoldGameTime();
    e.KeepAcrossLoads(root);
    return &screen;
}

void RewardedAdScreen::ShowCountdown() {
    if (mb::Text* t = countdown_.get())
        t->text = earned_ ? "\xE2\x9C\x94" // U+2714 heavy check mark
                          : std::to_string(static_cast<int>(std::ceil(remaining_ - 1e-9)));
    if (mb::UIRect* r = fill_.get()) {
        // The elapsed share, limited to 0 to 1. With 2 of 5 seconds left it is 0.6, which makes
        // the bar 840 of 1400 wide.
        double done = 1 - remaining_ / HouseRewardedAd::kCountdownSeconds;
        r->sizeDelta.x = kBarWidth * static_cast<float>(done < 0 ? 0 : done > 1 ? 1 : done);
    }
}

// Called on every frame. A scale other than zero is one the game has set since the last call, so
// it replaces the remembered one. A zero counts as the game's own pause only on the first call;
// later it is the zero written here and must not overwrite what is remembered.
void RewardedAdScreen::HoldGameTime() {
    mb::Time& time = engine().time;
    if (time.timeScale != 0)
        heldTimeScale_ = time.timeScale;
    else if (!holding_)
        heldTimeScale_ = 0;
    holding_ = true;
    time.timeScale = 0;
}

void RewardedAdScreen::OnDestroy() {
    // Done here and not in ButtonClose, so that the game also resumes when the object is destroyed
    // in another way.
    if (holding_) engine().time.timeScale = heldTimeScale_;
    holding_ = false;
}

void RewardedAdScreen::Update() {
    // A screen that opened beneath (a level starts at full speed) waits for the player too.
    HoldGameTime();
    // Comes after HoldGameTime, because the game has to stay stopped while a finished
    // advertisement waits to be closed.
    if (earned_) return;
    // Scaled time stands still while timeScale is zero, so only the unscaled delta moves the
    // countdown.
    remaining_ -= engine().time.unscaledDeltaTime;
    if (remaining_ <= 1e-9) {
        remaining_ = 0;
        // From here on Update returns early, so CountdownEnded is reported once.
        earned_ = true;
        if (ad_) ad_->CountdownEnded();
    }
    ShowCountdown();
}

// Closing early reports Closed without CountdownEnded before it. Dropping the ad keeps a second
// press from reporting again.
void RewardedAdScreen::ButtonClose() {
    if (ad_) ad_->Closed();
    ad_.reset();
    object().Destroy();
}

void RewardedAdScreen::Describe(mb::ClassBuilder<RewardedAdScreen>& c) {
    c.Doc("the house rewarded advertisement: a five-second countdown over every screen, with a close control")
        .Handler("ButtonClose", &RewardedAdScreen::ButtonClose);
}
