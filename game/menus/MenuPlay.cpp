/*
 * Builds and runs the level selection. OnCreate reads which slots are collected into items, opens
 * the page named by FromRoom and then fills pictures, state labels and keyboard focus from that
 * one list. Page turns and going back are sequences that fade the screen out and wait before the
 * view changes, and clickedButton keeps a second page turn out until the fade back in. SlotOpens
 * and LoadLevel hold the same rule for which levels open, so a change to one must be made in the
 * other.
 */
#include "game/menus/MenuPlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/ScreenFade.h"
#include "game/flow/TextManager.h"
#include "game/services/Ads.h"
#include "game/state/Data.h"
#include "game/state/FromRoom.h"
#include "game/state/Save.h"

#include <cstdio>

namespace {

bool IsShown(const mb::Ref<mb::Object>& o) {
    return o && o->Shown();
}

void Show(const mb::Ref<mb::Object>& o, bool shown) {
    if (mb::Object* p = o.get()) p->SetShown(shown);
}

} // namespace

// Levels count from 1, so 0 is free to mean a potion slot or a slot out of range. The step table
// counts from 0: a stored 6 is level 7, and a potion step has to hold -1.
int MenuPlay::LevelOfSlot(int slot) {
    if (slot < 0 || slot >= kSlots) return 0;
    return progression::kSteps[slot].level + 1;
}

void MenuPlay::OnCreate() {
    engine().time.timeScale = 1;
    Ads::EnableBanner();
    items = Data::getLevelList();
    TextManager::LoadLanguage("menuPlay_" +
                              (Save::current ? Save::current->lang.value_or("") : std::string("en")));
    FadeIn();

    const int from = FromRoom::fromRoom;
    // Values 2 to 5 open that page, anything else the first: 3 shows Page3 with both arrows, 0
    // shows Page1 without the left one. No page is hidden here, so the scene must start with the
    // others hidden.
    Show(*Pages()[from >= 2 && from <= kPages ? from - 1 : 0], true);
    bool first = from < 2 || from > kPages;
    Show(ButtonLeft, !first);
    Show(ButtonRight, from != kPages);

    LoadItemNames();
    ImageVisibility();
    SetButtonState();
}

void MenuPlay::Update() {
    if (mb::Input::Of(engine()).BackKeyDown()) StartSequence(ButtonBackTime());
}

std::vector<std::string> MenuPlay::GetLevelNames() const {
    std::vector<std::string> out;
    out.reserve(kSlots);
    for (int slot = 0; slot < kSlots; ++slot) {
        char key[16];
        if (int level = LevelOfSlot(slot))
            std::snprintf(key, sizeof key, "item%02d", level);
        else
            std::snprintf(key, sizeof key, "potion%d", progression::kSteps[slot].block);
        out.push_back(TextManager::GetText(key));
    }
    return out;
}

void MenuPlay::LoadItemNames() {
    std::vector<std::string> texts = GetLevelNames();
    for (size_t i = 0; i < names.size() && i < texts.size(); ++i)
        if (mb::Text* label = names[i].get()) label->text = texts[i];
    // Each page is a world of its own; its name is shown in the player's language too.
    for (size_t i = 0; i < worlds.size(); ++i)
        if (mb::Text* label = worlds[i].get())
            label->text = TextManager::GetText("world" + std::to_string(i + 1));
}

// Pictures are only switched off here, so they must be enabled in the scene for collected slots to
// show.
void MenuPlay::ImageVisibility() {
    for (size_t i = 0; i < images.size() && i < items.size(); ++i)
        if (!items[i])
            if (mb::Image* image = images[i].get()) image->SetEnabled(false);
}

// The first slot not collected becomes the one to play, and later uncollected ones are locked: two
// collected slots and two uncollected read Completed, Completed, Play, Locked. A slot without a
// label is skipped before marked is looked at, so it cannot use up the Play state.
void MenuPlay::SetButtonState() {
    bool marked = false;
    for (size_t i = 0; i < buttons.size() && i < items.size(); ++i) {
        mb::Object* control = buttons[i].get();
        mb::Text* label = control ? control->GetComponentInChildren<mb::Text>() : nullptr;
        if (!label) continue;
        if (items[i]) {
            label->text = TextManager::GetText("Completed");
            label->color = white;
        } else if (!marked) {
            label->text = TextManager::GetText("Play");
            label->color = blue;
            marked = true;
        } else {
            label->text = TextManager::GetText("Locked");
            label->color = grey;
        }
    }
    SetFocusOrder();
}

