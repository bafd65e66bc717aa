#include "game/menus/MenuShop.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/ScreenFade.h"
#include "game/flow/TextManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/state/Counters.h"
#include "game/state/Progression.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

#include <iterator>

namespace {

// Total mana bought at which the mana achievement advances, by that many steps; nothing after 300.
constexpr int kManaAchievementSteps[] = {10, 30, 50, 100, 200, 300};

// Labels set from the text table when the screen opens, by their path under "Canvas/Page1/".
struct LabelKey {
    const char* path;
    // A key into the text table that OnCreate loads, not the words shown.
    const char* key;
};
constexpr LabelKey kLabels[] = {
    {"Heading", "ShopTitle"},
    {"Mana", "Mana"},
    {"Money", "Coins"},
    {"Money/Money", "Show"},
    {"Immortality", "Immortality"},
    {"Hearts", "Hearts"},
    {"Continue/Text", "Continue"},
    // Controls the list above leaves without words: the heart advertisement says what the coins
    // one says, and the way out says what the popup's way out says.
    {"Hearts/Watch", "Show"},
    {"Back/Text", "Back"},
};

// Continue: the first step in level-selection order whose flag is still false names the scene,
// a block's potion leading to the workshop. The first level's ingredient is skipped, so Continue
// never leads back to the first level.
std::string StepScene(const progression::Step& step) {
    return step.level < 0 ? "MenuPotion" : progression::kLevels[step.level].scene;
}

void SetLabel(mb::Text* label, const std::string& text) {
    // A null label is skipped, so callers can pass an unset reference or a failed lookup without
    // checking it.
    if (label) label->text = text;
}

// Whether a counter can take a whole gain. The record's counters stop at the largest 32-bit
// value; a purchase that would pass it is refused before anything is paid, since it could not
// give what it says.
bool Fits(int32_t counter, int gain) {
    return AddSaturated(counter, gain) - static_cast<int64_t>(counter) == gain;
}

} // namespace

// The order matters: LoadLanguage has to run before LoadTexts reads the table. Without a save
// record the screen still opens, using the "en" table and leaving the counter labels as they were,
// because LoadItems returns early.
void MenuShop::OnCreate() {
    Ads::EnableBanner();
    Save* save = Save::current;
    if (!save) mb::LogError("MenuShop: opened without a save record; start the game from its first scene");
    TextManager::LoadLanguage("menuShop_" + (save ? save->lang.value_or("") : std::string("en")));
    FadeIn();
    LoadItems();
    if (mb::Object* o = buttonLeft.get()) o->SetShown(false);
    if (mb::Object* o = buttonRight.get()) o->SetShown(false);
    LoadTexts();
}

// Nothing refreshes these labels by itself, so a method that changes a counter has to call this
// afterwards.
void MenuShop::LoadItems() {
    const Save* save = Save::current;
    if (!save) return;
    SetLabel(money.get(), std::to_string(save->money));
    SetLabel(mana.get(), std::to_string(save->mana));
    SetLabel(hearth.get(), std::to_string(save->hearths));
    SetLabel(extraCoins.get(), std::to_string(save->extracoins));
}

void MenuShop::LoadTexts() {
    // "Continue/Text" is looked up as "Canvas/Page1/Continue/Text". A path that finds no object is
    // passed over and the remaining labels are still filled.
    for (const LabelKey& l : kLabels)
        if (mb::Object* o = Find(std::string("Canvas/Page1/") + l.path))
            SetLabel(o->GetComponentInChildren<mb::Text>(), TextManager::GetText(l.key));
}

// Kept apart from kLabels because ShowMessage sets this label with each message, once the popup is
// shown.
void MenuShop::BackPopupLang() {
    if (mb::Object* o = Find("Canvas/Page1/Popup/Back/Text"))
        SetLabel(o->GetComponent<mb::Text>(), TextManager::GetText("Back"));
}

// A message already on screen is replaced, as when the answer to an advertisement follows
// "Loading".
void MenuShop::ShowMessage(const std::string& message) {
    if (mb::Object* o = Popup.get()) o->SetShown(true);
    SetLabel(PopupText.get(), message);
    BackPopupLang();
}

