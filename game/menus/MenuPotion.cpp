/*
 * Turns the ingredients found so far into potions and writes each brew into the save record.
 * Opening fills the slots from the level list, and the fifth slot's picture then steers the
 * screen: it decides whether the start control opens an attempt or leads elsewhere, and which
 * potion a right sequence makes. An attempt runs from ButtonStart through the popup's continue
 * control to PlaySequence, then through ButtonClick to CreateIngredience. These steps share
 * `memory`, `position` and `listen`, which can change while a sequence waits. A brew sets its flag
 * in the record in memory; IngredienceButton, which takes the potion, writes the record out.
 */
#include "game/menus/MenuPotion.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/UISystem.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/flow/ScreenFade.h"
#include "game/flow/TextManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"
#include "game/services/Statistics.h"
#include "game/state/Data.h"
#include "game/state/FromRoom.h"
#include "game/state/Progression.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The empty slot's picture: a fifth slot showing it means the stage's last ingredient is missing.
constexpr const char* kTransparent = "Transparent";
// Images that must look switched at once still fade, over a hundredth of a second.
constexpr float kInstantFade = 0.01f;
constexpr int kIngredientSlots = 5;
constexpr int kFifthSlot = 4;
// A block's ingredients, then its potion, in the order of the scene's item pictures.
constexpr int kSlotsPerPage = kIngredientSlots + 1;
// The final potion's picture follows those of all the blocks: five blocks of six take 0 to 29, so
// this is 30.
constexpr int kFinalPotionItem = progression::kStepCount;
// Checks at build time the layout that the slot arithmetic below relies on. Each block must have a
// level at place 4 and none at place 5, which means exactly five, and the first potion must sit at
// step 5, straight after its ingredients. Otherwise expressions such as kSlotsPerPage * (stage -
// 1) + k would pick another block's entry.
constexpr bool EveryBlockFillsTheSlots() {
    for (int block = 1; block <= progression::kBlockCount; ++block)
        if (progression::LevelOfBlock(block, kIngredientSlots - 1) < 0 ||
            progression::LevelOfBlock(block, kIngredientSlots) >= 0)
            return false;
    return progression::PotionStep(1) == kIngredientSlots;
}
static_assert(EveryBlockFillsTheSlots(),
              "the workshop shows five ingredients a block: levels.json must give each page five levels");
constexpr int kButtonValues = 5;

// The memory game's rhythm: a pause after continue, a light every two seconds.
constexpr double kFirstLightDelay = 0.5;
constexpr double kLightInterval = 2.0;
constexpr float kLightFade = 0.2f;
constexpr double kLightHold = 1.0;
// How much larger a lit ingredient button is drawn, so a light reads from across a room.
constexpr float kLitGrowth = 1.18f;

// A right tap answers at once: its socket flashes and a note rings, one step higher for each
// place of the sequence (SoundChime1 ... SoundChime10), so a run of right taps climbs a scale.
constexpr float kFlashIn = 0.05f;
constexpr double kFlashHold = 0.15;
constexpr float kFlashOut = 0.3f;
constexpr const char* kChime = "SoundChime";
constexpr int kChimes = 10;
// Rung when the lights have ended and the taps count.
constexpr const char* kTurnBell = "SoundTurn";
constexpr const char* kBeadEmpty = "BeadEmpty";
constexpr const char* kBeadFull = "BeadFull";
// The status line: cream while it informs, gold when it is the player's turn.
constexpr mb::Color kStatusColor{0.96f, 0.92f, 0.82f, 1};
constexpr mb::Color kTurnColor{0.97f, 0.83f, 0.43f, 1};
// The start control while the lights play: greyed and half see-through, as disabled controls are.
constexpr float kBusyGrey = 0.55f;
constexpr float kBusyAlpha = 0.6f;

// Brewing: the white flash, then the potion under it, then the flash goes.
constexpr float kWhiteFadeIn = 1.0f;
constexpr double kBrewSeconds = 2.0;
constexpr double kWhiteHold = 0.5;