bool MenuPlay::SlotOpens(int slot) const {
    if (slot < 0 || slot >= kSlots || static_cast<size_t>(slot) >= items.size()) return false;
    // A potion slot opens the workshop whatever its state; a level slot as LoadLevel decides.
    if (LevelOfSlot(slot) == 0) return true;
    // Testing slot 0 first keeps items[slot - 1] from reading before the start of the list.
    return slot == 0 || items[slot] || items[slot - 1];
}

void MenuPlay::SetFocusOrder() {
    // The keyboard's focus passes over slots a press would not open, and each page starts on
    // the slot to play next, or on its first open slot when that one is on another page.
    int next = -1;
    for (size_t i = 0; i < items.size(); ++i)
        if (!items[i]) {
            next = static_cast<int>(i);
            break;
        }
    // Focus is settled for each block on its own: with slot 2 next, its block starts there, and
    // the other blocks start on their first slot that opens.
    for (int block = 1; block <= progression::kBlockCount; ++block) {
        int first = -1;
        bool hasNext = next >= 0 && progression::kSteps[next].block == block;
        for (int slot = 0; slot < kSlots; ++slot) {
            if (progression::kSteps[slot].block != block) continue;
            mb::Object* control = static_cast<size_t>(slot) < buttons.size() ? buttons[slot].get() : nullptr;
            auto* button = control ? control->GetComponent<mb::Button>() : nullptr;
            if (!button) continue;
            button->focusable = SlotOpens(slot);
            if (first < 0 && button->focusable) first = slot;
            button->autoFocus = hasNext ? slot == next : false;
        }
        if (!hasNext && first >= 0) buttons[first]->GetComponent<mb::Button>()->autoFocus = true;
    }
}

// Clearing clickedButton lets page turns be accepted again, which is why they end by calling this.
void MenuPlay::FadeIn() {
    FadeScreen(*this, 0);
    clickedButton = false;
}

void MenuPlay::FadeOut() {
    FadeScreen(*this, 1);
}

std::array<mb::Ref<mb::Object>*, MenuPlay::kPages> MenuPlay::Pages() {
    return {&Page1, &Page2, &Page3, &Page4, &Page5};
}

void MenuPlay::ButtonNextPage() {
    StartSequence(ButtonNextPageTime());
}

// On the last page, or while another turn is under way, the press is dropped. The pages are
// exchanged after the wait, when the fade has covered them.
mb::Sequence MenuPlay::ButtonNextPageTime() {
    if (IsShown(*Pages()[kPages - 1]) || clickedButton) co_return;
    clickedButton = true;
    FadeOut();
    co_await mb::Wait(kScreenFadeSeconds);
    // The first page shown, should a broken scene show more than one.
    const auto pages = Pages();
    for (int page = 0; page + 1 < kPages; ++page) {
        if (!IsShown(*pages[page])) continue;
        Show(*pages[page], false);
        Show(*pages[page + 1], true);
        // The left arrow appears on leaving the first page and the right one goes on reaching the
        // last: from index 3, 3 + 2 equals 5.
        if (page == 0) Show(ButtonLeft, true);
        if (page + 2 == kPages) Show(ButtonRight, false);
        // Without this the loop would find the page it has just shown and run on to the last one.
        break;
    }
    FadeIn();
}

void MenuPlay::ButtonPrevPage() {
    StartSequence(ButtonPrevPageTime());
}

mb::Sequence MenuPlay::ButtonPrevPageTime() {
    if (IsShown(*Pages()[0]) || clickedButton) co_return;
    clickedButton = true;
    FadeOut();
    co_await mb::Wait(kScreenFadeSeconds);
    // The last page shown, should a broken scene show more than one.
    const auto pages = Pages();
    // Counting down puts the newly shown page next on the loop's path, so here too the break
    // limits the turn to one page.
    for (int page = kPages - 1; page > 0; --page) {
        if (!IsShown(*pages[page])) continue;
        Show(*pages[page], false);
        Show(*pages[page - 1], true);
        if (page == kPages - 1) Show(ButtonRight, true);
        if (page == 1) Show(ButtonLeft, false);
        break;
    }
    FadeIn();
}