std::string MenuShop::ShopText(std::string_view key) const {
    return TextManager::GetText(key);
}

void MenuShop::ClosePopup() {
    if (mb::Object* o = Popup.get()) o->SetShown(false);
}

// The target is the fade's opacity: 0 uncovers the screen, 1 in FadeOut covers it.
void MenuShop::FadeIn() {
    FadeScreen(*this, 0);
}

void MenuShop::FadeOut() {
    FadeScreen(*this, 1);
}

void MenuShop::BuyManaCoins() {
    Save* s = Save::current;
    if (!s) return;
    if (s->money < kManaPrice) {
        ShowMessage(TextManager::GetText("NotEnoughMoney"));
        return;
    }
    if (!Fits(s->mana, kManaGain)) {
        ShowMessage(TextManager::GetText("FullMana"));
        return;
    }
    s->numOfMana = AddSaturated(s->numOfMana, kManaGain);
    s->money = AddSaturated(s->money, -kManaPrice);
    s->mana = AddSaturated(s->mana, kManaGain);
    SaveLoad::SaveGame();
    ShowMessage(TextManager::GetText("BuyMana"));
    LoadItems();
    for (int steps : kManaAchievementSteps)
        if (s->numOfMana == steps) GooglePlay::IncrementAchivment(AchievementIds::ACH_BUY_MANA, steps);
}

void MenuShop::BuyHearthsCoins() {
    Save* s = Save::current;
    if (!s) return;
    if (s->money >= kHeartPrice && !Fits(s->hearths, kHeartGain)) {
        ShowMessage(TextManager::GetText("FullHearts"));
    } else if (s->money >= kHeartPrice) {
        s->money = AddSaturated(s->money, -kHeartPrice);
        s->hearths = AddSaturated(s->hearths, kHeartGain);
        SaveLoad::SaveGame();
        ShowMessage(TextManager::GetText("BuyHearts"));
        LoadItems();
    } else {
        ShowMessage(TextManager::GetText("NotEnoughMoney"));
    }
}

void MenuShop::BuyImmortality() {
    Save* s = Save::current;
    if (!s) return;
    if (s->extracoins == kImmortalityPrice && !Fits(s->hearths, kImmortalityHearts)) {
        ShowMessage(TextManager::GetText("FullHearts"));
    } else if (s->extracoins == kImmortalityPrice) {
        s->extracoins = 0;
        s->hearths = AddSaturated(s->hearths, kImmortalityHearts);
        SaveLoad::SaveGame();
        ShowMessage(TextManager::GetText("ImmortalityBuy"));
        GooglePlay::UnlockAchivment(AchievementIds::ACH_IMMORTALITY);
        LoadItems();
    } else {
        ShowMessage(TextManager::GetText("NotEnoughtSpecialCoins"));
    }
}

void MenuShop::BuyCoinsAdd() {
    // An advertisement watched for coins that could not be added would be time taken for nothing.
    if (Save::current && !Fits(Save::current->money, kCoinsForAd)) {
        ShowMessage(TextManager::GetText("FullCoins"));
        return;
    }
    Ads::LoadRewardAdd("Coins");
    ShowMessage(TextManager::GetText("Loading"));
}

void MenuShop::BuyHearthsAdd() {
    if (Save::current && !Fits(Save::current->hearths, kHeartsForAd)) {
        ShowMessage(TextManager::GetText("FullHearts"));
        return;
    }
    Ads::LoadRewardAdd("Hearts");
    ShowMessage(TextManager::GetText("Loading"));
}

void MenuShop::BuyCoinsAddSuccess() {
    Save* s = Save::current;
    if (!s) return;
    // The counter filled up while the advertisement played (a reward of an earlier one): what
    // fits is added, and the message says the rest could not be.
    const bool whole = Fits(s->money, kCoinsForAd);
    s->money = AddSaturated(s->money, kCoinsForAd);
    SaveLoad::SaveGame();
    ShowMessage(TextManager::GetText(whole ? "BuyCoins" : "FullCoins"));
    LoadItems();
}