// The block potions in order, then the final one.
constexpr int kPotionCount = progression::kBlockCount + 1;
// Puts the block potions and the final one into one array of member pointers, so a loop can ask
// for potion n of any save record as save.*kPotionFlags[n]. The index is zero-based: potion 1 is
// at 0 and the final potion at kBlockCount.
constexpr std::array<bool Save::*, kPotionCount> MakePotionFlags() {
    std::array<bool Save::*, kPotionCount> flags{};
    for (int n = 0; n < progression::kBlockCount; ++n)
        flags[n] = progression::kBlockPotions[n];
    flags[progression::kBlockCount] = progression::kFinalPotion;
    return flags;
}
constexpr std::array<bool Save::*, kPotionCount> kPotionFlags = MakePotionFlags();
// Those that unlock an achievement when brewed, by potion from the first (nullptr: none).
const char* PotionAchievement(int potion) {
    const char* const ids[] = {nullptr,
                               nullptr,
                               AchievementIds::ACH_POTION_SPECIAL_3,
                               AchievementIds::ACH_POTION_SPECIAL_4,
                               AchievementIds::ACH_POTION_SPECIAL_5,
                               AchievementIds::ACH_POTION_SPECIAL_6};
    return potion >= 0 && static_cast<size_t>(potion) < std::size(ids) ? ids[potion] : nullptr;
}

// What a right sequence brews, by the picture in the fifth ingredient slot: a block's last
// ingredient brews its potion; the last block potion, shown there beside the others, the final one.
struct Brew {
    std::string fifthSlot;
    int item;
    bool Save::*flag;
    const char* achievement; // nullptr: none
};
// Built on the first call and kept for the rest of the run. The order matches kPotionFlags, and
// CreateIngredience stops at the first entry whose picture matches, so the fifth-slot pictures
// must differ from one another.
const std::vector<Brew>& Brews() {
    static const std::vector<Brew> brews = [] {
        std::vector<Brew> list;
        for (int block = 1; block <= progression::kBlockCount; ++block)
            list.push_back(
                {progression::kLevels[progression::LevelOfBlock(block, kIngredientSlots - 1)].picture,
                 progression::PotionStep(block), kPotionFlags[block - 1], PotionAchievement(block - 1)});
        list.push_back({"SpecialItem" + std::to_string(progression::kBlockCount), kFinalPotionItem,
                        progression::kFinalPotion, PotionAchievement(progression::kBlockCount)});
        return list;
    }();
    return brews;
}

// A label the scene leaves unset is skipped, as are unset objects in Show below, so callers need
// no checks of their own.
void SetText(const mb::Ref<mb::Text>& label, std::string_view key) {
    if (mb::Text* t = label.get()) t->text = TextManager::GetText(key);
}

void Show(const mb::Ref<mb::Object>& o, bool shown) {
    if (mb::Object* p = o.get()) p->SetShown(shown);
}

// Looked up by name at each use rather than kept. It gives nullptr when the scene holds no such
// object, or when the object lacks the component, and callers then go on without sound.
MusicManager* Music(mb::Behaviour& b) {
    mb::Object* holder = b.FindByName("MusicManager");
    return holder ? holder->GetComponent<MusicManager>() : nullptr;
}

} // namespace

// Grows by one with each potion in brewing order: 5 for the first, 7 when two are brewed, 10 for
// the final one. The first unset flag decides, whatever the later flags say. The longest length,
// 10, is also the number of chimes and beads.
int MenuPotion::SequenceLength(const Save& save) {
    for (int potion = 0; potion < kPotionCount; ++potion)
        if (!(save.*kPotionFlags[potion])) return 5 + potion;
    return 0;
}

// ---- opening ---------------------------------------------------------------------------------

void MenuPotion::OnCreate() {
    // The order below matters. The language is loaded before a label asks for its text, the button
    // sizes are noted before a light can enlarge them, and LoadItems fills the fifth slot before
    // DetectStartButton reads it.
    Save* save = Save::current;
    if (!save) mb::LogError("MenuPotion: opened without a save record; start the game from its first scene");
    TextManager::LoadLanguage("menuPotion_" + (save ? save->lang.value_or("") : std::string("en")));
    SetText(backText, "ButtonBack");
    OffWhite();
    TurnOffAlfaButtons();
    for (auto& highlight : buttons) {
        mb::Object* holder = highlight ? highlight->object().Parent() : nullptr;
        auto* rect = holder ? holder->GetComponent<mb::UIRect>() : nullptr;
        // A button without a rectangle still gets an entry, which keeps restSizes_ in step with
        // `buttons`; Grow uses one index for both.
        restSizes_.push_back(rect ? rect->sizeDelta : mb::Vec2{});
    }
    LoadBottles();
    Show(popup, false);
    FadeIn();
    LoadItems();
    DetectStartButton();
    ShowProgress(false);
    SayWhatIsNext();
}