void MenuPlay::LoadLevel(int num) {
    if (num < 0 || num >= kSlots) {
        mb::LogError("MenuPlay: LoadLevel bound with slot " + std::to_string(num) + ", which is not 0-" +
                     std::to_string(kSlots - 1));
        return;
    }
    // A level opens when it or the slot before it is collected, potions included, so a level that
    // follows a potion waits for that potion. Slot 0 has none before it and opens at once.
    if (num != 0 && !items[num] && !items[num - 1]) return;
    int level = LevelOfSlot(num);
    if (level == 0) {
        mb::LogError("MenuPlay: LoadLevel bound to potion slot " + std::to_string(num) +
                     ", which has no level");
        return;
    }
    ChangeScene(*this, progression::kLevels[level - 1].scene);
}

void MenuPlay::LoadScene(std::string scene) {
    // A screen this build does not have (the potion workshop before it lands) would only fade the
    // selection to black for good; the loader would ignore the name anyway.
    if (engine().BuildIndexOf(scene) < 0) {
        mb::LogInfo("MenuPlay: this build has no scene '" + scene + "'");
        return;
    }
    StartSequence(Load(std::move(scene)));
}

// The loader is given the scene before the fade and gets AllowLoad once the wait is over, so the
// change comes on a dark screen. It is looked up anew because the first one may be gone by then.
mb::Sequence MenuPlay::Load(std::string scene) {
    if (auto* loader = FindObjectOfType<LoadingSceneScript>()) loader->LoadScene(scene);
    FadeOut();
    co_await mb::Wait(kScreenFadeSeconds);
    if (auto* loader = FindObjectOfType<LoadingSceneScript>()) StartSequence(loader->AllowLoad());
}

void MenuPlay::ButtonBack() {
    StartSequence(ButtonBackTime());
}

mb::Sequence MenuPlay::ButtonBackTime() {
    FadeOut();
    co_await mb::Wait(kScreenFadeSeconds);
    ChangeScene(*this, "Menu");
}

// images, names and buttons share one index with items and the step table, so a slot added or
// moved in one of them must be added or moved in all.
void MenuPlay::Describe(mb::ClassBuilder<MenuPlay>& c) {
    c.Doc("level selection: five pages of five levels and their potion, with slot states and page turns")
        .LooksUp("Canvas/Fade", "Image", "the screen fade")
        .NeedsOne("LoadingSceneScript", "opens the levels")
        .Field("Page1", &MenuPlay::Page1, "page of levels 1-5 and potion 1")
        .Field("Page2", &MenuPlay::Page2, "page of levels 6-10 and potion 2")
        .Field("Page3", &MenuPlay::Page3, "page of levels 11-15 and potion 3")
        .Field("Page4", &MenuPlay::Page4, "page of levels 16-20 and potion 4")
        .Field("Page5", &MenuPlay::Page5, "page of levels 21-25 and potion 5")
        .Field("ButtonLeft", &MenuPlay::ButtonLeft, "the previous-page arrow")
        .Field("ButtonRight", &MenuPlay::ButtonRight, "the next-page arrow")
        .Field("images", &MenuPlay::images, "each slot's picture, in slot order; hidden until collected")
        .Field("names", &MenuPlay::names, "each slot's name label, in slot order")
        .Field("worlds", &MenuPlay::worlds, "each page's world-name label, in page order ([])")
        .Field("buttons", &MenuPlay::buttons, "each slot's control, carrying its state label, in slot order")
        .Field("white", &MenuPlay::white, "label colour of completed slots")
        .Field("blue", &MenuPlay::blue, "label colour of the slot to play next")
        .Field("grey", &MenuPlay::grey, "label colour of locked slots")
        .Handler("ButtonBack", &MenuPlay::ButtonBack)
        .Handler("ButtonNextPage", &MenuPlay::ButtonNextPage)
        .Handler("ButtonPrevPage", &MenuPlay::ButtonPrevPage)
        .Handler("LoadLevel", &MenuPlay::LoadLevel)
        .Handler("LoadScene", &MenuPlay::LoadScene)
        .Handler("FadeIn", &MenuPlay::FadeIn)
        .Handler("FadeOut", &MenuPlay::FadeOut);
}
