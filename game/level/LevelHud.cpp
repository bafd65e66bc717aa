/*
 * Compares the player controller and the save record each frame with the values last shown, and
 * turns the differences into label text, pulses, a tint and queued notices. OnCreate stores what
 * later steps measure from or restore: the starting wallet, the icon sizes and the touch layouts.
 * The order in Update matters: a death is explained before the counts are refreshed, since
 * ShowCounts depends on the reason, and a special-coin notice is queued before RunNotices picks
 * the next one.
 */
#include "game/level/LevelHud.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/TextManager.h"
#include "game/level/CoinsManager.h"
#include "game/level/IngredientFlags.h"
#include "game/level/LevelRecord.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"

#include <algorithm>
#include <cmath>

namespace {

// Seconds of real time an icon takes to swell and settle back.
constexpr float kPulseTime = 0.35f;
// Pulse strengths are the share added to the icon's size at its peak: 0.45 takes a 100-unit icon
// to 145.
constexpr float kHurtPulse = 0.45f;
constexpr float kCountPulse = 0.25f;
constexpr float kSpecialPulse = 0.6f;
// Her flash when hurt: this many seconds of game time, tinted in every other tenth of a second.
constexpr float kFlashTime = 0.6f;
constexpr float kFlashPhase = 0.1f;
constexpr mb::Color kHurtTint{1.0f, 0.32f, 0.28f, 1};
constexpr float kHurtTintShare = 0.7f;
// Notices are timed in seconds of game time.
constexpr float kNoticeTime = 4.5f;
constexpr float kSpecialNoticeTime = 2.0f;
// The key hints sit this far in from the window's lower corners, in canvas units: room for the
// key's name, drawn on a tab that overhangs the control's top corner.
constexpr float kHintMargin = 90;
constexpr float kHintSize = 130;
// A fall counts as one at a flight gap when she went down this close to the gap's ends.
constexpr float kGapSlack = 1.0f;

// Replaces every occurrence. The search goes on after the inserted text, so a value that itself
// contains the placeholder cannot loop for ever; `what` must not be empty, since an empty one
// matches at every position.
std::string Replace(std::string text, std::string_view what, const std::string& with) {
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

// Pairs each renderer of the subtree with its colour at this moment, which is what the flash puts
// back when it ends.
void CollectRenderers(mb::Object& o, std::vector<std::pair<mb::Ref<mb::MeshRenderer>, mb::Color>>& out) {
    if (auto* r = o.GetComponent<mb::MeshRenderer>())
        out.emplace_back(mb::Ref<mb::MeshRenderer>(r), r->color);
    for (auto& child : o.Children())
        CollectRenderers(*child, out);
}

// Blends the colour channels only; the alpha of `a` is kept, so a see-through part stays as
// see-through as it was.
mb::Color Mix(mb::Color a, mb::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

} // namespace

void LevelHud::OnCreate() {
    Save& save = LevelRecord::Current();
    auto* loader = FindObjectOfType<LoadingSceneScript>();
    scene_ = loader ? loader->GetCurrentSceneName() : engine().ActiveSceneName();
    // The baseline for the run's coins: with 120 at the start and 135 now, the label reads "+15".
    startCoins_ = save.money;
    specials_ = save.extracoins;
    heartsPulse_.rect = heartsIcon;
    manaPulse_.rect = manaIcon;
    coinsPulse_.rect = coinsIcon;
    // A pulse is computed from this resting size, not from the current one, so repeated pulses
    // cannot make an icon grow.
    for (Pulse* p : {&heartsPulse_, &manaPulse_, &coinsPulse_})
        if (p->rect) p->size = p->rect->sizeDelta;
    // Must happen before the first PlaceControls, which overwrites these values when keys are in
    // use.
    auto remember = [](const mb::Ref<mb::UIRect>& r, Layout& l) {
        if (r) l = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta};
    };
    remember(jumpButton, jumpTouch_);
    remember(shootButton, shootTouch_);
    if (runCoins) runCoins->text.clear();
    // The label's parent is the plate, so hiding it hides the background along with the text.
    if (notice && notice->object().Parent()) notice->object().Parent()->SetShown(false);
    if (hint && hint->object().Parent()) hint->object().Parent()->SetShown(false);
    if (shopButton) shopButton->object().SetShown(false);

    // What the player should know before the first danger, said once at the start.
    if (save.mana < manaNeeded)
        notices_.emplace_back(
            Replace(Replace(TextManager::GetText("NoticeLowMana"), "{need}", std::to_string(manaNeeded)),
                    "{have}", std::to_string(save.mana)),
            kNoticeTime);
    // Null for a scene that is not in the progression table. The notice also needs a coin manager
    // that lists coins, so a level without them does not announce that they are gone.
    const bool* taken = IngredientFlags::ForLevel(save, scene_);
    auto* coins = FindObjectOfType<CoinsManager>();
    if (taken && *taken && coins && !coins->coins.empty())
        notices_.emplace_back(TextManager::GetText("NoticeNoCoins"), kNoticeTime);
}

void LevelHud::Update() {
    // Looked up again each frame until she is found; until then the rest of Update is skipped.
    if (!player_) player_ = mb::Ref<Player>(LevelServices::ScenePlayer(*this));
    Player* p = player_.get();
    if (!p) return;
    const float dt = static_cast<float>(engine().time.unscaledDeltaTime);
    const float gameDt = static_cast<float>(engine().time.deltaTime);

    // The back key is the pause control's key in a level: it opens the pause card and, pressed
    // again, resumes through the card's Continue. Where neither is shown (the death and finish
    // cards) it does nothing, as the pause control would.
    if (mb::Input::Of(engine()).BackKeyDown()) mb::UISystem::Of(engine()).PressShortcut("pause");

    // Done each frame because the device in use can change in the middle of a level.
    PlaceControls();
    // Runs once, on the first frame the death card is shown, and before ShowCounts so that a fatal
    // fall reads as zero hearts in the same frame.
    if (!dead_ && p->death && p->death->Shown()) ExplainDeath(*p);
    ShowCounts(*p);

    const int32_t specials = LevelRecord::Current().extracoins;
    // The new notice goes to the front of the queue, and clearing the time left lets RunNotices
    // take it up this very frame. A notice cut short this way is not shown again, as it left the
    // queue when it started.
    if (specials > specials_) {
        StartPulse(coinsPulse_, kSpecialPulse);
        notices_.insert(notices_.begin(), {Replace(TextManager::GetText("NoticeSpecialCoin"), "{count}",
                                                   std::to_string(specials)),
                                           kSpecialNoticeTime});
        noticeLeft_ = 0;
    }
    specials_ = specials;

    // The total is written once, when the finish screen is first seen shown; later changes to her
    // coins do not alter it.
    if (!finished_ && finishScreen && finishScreen->Shown()) {
        finished_ = true;
        if (finishCoins)
            finishCoins->text = Replace(TextManager::GetText("FinishCoins"), "{coins}",
                                        std::to_string(p->coins - startCoins_));
    }

    // Real time, so a heart lost as the game's clock stops still pulses.
    for (Pulse* pulse : {&heartsPulse_, &manaPulse_, &coinsPulse_})
        RunPulse(*pulse, dt);
    // Game time: the flash and the notices hold while the clock stands still.
    RunFlash(gameDt);
    RunNotices(gameDt);
    ShowHint(*p);
}

void LevelHud::ShowCounts(Player& p) {
    // After a fatal fall she has no life left, whatever her hearts were when she went down.
    const int32_t hearts = dead_ && reason_ != DeathReason::NoHearts ? 0 : p.healthValue;
    if (hearts != hearts_) {
        // The shown counts start at -1, so the first fill of each label causes no pulse; later,
        // only a loss of hearts pulses, not a gain.
        if (hearts_ >= 0 && hearts < hearts_) {
            StartPulse(heartsPulse_, kHurtPulse);
            // A fatal fall pulses the heart icon but does not tint her; losing the last heart does
            // both.
            if (!dead_ || reason_ == DeathReason::NoHearts) FlashHeroine(p);
        }
        hearts_ = hearts;
        if (heartsCount) heartsCount->text = std::to_string(hearts);
        // The bar is written here only after a death, so that it agrees with the number beside it.
        if (dead_ && p.health) p.health->value = static_cast<float>(hearts);
    }
    // Any change pulses, up or down, unlike the hearts.
    if (p.manaValue != mana_) {
        if (mana_ >= 0) StartPulse(manaPulse_, kCountPulse);
        mana_ = p.manaValue;
        if (manaCount) manaCount->text = std::to_string(mana_);
    }
    if (p.coins != coins_) {
        if (coins_ >= 0) StartPulse(coinsPulse_, kCountPulse);
        coins_ = p.coins;
        const int32_t run = p.coins - startCoins_;
        // Blank rather than "+0" when nothing was gained, and also when the wallet is below its
        // starting value.
        if (runCoins) runCoins->text = run > 0 ? "+" + std::to_string(run) : std::string();
    }
}

void LevelHud::StartPulse(Pulse& pulse, float strength) {
    pulse.left = kPulseTime;
    pulse.strength = std::max(strength, pulse.left > 0 ? pulse.strength : 0);
}

void LevelHud::RunPulse(Pulse& pulse, float dt) {
    if (!pulse.rect || pulse.left <= 0) return;
    pulse.left = std::max(0.0f, pulse.left - dt);
    const float t = 1 - pulse.left / kPulseTime;
    // The sine is 0 at both ends and 1 halfway, so with a strength of 0.45 the icon is 1.45 times
    // its size at t = 0.5.
    const float k = 1 + pulse.strength * std::sin(t * 3.14159265f);
    // The last step writes the exact resting size, leaving no rounding behind.
    pulse.rect->sizeDelta = pulse.left > 0 ? pulse.size * k : pulse.size;
}

void LevelHud::FlashHeroine(Player& p) {
    // A hit during a running flash only extends it. Collecting again then could store tinted
    // colours as her own, and she would stay red.
    if (flashLeft_ <= 0) {
        flashed_.clear();
        CollectRenderers(p.object(), flashed_);
    }
    flashLeft_ = kFlashTime;
}

void LevelHud::RunFlash(float dt) {
    if (flashLeft_ <= 0) return;
    flashLeft_ = std::max(0.0f, flashLeft_ - dt);
    // 0.15 s in gives phase 1, her own colours; 0.25 s in gives phase 2, tinted again.
    const int phase = static_cast<int>((kFlashTime - flashLeft_) / kFlashPhase);
    // Without the test on the time left, the final step could land on an even phase and leave her
    // tinted.
    const bool tinted = flashLeft_ > 0 && phase % 2 == 0;
    for (auto& [renderer, colour] : flashed_)
        if (renderer) renderer->color = tinted ? Mix(colour, kHurtTint, kHurtTintShare) : colour;
    if (flashLeft_ <= 0) flashed_.clear();
}

// Touch: the big controls where the scene put them. Keyboard or pad: small, in the lower corner
// on their own side of the window, wherever the side swap put their groups.
void LevelHud::PlaceControls() {
    const auto device = mb::UISystem::Of(engine()).device;
    const bool keys = device != mb::UISystem::Device::Touch;
    auto* canvas = object().GetComponent<mb::Canvas>();
    auto place = [&](const mb::Ref<mb::UIRect>& control, const Layout& touch) {
        if (!control) return;
        mb::Object& o = control->object();
        // The caption belongs to the big touch control; the small key hint goes without it.
        if (mb::Object* caption = o.FindChild("Text")) caption->SetShown(!keys);
        if (!keys) {
            control->anchorMin = touch.anchorMin;
            control->anchorMax = touch.anchorMax;
            control->pivot = touch.pivot;
            control->anchoredPosition = touch.position;
            control->sizeDelta = touch.size;
            return;
        }
        auto* group = o.Parent() ? o.Parent()->GetComponent<mb::UIRect>() : nullptr;
        if (!group || !canvas) return;
        // The control is placed inside its group, while the margin is measured from the window, so
        // the group's own corner has to be taken off below.
        const mb::Rect area = group->WorldRect();
        const float width = canvas->Size().x;
        // The side is decided by the group's centre, so the hint follows its group when the sides
        // are swapped.
        const bool left = (area.min.x + area.max.x) / 2 < width / 2;
        const float x = left ? kHintMargin : width - kHintMargin;
        control->anchorMin = control->anchorMax = {0, 0};
        control->pivot = {left ? 0.0f : 1.0f, 0};
        // On a 1920-wide canvas with a group spanning 1000 to 1920, x is 1830 and the control's
        // right edge sits 830 from the group's left edge.
        control->anchoredPosition = {x - area.min.x, kHintMargin - area.min.y};
        control->sizeDelta = {kHintSize, kHintSize};
    };
    // With keys in use this runs each frame; back on touch it runs once more to restore the stored
    // layout, then leaves the controls alone.
    if (keys || keysLayout_) {
        place(jumpButton, jumpTouch_);
        place(shootButton, shootTouch_);
    }
    keysLayout_ = keys;
}

void LevelHud::RunNotices(float dt) {
    mb::Object* plate = notice ? notice->object().Parent() : nullptr;
    if (!plate) return;
    // One notice at a time: the next is taken only when the current one has run out, and leaves
    // the queue as it starts.
    if (noticeLeft_ <= 0 && !notices_.empty()) {
        notice->text = notices_.front().first;
        noticeLeft_ = notices_.front().second;
        notices_.erase(notices_.begin());
    }
    if (noticeLeft_ > 0) noticeLeft_ -= dt;
    const bool paused = player_ && player_->pause && player_->pause->Shown();
    // Hiding the plate does not stop the countdown; that follows game time alone.
    plate->SetShown(noticeLeft_ > 0 && !dead_ && !finished_ && !paused);
}

// Empty when the control is missing or has no Button, in which case the hint shows nothing in
// place of the key.
std::string LevelHud::KeyName(const mb::UIRect* control) const {
    auto* b = control ? control->object().GetComponent<mb::Button>() : nullptr;
    if (!b) return {};
    return mb::UISystem::Of(engine()).device == mb::UISystem::Device::Pad ? b->padHint : b->keyHint;
}

void LevelHud::ShowHint(Player& p) {
    mb::Object* plate = hint ? hint->object().Parent() : nullptr;
    if (!plate) return;
    // Read each frame, so the lesson goes away as soon as the ingredient's flag is set. A scene
    // without a flag counts as not taken.
    const bool* taken = IngredientFlags::ForLevel(LevelRecord::Current(), scene_);
    const float x = p.transform().Position().x;
    const bool paused = p.pause && p.pause->Shown();
    // Both ends of the stretch count: with teachAt at [10, 25] the hint shows at 10 and at 25, but
    // not at 25.1.
    const bool show = !teach.empty() && !(taken && *taken) && !dead_ && !finished_ && !paused &&
                      x >= teachAt.x && x <= teachAt.y;
    plate->SetShown(show);
    if (!show) return;
    const bool touch = mb::UISystem::Of(engine()).device == mb::UISystem::Device::Touch;
    // Any lesson other than "fly" or "shoot" falls back to the jump text. The parts join into a
    // text key such as "HintFlyTouch" or "HintShootKeys".
    std::string kind = teach == "fly" ? "Fly" : teach == "shoot" ? "Shoot" : "Jump";
    std::string text = TextManager::GetText("Hint" + kind + (touch ? "Touch" : "Keys"));
    if (!touch)
        text = Replace(text, "{key}", KeyName(teach == "shoot" ? shootButton.get() : jumpButton.get()));
    // Assigned only on a change, since this runs every frame the hint is up.
    if (hint->text != text) hint->text = text;
}

void LevelHud::ExplainDeath(Player& p) {
    dead_ = true;
    const float x = p.transform().Position().x;
    // With a gap of [40, 52] and the slack of 1, a death anywhere from 39 to 53 counts as one at
    // the gap.
    const bool atFlight = std::any_of(flightGaps.begin(), flightGaps.end(), [&](mb::Vec2 gap) {
        return x >= gap.x - kGapSlack && x <= gap.y + kGapSlack;
    });
    // The order decides: no hearts wins over the place she died. At a flight gap with no mana left
    // the reason is the flight; with 3 mana at the same spot it is a plain fall.
    reason_ = p.healthValue <= 0             ? DeathReason::NoHearts
              : atFlight && p.manaValue <= 0 ? DeathReason::FlightWithoutMana
                                             : DeathReason::Fall;
    const char* key = reason_ == DeathReason::NoHearts            ? "DeathNoHearts"
                      : reason_ == DeathReason::FlightWithoutMana ? "DeathNoMana"
                                                                  : "DeathFall";
    if (deathReason) deathReason->text = TextManager::GetText(key);
    const bool shop = reason_ == DeathReason::FlightWithoutMana;
    if (shopButton) {
        // Set both ways, so the control is hidden for the other two reasons.
        shopButton->object().SetShown(shop);
        if (auto* label = mb::UISystem::LabelOf(shopButton->object()))
            label->text = TextManager::GetText("ButtonShop");
    }
    // Retry and Menu stand where the card puts them. With the shop, which is the way on, the
    // three make a row centred on the card: the shop first, where the card puts it, and the other
    // two on from it at the same spacing.
    if (shop && shopButton) {
        // Relies on the shop standing left of the card's centre: at x = -300 the step is 300,
        // which puts Retry at 0 and Menu at 300.
        const float step = -shopButton->anchoredPosition.x;
        if (retryButton) retryButton->anchoredPosition.x = 0;
        if (deathMenuButton) deathMenuButton->anchoredPosition.x = step;
    }
}

// The bracketed values of the last four fields repeat the defaults in the class, so a change to
// one needs the same change in the other.
void LevelHud::Describe(mb::ClassBuilder<LevelHud>& c) {
    c.Doc("what the level says: counts, pulses, notices, hints, why she died, key hints")
        .Field("heartsCount", &LevelHud::heartsCount, "label: her hearts as a number")
        .Field("manaCount", &LevelHud::manaCount, "label: her mana as a number")
        .Field("heartsIcon", &LevelHud::heartsIcon, "the heart picture that pulses when she is hurt")
        .Field("manaIcon", &LevelHud::manaIcon, "the mana picture that pulses when mana is spent")
        .Field("coinsIcon", &LevelHud::coinsIcon, "the coin picture that pops when she takes one")
        .Field("runCoins", &LevelHud::runCoins, "label: the coins taken in this run (\"+N\")")
        .Field("notice", &LevelHud::notice, "label of the notice plate (its parent), shown for a few seconds")
        .Field("hint", &LevelHud::hint, "label of the teaching hint's plate (its parent)")
        .Field("deathReason", &LevelHud::deathReason, "label on the death card that says why")
        .Field("retryButton", &LevelHud::retryButton, "the death card's retry control")
        .Field("deathMenuButton", &LevelHud::deathMenuButton, "the death card's menu control")
        .Field("shopButton", &LevelHud::shopButton,
               "the death card's shop control, shown after a flight without mana")
        .Field("finishScreen", &LevelHud::finishScreen, "the finish screen")
        .Field("finishCoins", &LevelHud::finishCoins, "label on the finish card: the coins taken")
        .Field("jumpButton", &LevelHud::jumpButton, "the jump control, a key hint while keys are in use")
        .Field("shootButton", &LevelHud::shootButton, "the shoot control, a key hint while keys are in use")
        .Field("manaNeeded", &LevelHud::manaNeeded, "mana the level's flights and shots take (0)")
        .Field("flightGaps", &LevelHud::flightGaps, "gaps only a flight crosses, as [x from, x to] ([])")
        .Field("teach", &LevelHud::teach, "the lesson: jump, fly or shoot (none)")
        .Field("teachAt", &LevelHud::teachAt, "where the lesson shows, [x from, x to] ([0, 0])");
}