void MenuPotion::Update() {
    if (mb::Input::Of(engine()).BackKeyDown()) ButtonBack();
}

// An index outside the list gives the empty slot's picture, so a short list in the scene shows
// gaps instead of being read past its end.
std::string MenuPotion::Item(int index) const {
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[index] : nothing;
}

// An empty string means there is no fifth slot at all, and callers treat that like a slot showing
// kTransparent: no attempt can start.
std::string MenuPotion::FifthSlotPicture() const {
    const mb::Image* slot = images.size() > kFifthSlot ? images[kFifthSlot].get() : nullptr;
    return slot ? slot->sprite : std::string();
}

// Finds the first block whose potion is not brewed and shows the ingredients already collected for
// it. For stage 2 the entries are 6 * (2 - 1) + k, that is 6 to 10, while 11 is that block's
// potion. Slots of missing ingredients keep the picture the scene gave them. Once all block
// potions are brewed there is no stage and nothing is changed.
void MenuPotion::LoadItems() {
    Save* save = Save::current;
    if (!save) return;
    int stage = 0;
    for (int potion = 0; potion < progression::kBlockCount && !stage; ++potion)
        if (!(save->*kPotionFlags[potion])) stage = potion + 1;
    if (!stage) return;
    auto levels = Data::getLevelList();
    for (int k = 0; k < kIngredientSlots && static_cast<size_t>(k) < images.size(); ++k) {
        int entry = kSlotsPerPage * (stage - 1) + k;
        if (levels[entry])
            if (mb::Image* slot = images[k].get()) slot->sprite = Item(entry);
    }
}

// Once the final potion is brewed no bottle is brought out, since that potion is made from the
// other five.
void MenuPotion::LoadBottles() {
    Save* save = Save::current;
    if (!save || save->*progression::kFinalPotion) return;
    const mb::Ref<mb::Object>* bottles[5] = {&bottle1, &bottle2, &bottle3, &bottle4, &bottle5};
    for (int n = 0; n < progression::kBlockCount && static_cast<size_t>(n) < std::size(bottles); ++n)
        if (save->*kPotionFlags[n]) Show(*bottles[n], true);
}

void MenuPotion::DetectStartButton() {
    std::string fifth = FifthSlotPicture();
    SetText(startText, !fifth.empty() && fifth != kTransparent ? "ButtonPlay" : "ButtonNextLevel");
}

void MenuPotion::FadeIn() {
    FadeScreen(*this, 0);
}

void MenuPotion::FadeOff() {
    FadeScreen(*this, 1);
}

void MenuPotion::OnWhite() {
    FadeImageAt(*this, "Canvas/White", 1, kWhiteFadeIn);
}

void MenuPotion::OffWhite() {
    FadeImageAt(*this, "Canvas/White", 0, kInstantFade);
}

void MenuPotion::TurnOffAlfaButtons() {
    for (auto& highlight : buttons)
        if (mb::Image* image = highlight.get()) image->CrossFadeAlpha(0, kInstantFade, true);
}

// `leaving_` is set only after the scene change has really begun. When the scene is missing or the
// change is refused it stays false, so the controls go on working and another press can try again.
bool MenuPotion::Leave(const std::string& scene) {
    if (leaving_) return false;
    // A scene the build lacks would leave the workshop faded or waiting with dead controls.
    if (engine().BuildIndexOf(scene) < 0) {
        mb::LogInfo("MenuPotion: this build has no scene '" + scene + "'");
        return false;
    }
    if (!ChangeScene(*this, scene)) return false;
    leaving_ = true;
    return true;
}

// ---- controls --------------------------------------------------------------------------------