void MenuShop::BuyHearthsAddSuccess() {
    Save* s = Save::current;
    if (!s) return;
    const bool whole = Fits(s->hearths, kHeartsForAd);
    s->hearths = AddSaturated(s->hearths, kHeartsForAd);
    SaveLoad::SaveGame();
    ShowMessage(TextManager::GetText(whole ? "AddHearths" : "FullHearts"));
    LoadItems();
}

// The message is shown as it comes, so the caller has to pass finished words rather than a text
// key.
void MenuShop::BuyFailMessages(std::string message) {
    ShowMessage(message);
}

std::string MenuShop::NextScene(const Save& save) {
    for (size_t n = 1; n < progression::kSteps.size(); ++n)
        if (!(save.*progression::kSteps[n].flag)) return StepScene(progression::kSteps[n]);
    return {};
}

void MenuShop::ButtonNext() {
    const Save* s = Save::current;
    if (!s) return;
    std::string scene = NextScene(*s);
    if (scene.empty()) {
        // Nothing is left to play on: a control that did nothing would look broken.
        ShowMessage(TextManager::GetText("AllDone"));
        return;
    }
    if (engine().BuildIndexOf(scene) < 0) {
        // A level or screen this build does not have yet; the loader would ignore it as well.
        mb::LogInfo("MenuShop: this build has no scene '" + scene + "'");
        return;
    }
    ChangeScene(*this, scene);
}

// The work is in a sequence because it has to wait for the fade without blocking the frame.
void MenuShop::ButtonBack() {
    StartSequence(ButtonBackTime());
}

mb::Sequence MenuShop::ButtonBackTime() {
    FadeOut();
    // Waits for as long as the fade lasts; changing the scene at once would cut it off.
    co_await mb::Wait(kScreenFadeSeconds);
    ChangeScene(*this, "Menu");
}

// Buttons refer to their handler by its registered name, so a string changed here must change in
// the scenes as well. The Success and Fail methods are not listed, since they are reached through
// RewardedShop and not by a button.
void MenuShop::Describe(mb::ClassBuilder<MenuShop>& c) {
    c.Doc("the shop: mana, hearts and immortality for coins and special coins, rewarded advertisements, "
          "Continue to the next level")
        .LooksUp("Canvas/Fade", "Image", "the screen fade")
        .LooksUp("Canvas/Page1/Popup/Back/Text", "Text", "the popup's back label")
        .NeedsOne("LoadingSceneScript", "continues to the next level")
        .Field("buttonLeft", &MenuShop::buttonLeft, "left page arrow; hidden when the screen opens")
        .Field("buttonRight", &MenuShop::buttonRight, "right page arrow; hidden when the screen opens")
        .Field("money", &MenuShop::money, "label showing the coins")
        .Field("mana", &MenuShop::mana, "label showing the mana")
        .Field("hearth", &MenuShop::hearth, "label showing the hearts")
        .Field("extraCoins", &MenuShop::extraCoins, "label showing the special coins")
        .Field("Popup", &MenuShop::Popup, "the message popup, hidden until a message comes")
        .Field("PopupText", &MenuShop::PopupText, "the popup's message")
        .Handler("ButtonBack", &MenuShop::ButtonBack)
        .Handler("FadeIn", &MenuShop::FadeIn)
        .Handler("FadeOut", &MenuShop::FadeOut)
        .Handler("ButtonNext", &MenuShop::ButtonNext)
        .Handler("ClosePopup", &MenuShop::ClosePopup)
        .Handler("BuyManaCoins", &MenuShop::BuyManaCoins)
        .Handler("BuyHearthsCoins", &MenuShop::BuyHearthsCoins)
        .Handler("BuyImmortality", &MenuShop::BuyImmortality)
        .Handler("BuyCoinsAdd", &MenuShop::BuyCoinsAdd)
        .Handler("BuyHearthsAdd", &MenuShop::BuyHearthsAdd);
}