void MenuPotion::ButtonStart() {
    Save* save = Save::current;
    if (leaving_ || !save) return;
    std::string fifth = FifthSlotPicture();
    if (!fifth.empty() && fifth != kTransparent) {
        // A complete stage: a new attempt, announced before it plays.
        memory.clear();
        position = 0;
        // Taken from the record at the moment of the press. With three potions brewed it is 8, and
        // the popup names that number before the player agrees to watch.
        int n = SequenceLength(*save);
        ShowPopup(TextManager::GetText("Careful1") + " " + std::to_string(n) + " " +
                      TextManager::GetText("Careful2"),
                  2);
        for (int i = 0; i < n; ++i)
            memory.push_back(engine().random.Range(0, kButtonValues));
        Say("");
        ShowProgress(false);
        return;
    }
    // Exactly the first `brewed` potions are set, the rest unset; anything else is a gap.
    int brewed = 0;
    while (brewed < progression::kBlockCount && save->*kPotionFlags[brewed])
        ++brewed;
    for (int later = brewed; later < progression::kBlockCount; ++later)
        if (save->*kPotionFlags[later]) return;
    if (brewed < progression::kBlockCount) {
        // The level-selection page with the next level to play.
        int page = brewed + 1;
        if (engine().BuildIndexOf("MenuPlay") < 0) {
            mb::LogInfo("MenuPotion: this build has no scene 'MenuPlay'");
            return;
        }
        // Set before the scene change starts, and only after the check above, so a build without
        // level selection leaves the old value alone.
        FromRoom::fromRoom = page;
        Leave("MenuPlay");
        return;
    }
    if (!(save->*progression::kFinalPotion)) {
        SetText(startText, "ButtonPlay");
        HideBottles();
        // Fills the fifth slot with the last block potion. The next press therefore takes the
        // first branch above and starts the final attempt of ten lights.
        PutPotionsInSlots();
        SayWhatIsNext();
        return;
    }
    HandleEnd();
}

// Does nothing until all the block potions are brewed. It then lays them out as the start control
// does, but leaves that control's label as it is.
void MenuPotion::ButtonPotions() {
    Save* save = Save::current;
    if (!save) return;
    for (int n = 0; n < progression::kBlockCount; ++n)
        if (!(save->*kPotionFlags[n])) return;
    if (MusicManager* music = Music(*this)) music->PlayPickUpSound();
    HideBottles();
    PutPotionsInSlots();
    SayWhatIsNext();
}

void MenuPotion::HideBottles() {
    for (auto* bottle : {&bottle1, &bottle2, &bottle3, &bottle4, &bottle5})
        Show(*bottle, false);
}

// Takes the last picture of each page, 6 * k + 5: entries 5, 11, 17, 23 and 29.
void MenuPotion::PutPotionsInSlots() {
    for (int k = 0; k < kIngredientSlots && static_cast<size_t>(k) < images.size(); ++k)
        if (mb::Image* slot = images[k].get()) slot->sprite = Item(kSlotsPerPage * k + kSlotsPerPage - 1);
}

// Type 1 is the failure message, with only a way back; any other type also offers the continue
// control. The screen's own back and start controls are hidden meanwhile, and ButtonPopupBack is
// what brings them back.
void MenuPotion::ShowPopup(const std::string& text, int type) {
    if (type == 1) {
        Show(continueButton, false);
    } else {
        Show(continueButton, true);
        if (mb::Object* control = continueButton.get())
            if (mb::Text* label = mb::UISystem::LabelOf(*control))
                label->text = TextManager::GetText("ButtonContinue");
    }
    Show(popup, true);
    if (mb::Text* t = popupText.get()) t->text = text;
    Show(buttonBack, false);
    Show(buttonStart, false);
    if (mb::Object* o = Find("Popup/Back/BackText"))
        if (auto* label = o->GetComponent<mb::Text>()) label->text = TextManager::GetText("ButtonBack");
    // Alone on a failure message, the back control sits in the middle rather than beside a gap.
    if (mb::Object* back = Find("Popup/Back"))
        if (auto* rect = back->GetComponent<mb::UIRect>()) {
            // Noted once, before the first move. Reading it again after a failure had centred the
            // control would lose the place beside the continue control.
            if (!popupBackPlace_) popupBackPlace_ = rect->anchoredPosition;
            rect->anchoredPosition = type == 1 ? mb::Vec2{0, popupBackPlace_->y} : *popupBackPlace_;
        }
}

void MenuPotion::ButtonPopupBack() {
    Show(popup, false);
    Show(buttonBack, true);
    Show(buttonStart, true);
    SayWhatIsNext();
}

// Closing the popup comes first because it ends by saying what is next; the call to watch must
// then replace that line. The beads are shown for the sequence ButtonStart has already put in
// `memory`.
void MenuPotion::ButtonPopupContinue() {
    ButtonPopupBack();
    Say(TextManager::GetText("TurnWatch"));
    ShowProgress(true);
    StartSequence(PlaySequence());
}

// ---- what the screen says --------------------------------------------------------------------

void MenuPotion::Say(const std::string& text) {
    Show(statusPanel, !text.empty());
    if (mb::Text* label = statusText.get()) {
        label->text = text;
        label->color = kStatusColor;
    }
}

void MenuPotion::SayWhatIsNext() {
    Save* save = Save::current;
    int stage = 0;
    for (int potion = 0; save && potion < progression::kBlockCount && !stage; ++potion)
        if (!(save->*kPotionFlags[potion])) stage = potion + 1;
    // Nothing is said without a record, after the final potion, or when the potions already lie in
    // the slots and the hint about preparing them has been followed.
    if (!save || (stage == 0 && (save->*progression::kFinalPotion || FifthSlotPicture() == "SpecialItem5"))) {
        Say("");
        return;
    }
    if (stage == 0) {
        Say(TextManager::GetText("FinalPotionHint"));
        return;
    }
    // Named by level, since that is where the player goes to find them.
    auto levels = Data::getLevelList();
    std::string missing;
    int count = 0;
    for (int k = 0; k < kIngredientSlots; ++k) {
        if (levels[kSlotsPerPage * (stage - 1) + k]) continue;
        // Level indices start at 0 and the player's numbers at 1, so index 7 is listed as 8. The
        // comma goes before every number but the first, and the final count chooses between the
        // singular and plural text.
        missing += (count++ ? ", " : "") + std::to_string(progression::LevelOfBlock(stage, k) + 1);
    }
    Say(count ? TextManager::GetText(count == 1 ? "MissingOne" : "MissingMany") + " " + missing : "");
}

// Redraws the row from `memory` and `position`, so it has to be called again after either changes.
// Beads up to `position` are full, and those beyond the sequence are hidden.
void MenuPotion::ShowProgress(bool shown) {
    // The beads of a shorter sequence sit in the middle of the row, as far apart as the scene
    // spaces its first two.
    auto rectOf = [this](size_t i) {
        mb::Image* dot = i < progressDots.size() ? progressDots[i].get() : nullptr;
        return dot ? dot->object().GetComponent<mb::UIRect>() : nullptr;
    };
    mb::UIRect *first = rectOf(0), *second = rectOf(1);
    // Measured again on each call. This still works after the beads have moved, because the first
    // two shift by the same amount and keep their distance.
    float step = first && second ? second->anchoredPosition.x - first->anchoredPosition.x : 0;
    size_t count = std::min(memory.size(), progressDots.size());
    for (size_t i = 0; i < progressDots.size(); ++i) {
        mb::Image* dot = progressDots[i].get();
        if (!dot) continue;
        dot->object().SetShown(shown && i < count);
        dot->sprite = position >= 0 && i < static_cast<size_t>(position) ? kBeadFull : kBeadEmpty;
        // With five beads 40 apart the places are -80, -40, 0, 40 and 80. For an empty sequence
        // `count - 1` would wrap around, but the test `i < count` keeps that case out.
        if (mb::UIRect* r = rectOf(i); r && i < count)
            r->anchoredPosition.x = (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * step;
    }
}

void MenuPotion::LookBusy(bool busy) {
    mb::Object* control = buttonStart.get();
    if (!control) return;
    auto* image = control->GetComponent<mb::Image>();
    mb::Text* label = mb::UISystem::LabelOf(*control);
    // The colours are noted on the first call, before any greying, and both states are worked out
    // from them. Two playbacks that each grey the control therefore do not darken it twice: a
    // channel of 1.0 stays at 0.55.
    if (image && !startColor_) startColor_ = image->color;
    if (label && !startTextColor_) startTextColor_ = label->color;
    if (image) {
        mb::Color c = *startColor_;
        if (busy) c = {c.r * kBusyGrey, c.g * kBusyGrey, c.b * kBusyGrey, c.a * kBusyAlpha};
        image->color = c;
    }
    if (label) {
        mb::Color c = *startTextColor_;
        if (busy) c.a *= kBusyAlpha;
        label->color = c;
    }
}

void MenuPotion::ButtonBack() {
    if (leaving_) return;
    // Checked before the fade, although Leave checks again, since a fade with no scene to follow
    // would leave the player on a covered screen.
    if (engine().BuildIndexOf("Menu") < 0) {
        mb::LogInfo("MenuPotion: this build has no scene 'Menu'");
        return;
    }
    FadeOff();
    Leave("Menu");
}

// ---- the memory game -------------------------------------------------------------------------

mb::Sequence MenuPotion::PlaySequence() {
    // Counts the playbacks that overlap. Each takes itself off at the end, and only the one that
    // brings the count to zero restores the start control and announces the turn. With two
    // running, the first to finish goes from 2 to 1 and stops there.
    ++playbacks_;
    LookBusy(true);
    co_await mb::Wait(kFirstLightDelay);
    // `memory` is read at every step: a new attempt started meanwhile plays on from here.
    size_t i = 0;
    while (i < memory.size()) {
        co_await mb::Wait(kLightInterval);
        if (i < memory.size()) {
            int value = memory[i];
            if (value >= 0 && static_cast<size_t>(value) < buttons.size())
                StartSequence(ShowButtonAsActive(static_cast<size_t>(value)));
        }
        ++i;
    }
    // Set as soon as the last light has been started, not when it goes out, so a quick player can
    // already tap during its one-second hold.
    listen = true;
    if (--playbacks_ > 0) co_return;
    LookBusy(false);
    // The player's turn, said where the eyes are and rung for those looking away; unless the
    // player already answered all of it during a later attempt's lights.
    if (position >= 0 && static_cast<size_t>(position) < memory.size()) {
        Say(TextManager::GetText("TurnYours"));
        if (mb::Text* label = statusText.get()) label->color = kTurnColor;
        if (MusicManager* music = Music(*this)) music->PlayEffect(kTurnBell);
    }
}

// The caller has checked that `button` is in range. The highlight is fetched again after the wait,
// because the image may no longer exist by then.
mb::Sequence MenuPotion::ShowButtonAsActive(size_t button) {
    mb::Ref<mb::Image> highlight = buttons[button];
    if (mb::Image* image = highlight.get()) image->CrossFadeAlpha(1, kLightFade, true);
    Grow(button, true);
    if (MusicManager* music = Music(*this)) music->PlayCoinSound();
    co_await mb::Wait(kLightHold);
    if (mb::Image* image = highlight.get()) image->CrossFadeAlpha(0, kLightFade, true);
    Grow(button, false);
}

// Sizes are worked out from the resting size, not the current one. A flash that overlaps a light
// on the same button therefore cannot make it grow twice, and the end of either puts it back
// exactly. A width of 100 becomes 118 and then 100 again.
void MenuPotion::Grow(size_t button, bool lit) {
    if (button >= buttons.size() || button >= restSizes_.size()) return;
    mb::Image* highlight = buttons[button].get();
    mb::Object* holder = highlight ? highlight->object().Parent() : nullptr;
    auto* rect = holder ? holder->GetComponent<mb::UIRect>() : nullptr;
    if (!rect) return;
    mb::Vec2 rest = restSizes_[button];
    rect->sizeDelta = lit ? mb::Vec2{rest.x * kLitGrowth, rest.y * kLitGrowth} : rest;
}

// Compares a tap with the next expected place. A wrong one ends the attempt: the failure popup
// opens and taps stop counting until another playback sets `listen`. A right one flashes, rings
// and moves on by one.
void MenuPotion::ButtonClick(int num) {
    if (!listen) return;
    if (MusicManager* music = Music(*this)) music->PlayClickSound();
    // After the last right tap `position` equals the sequence's length, so further taps make a
    // click and stop here; the brew cannot be started twice. An empty sequence stops here too.
    if (position < 0 || static_cast<size_t>(position) >= memory.size()) return;
    if (num != memory[position]) {
        ShowPopup(TextManager::GetText("CombinationFail"), 1);
        Say("");
        ShowProgress(false);
        listen = false;
        GooglePlay::UnlockAchivment(AchievementIds::ACH_COMBINATION_FAIL);
        return;
    }
    StartSequence(FlashButton(static_cast<size_t>(num)));
    // The place counts from 1 for the note: the first right tap rings SoundChime1 and the tenth
    // SoundChime10. A longer sequence would repeat the last note.
    if (MusicManager* music = Music(*this))
        music->PlayEffect(kChime + std::to_string(std::min(position + 1, kChimes)));
    // Tested before `position` moves on, hence the + 1: in a sequence of five, the tap at position
    // 4 is the one that brews.
    if (static_cast<size_t>(position) + 1 == memory.size()) StartSequence(CreateIngredience());
    ++position;
    ShowProgress(true);
}

// The short counterpart of ShowButtonAsActive: it holds for 0.15 seconds instead of 1 and plays no
// sound, because ButtonClick rings the note.
mb::Sequence MenuPotion::FlashButton(size_t button) {
    if (button >= buttons.size()) co_return;
    mb::Ref<mb::Image> highlight = buttons[button];
    if (mb::Image* image = highlight.get()) image->CrossFadeAlpha(1, kFlashIn, true);
    Grow(button, true);
    co_await mb::Wait(kFlashHold);
    if (mb::Image* image = highlight.get()) image->CrossFadeAlpha(0, kFlashOut, true);
    Grow(button, false);
}

mb::Sequence MenuPotion::CreateIngredience() {
    OnWhite();
    co_await mb::Wait(kBrewSeconds);
    SetText(startText, "ButtonNextLevel");
    // Read before RestartImages empties the slots, since this picture alone tells which potion was
    // made.
    std::string fifth = FifthSlotPicture();
    for (const Brew& brew : Brews()) {
        if (fifth != brew.fifthSlot) continue;
        if (images.size() > kIngredientSlots)
            if (mb::Image* result = images.back().get()) result->sprite = Item(brew.item);
        // The flag is set at the brew, before the potion is taken, but only in memory. The record
        // is written when the player takes the potion in IngredienceButton.
        if (Save* save = Save::current) save->*brew.flag = true;
        if (brew.flag == progression::kFinalPotion) SetText(startText, "ButtonFinish");
        if (brew.achievement) GooglePlay::UnlockAchivment(brew.achievement);
        Say(TextManager::GetText(brew.flag == progression::kFinalPotion ? "BrewedFinal" : "Brewed"));
        break;
    }
    ShowProgress(false);
    RestartImages();
    if (MusicManager* music = Music(*this)) music->PlayAttackSound();
    co_await mb::Wait(kWhiteHold);
    OffWhite();
}

// Leaves out the last image, which holds the new potion until it is taken. Writing the test as i +
// 1 < size also keeps an empty list from wrapping around.
void MenuPotion::RestartImages() {
    for (size_t i = 0; i + 1 < images.size(); ++i)
        if (mb::Image* slot = images[i].get()) slot->sprite = nothing;
}

// ---- taking the potion -----------------------------------------------------------------------

void MenuPotion::IngredienceButton() {
    // Taken in full even in the frame this screen's load starts: the screen that opens next
    // need not save, so a potion left to it could be lost with the next quit.
    mb::Image* result = images.empty() ? nullptr : images.back().get();
    // Copied before the slot is emptied further down. Emptying it means a second tap finds no
    // potion and reports nothing again.
    std::string shown = result ? result->sprite : std::string();
    const mb::Ref<mb::Object>* bottles[5] = {&bottle1, &bottle2, &bottle3, &bottle4, &bottle5};
    for (int n = 1; n <= 5; ++n) {
        if (shown != "SpecialItem" + std::to_string(n)) continue;
        if (Save* save = Save::current) save->*kPotionFlags[n - 1] = true;
        StartSequence(LogProgress(n));
        Show(*bottles[n - 1], true);
    }
    if (shown == "SpecialItem6") {
        // Another load already won: the ending plays from the next visit's start control.
        if (leaving_)
            RecordEnd();
        else
            HandleEnd();
    }
    if (MusicManager* music = Music(*this)) music->PlayPickUpSound();
    if (result) result->sprite = nothing;
    // Comes after the flags above are set, so that the taken potion is part of what is written.
    SaveLoad::SaveGame();
    if (!leaving_) SayWhatIsNext();
}

// Reached by taking the final potion, or from the start control when all six are brewed. The flag
// is recorded before the scene change, so it holds even if the ending cannot be opened.
void MenuPotion::HandleEnd() {
    if (leaving_) return;
    RecordEnd();
    Leave("EndVideo");
}

void MenuPotion::RecordEnd() {
    if (Save* save = Save::current) save->*progression::kFinalPotion = true;
    StartSequence(LogProgress(6));
}

// Not a sequence of its own: it hands back the one Report makes, which the caller has to start.
// Potion 3 is reported as "Potion_3".
mb::Sequence MenuPotion::LogProgress(int32_t potion) {
    return Statistics::Report(engine(), "Potion_" + std::to_string(potion));
}

// The two popup paths declared here are the same strings ShowPopup searches for, so renaming one
// of those objects means changing both places.
void MenuPotion::Describe(mb::ClassBuilder<MenuPotion>& c) {
    c.Doc("the potion workshop: the stage's ingredients, the brewed potions' bottles and the brewing memory "
          "game")
        .LooksUp("Popup/Back", "", "the popup's back control")
        .LooksUp("Popup/Back/BackText", "Text", "its label")
        .NeedsOne("LoadingSceneScript", "opens level selection and the ending")
        .Field("images", &MenuPotion::images, "slot images: 0-4 the ingredients, the last the brewed potion")
        .Field("buttons", &MenuPotion::buttons,
               "highlight image of each ingredient button 0-4, each a child of its button, which grows while "
               "lit")
        .Field(
            "items", &MenuPotion::items,
            "31 picture names: level-selection slot order (potions 1-5 at 5, 11, 17, 23, 29), then potion 6")
        .Field("nothing", &MenuPotion::nothing, "the empty slot's picture, \"Transparent\"")
        .Field("popup", &MenuPotion::popup, "the message popup, hidden at opening")
        .Field("popupText", &MenuPotion::popupText, "the popup's message")
        .Field("continueButton", &MenuPotion::continueButton, "the popup's continue control, with its label")
        .Field("buttonBack", &MenuPotion::buttonBack, "the back control")
        .Field("buttonStart", &MenuPotion::buttonStart, "the start control")
        .Field("bottle1", &MenuPotion::bottle1, "bottle of potion 1, hidden until brewed")
        .Field("bottle2", &MenuPotion::bottle2, "bottle of potion 2, hidden until brewed")
        .Field("bottle3", &MenuPotion::bottle3, "bottle of potion 3, hidden until brewed")
        .Field("bottle4", &MenuPotion::bottle4, "bottle of potion 4, hidden until brewed")
        .Field("bottle5", &MenuPotion::bottle5, "bottle of potion 5, hidden until brewed")
        .Field("startText", &MenuPotion::startText, "label of the start control")
        .Field("backText", &MenuPotion::backText, "label of the back control")
        .Field("memory", &MenuPotion::memory, "the attempt's sequence of buttons 0-4 (empty)")
        .Field("listen", &MenuPotion::listen, "ingredient taps are taken (false)")
        .Field("position", &MenuPotion::position, "place in memory of the next expected tap (0)")
        .Field("statusPanel", &MenuPotion::statusPanel,
               "the plate of the status line (whose turn, what a brew made, what is still to find)")
        .Field("statusText", &MenuPotion::statusText, "the status line's label")
        .Field("progressDots", &MenuPotion::progressDots,
               "one bead per place of the longest sequence (10), BeadEmpty until tapped right, then BeadFull")
        .Handler("ButtonStart", &MenuPotion::ButtonStart)
        .Handler("ButtonPotions", &MenuPotion::ButtonPotions)
        .Handler("ButtonPopupBack", &MenuPotion::ButtonPopupBack)
        .Handler("ButtonPopupContinue", &MenuPotion::ButtonPopupContinue)
        .Handler("ButtonBack", &MenuPotion::ButtonBack)
        .Handler("ButtonClick", &MenuPotion::ButtonClick)
        .Handler("IngredienceButton", &MenuPotion::IngredienceButton)
        .Handler("HandleEnd", &MenuPotion::HandleEnd)
        .Handler("DetectStartButton", &MenuPotion::DetectStartButton);
}
