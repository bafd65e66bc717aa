#include "game/menus/MenuSettings.h"

#include "engine/app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/UISystem.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/flow/ScreenFade.h"
#include "game/flow/TextManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/state/FromRoom.h"
#include "game/state/Save.h"
#include "game/state/SaveFields.h"
#include "game/state/SaveLoad.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

// The stored members a restart of progress leaves as they are.
constexpr std::string_view kKeptByRestart[] = {"hearths",    "autoLogIn", "numOfShoots",
                                               "numOfJumps", "numOfMana", "firstPlay"};

constexpr const char* kLanguageFilePrefix = "menuSettings_";
// Inside the restart popup: its message and the label of its close control.
constexpr const char* kPopupMessage = "Panel/Message";
constexpr const char* kPopupClose = "Panel/Close";
// Inside the question before a restart: the question and its two answers.
constexpr std::pair<const char*, const char*> kQuestionLabels[] = {
    {"Panel/Message", "RestartQuestion"}, {"Panel/Yes", "RestartYes"}, {"Panel/No", "RestartNo"}};

// Caption objects under "Canvas/Page1/" and "Canvas/Page2/" with the keys of their texts.
constexpr std::pair<const char*, const char*> kPage1Captions[] = {
    {"Heading", "SettingsTitle"}, {"Shadows", "Shadows"}, {"LightIntensity", "LightIntensity"},
    {"Music", "Music"},           {"Sounds", "Sounds"},   {"ButtonsSides", "ButtonSides"}};
// A new caption needs a row here and its key in the language texts; a name the scene lacks is
// skipped when the page is written.
constexpr std::pair<const char*, const char*> kPage2Captions[] = {
    {"Heading", "SettingsTitle"}, {"Framerate", "Framerate"}, {"ReplayVideo", "ReplayVideo"},
    {"Language", "Language"},     {"Restart", "RestartText"}, {"Login", "LoginText"}};

// A reference that is not set counts as hidden, so page turns treat a missing page as one that is
// not on screen.
bool IsShown(const mb::Ref<mb::Object>& o) {
    return o && o->Shown();
}

void Show(const mb::Ref<mb::Object>& o, bool shown) {
    if (mb::Object* p = o.get()) p->SetShown(shown);
}

void SetLabel(const mb::Ref<mb::Text>& label, std::string text) {
    if (mb::Text* t = label.get()) t->text = std::move(text);
}

std::string OnOff(bool on) {
    return TextManager::GetText(on ? "On" : "Off");
}

// A record with no language gives an empty code, which LanguageName shows as Czech and
// ButtonLanguage leaves unchanged.
std::string Language(const Save& save) {
    return save.lang.value_or("");
}

// The record the screen changes. The settings scene is reached only through start-up, which
// makes one; opened on its own (an editor run) the controls have nothing to change.
Save* Record() {
    return Save::current;
}

} // namespace

// std::to_chars writes the shortest form and ignores the locale, so 1.5 gives "1.5" and 2 gives
// "2", with a point in each language.
std::string MenuSettings::IntensityLabel(float intensity) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, intensity);
    return ec == std::errc() ? std::string(buf, end) : std::string("1");
}

std::string MenuSettings::LanguageName(const std::string& code) {
    // Each language by its own name, as a player who cannot read the current one looks for it.
    if (code == "en") return "English";
    if (code == "it") return "Italiano";
    return "Čeština";
}

std::string MenuSettings::FrameRateLabel(int framerate) {
    return std::to_string(mb::AppServices::RunningFrameRate(framerate)) + " fps";
}

void MenuSettings::OnCreate() {
    Save* save = Record();
    if (!save)
        mb::LogError("MenuSettings: opened without a save record; start the game from its first scene");
    // Comes before ShowPage1, whose captions are read from the texts loaded here. Without a record
    // the English texts are used.
    TextManager::LoadLanguage(kLanguageFilePrefix + (save ? Language(*save) : std::string("en")));
    Ads::EnableBanner();
    FadeIn();
    ShowPage1();
    // Page 1 is the first page, so there is nothing to the left of it; ButtonRightTime brings the
    // arrow back.
    Show(buttonLeft, false);
}

// Also used to refresh the page while it is already showing, as after a restart, so it must not
// depend on which page was visible before.
void MenuSettings::ShowPage1() {
    Show(page1, true);
    Show(page2, false);
    for (auto [name, key] : kPage1Captions)
        if (mb::Object* o = Find(std::string("Canvas/Page1/") + name))
            if (auto* label = o->GetComponent<mb::Text>()) label->text = TextManager::GetText(key);
    WritePage1Values();
}

// Kept apart from the captions because the values need a record; without one the labels keep the
// text the scene gave them.
void MenuSettings::WritePage1Values() {
    Save* save = Record();
    if (!save) return;
    SetLabel(LightIntensityText, IntensityLabel(save->lightIntensity));
    SetLabel(ShadowsText, OnOff(save->shadows));
    SetLabel(MusicText, OnOff(save->music));
    SetLabel(SoundsText, OnOff(save->sounds));
    SetLabel(ButtonSidesText, TextManager::GetText(save->negationButtons ? "Flip" : "Normal"));
}

// Captions are looked up by path, while the two control captions and the values go through
// references set in the scene. ButtonLanguage calls this again to show the new language.
void MenuSettings::ShowPage2() {
    Show(page1, false);
    Show(page2, true);
    for (auto [name, key] : kPage2Captions)
        if (mb::Object* o = Find(std::string("Canvas/Page2/") + name))
            if (auto* label = o->GetComponent<mb::Text>()) label->text = TextManager::GetText(key);
    SetLabel(ReplyText, TextManager::GetText("Replay"));
    SetLabel(RestartGameText, TextManager::GetText("Restart"));
    WritePage2Values();
}

void MenuSettings::WritePage2Values() {
    Save* save = Record();
    if (!save) return;
    SetLabel(LanguageText, LanguageName(Language(*save)));
    // A rate other than 30 or 60 (an edited file) is shown as the game runs it rather than as
    // the scene's placeholder, so the label never claims a rate the game is not running at.
    SetLabel(FramesText, FrameRateLabel(save->framerate));
    SetLabel(LogInText, OnOff(save->autoLogIn));
}

void MenuSettings::FadeIn() {
    FadeScreen(*this, 0);
}

void MenuSettings::FadeOut() {
    FadeScreen(*this, 1);
}

void MenuSettings::DisableBanner() {
    Ads::DisableBanner();
}

void MenuSettings::ButtonRight() {
    StartSequence(ButtonRightTime());
}

mb::Sequence MenuSettings::ButtonRightTime() {
    // Tested before the fade, so a press with page 2 already showing does not darken the screen.
    if (IsShown(page2)) co_return;
    FadeOut();
    // The pages are swapped once the fade has had time to finish, so the player does not see the
    // change.
    co_await mb::Wait(kScreenFadeSeconds);
    // A second press during the fade finds page 2 already shown here and only fades back in.
    if (IsShown(page1)) {
        ShowPage2();
        Show(buttonLeft, true);
        Show(buttonRigh, false);
    }
    FadeIn();
}

void MenuSettings::ButtonLeft() {
    StartSequence(ButtonLeftTime());
}

// The mirror of ButtonRightTime. Of two quick presses both start a fade, but the second finds page
// 2 already hidden after its wait and just fades in.
mb::Sequence MenuSettings::ButtonLeftTime() {
    if (IsShown(page1)) co_return;
    FadeOut();
    co_await mb::Wait(kScreenFadeSeconds);
    if (IsShown(page2)) {
        ShowPage1();
        Show(buttonLeft, false);
        Show(buttonRigh, true);
    }
    FadeIn();
}

void MenuSettings::ButtonBack() {
    StartSequence(ButtonBackTime());
}

mb::Sequence MenuSettings::ButtonBackTime() {
    FadeOut();
    // The scene changes after the fade has run its time, not in the middle of it.
    co_await mb::Wait(kScreenFadeSeconds);
    ChangeScene(*this, "Menu");
}

void MenuSettings::ButtonShadows() {
    Save* save = Record();
    if (!save) return;
    save->shadows = !save->shadows;
    SetLabel(ShadowsText, OnOff(save->shadows));
    SaveLoad::SaveGame();
}

void MenuSettings::ButtonLightIntensity() {
    Save* save = Record();
    if (!save) return;
    // The steps compare equal exactly because 1, 1.5, 2 and 2.5 have exact binary values. From 3,
    // or from something like 1.7, no branch matches and next stays 1.
    float v = save->lightIntensity;
    // 1, 1.5, 2, 2.5, 3 and round again; a value off these steps (an old or edited file) starts over.
    float next = 1;
    if (v == 1.0f)
        next = 1.5f;
    else if (v == 1.5f)
        next = 2.0f;
    else if (v == 2.0f)
        next = 2.5f;
    else if (v == 2.5f)
        next = 3.0f;
    save->lightIntensity = next;
    SetLabel(LightIntensityText, IntensityLabel(next));
    // Not written here: the main menu writes the record on its next entry.
}

void MenuSettings::ButtonMusic() {
    Save* save = Record();
    if (!save) return;
    // The setting is changed and saved even when no MusicManager is found; just the sound itself
    // then stays as it was.
    MusicManager* music = nullptr;
    if (mb::Object* holder = FindByName("MusicManager")) music = holder->GetComponent<MusicManager>();
    if (save->music) {
        save->music = false;
        // Switching the setting also acts on the music now playing, so the player hears the change
        // without leaving the screen.
        if (music) music->StopMusic();
    } else {
        save->music = true;
        if (music) music->PlayMainMusicMusic();
    }
    SetLabel(MusicText, OnOff(save->music));
    SaveLoad::SaveGame();
}

void MenuSettings::ButtonSounds() {
    Save* save = Record();
    if (!save) return;
    save->sounds = !save->sounds;
    SetLabel(SoundsText, OnOff(save->sounds));
    SaveLoad::SaveGame();
}

void MenuSettings::ButtonButtonSides() {
    Save* save = Record();
    if (!save) return;
    save->negationButtons = !save->negationButtons;
    // True shows "Flip" and false "Normal"; WritePage1Values uses the same mapping, and the two
    // must agree.
    SetLabel(ButtonSidesText, TextManager::GetText(save->negationButtons ? "Flip" : "Normal"));
    SaveLoad::SaveGame();
}

void MenuSettings::ButtonFramerate() {
    Save* save = Record();
    if (!save) return;
    // Switches between 30 and 60. A different rate, say 45, matches neither branch, so the value
    // and its label stay, though it is still saved and applied below.
    if (save->framerate == 60) {
        save->framerate = 30;
        SetLabel(FramesText, "30 fps");
    } else if (save->framerate == 30) {
        save->framerate = 60;
        SetLabel(FramesText, "60 fps");
        // Tied to the step from 30 to 60; a record that already holds 60 does not unlock it by
        // opening the screen.
        GooglePlay::UnlockAchivment(AchievementIds::ACH_FRAMERATE_60);
    }
    SaveLoad::SaveGame();
    // Applies the rate at once, from the record, so the running game and the saved value agree.
    if (auto* app = engine().Get<mb::AppServices>()) app->SetTargetFrameRate(save->framerate);
}

void MenuSettings::ButtonLanguage() {
    Save* save = Record();
    if (!save) return;
    // The cycle is en, cz, it and back to en. A code outside it is kept, and its own text file is
    // loaded again.
    std::string lang = Language(*save);
    if (lang == "en")
        save->lang = "cz";
    else if (lang == "cz")
        save->lang = "it";
    else if (lang == "it")
        save->lang = "en";
    // The new texts must be loaded before ShowPage2 reads them. Page 1 is not rewritten here;
    // ShowPage1 does that when it is next shown.
    TextManager::LoadLanguage(kLanguageFilePrefix + Language(*save));
    SaveLoad::SaveGame();
    ShowPage2();
}

void MenuSettings::ButtonAutoLogIn() {
    Save* save = Record();
    if (!save) return;
    save->autoLogIn = !save->autoLogIn;
    // The main menu signs in on an entry that finds -1; turning it off leaves a sign-in in place.
    FromRoom::fromRoom = save->autoLogIn ? -1 : 1;
    SetLabel(LogInText, OnOff(save->autoLogIn));
    // Not written here: the main menu writes the record on its next entry.
}

// The banner is hidden once the change of scene has been accepted; if it is refused, the player
// stays here and the banner stays too.
void MenuSettings::ButtonReplayVideo() {
    // The video plays full screen; it shows the banner again when it ends.
    if (ChangeScene(*this, "Video")) DisableBanner();
}

void MenuSettings::ButtonRestart() {
    if (!Record()) return;
    mb::Object* popup = popupRestartQuestion.get();
    if (!popup) {
        Restart();
        return;
    }
    popup->SetShown(true);
    for (auto [path, key] : kQuestionLabels)
        if (mb::Object* o = popup->FindChild(path))
            if (mb::Text* label = mb::UISystem::LabelOf(*o)) label->text = TextManager::GetText(key);
}

void MenuSettings::ButtonRestartYes() {
    Show(popupRestartQuestion, false);
    Restart();
}

void MenuSettings::ButtonRestartNo() {
    Show(popupRestartQuestion, false);
}

void MenuSettings::Restart() {
    Save* save = Record();
    if (!save) return;
    bool musicWasOff = !save->music;
    // Every stored member goes back to a new record's value but the hearts bought, the sign-in
    // choice, the counters and whether Play was ever pressed.
    for (const SaveField& field : SaveFields())
        if (std::find(std::begin(kKeptByRestart), std::end(kKeptByRestart), field.name) ==
            std::end(kKeptByRestart))
            field.CopyFrom(*save, Save::New());
    SaveLoad::SaveGame();

    // The screen then shows what is now in force, so no label claims a value that was just reset
    // and the next press of a control steps from what the player sees.
    TextManager::LoadLanguage(kLanguageFilePrefix + Language(*save));
    if (IsShown(page2))
        ShowPage2();
    else
        ShowPage1();
    if (auto* app = engine().Get<mb::AppServices>()) app->SetTargetFrameRate(save->framerate);
    if (musicWasOff)
        if (mb::Object* holder = FindByName("MusicManager"))
            if (auto* music = holder->GetComponent<MusicManager>()) music->PlayMainMusicMusic();

    Show(popupRestart, true);
    if (mb::Object* popup = popupRestart.get()) {
        for (auto [path, key] : {std::pair{kPopupMessage, "RestartDone"}, std::pair{kPopupClose, "Close"}})
            if (mb::Object* o = popup->FindChild(path))
                if (mb::Text* label = mb::UISystem::LabelOf(*o)) label->text = TextManager::GetText(key);
    }
}

// Just hides the popup; the restart is already done and closing does not undo it.
void MenuSettings::ButtonCloseRestartPopup() {
    Show(popupRestart, false);
}

void MenuSettings::Describe(mb::ClassBuilder<MenuSettings>& c) {
    c.Doc("the settings screen: two pages of settings, the intro video again, and a restart of progress")
        .LooksUp("Canvas/Fade", "Image", "the screen fade")
        .NeedsOne("LoadingSceneScript", "returns to the main menu")
        .Field("buttonLeft", &MenuSettings::buttonLeft, "arrow to page 1; hidden while page 1 shows")
        .Field("buttonRigh", &MenuSettings::buttonRigh, "arrow to page 2; hidden while page 2 shows")
        .Field("page1", &MenuSettings::page1, "page 1: shadows, light intensity, music, sounds, button sides")
        .Field("page2", &MenuSettings::page2, "page 2: frame rate, intro video, language, restart, sign-in")
        .Field("ShadowsText", &MenuSettings::ShadowsText, "shadows value")
        .Field("LightIntensityText", &MenuSettings::LightIntensityText, "light intensity value")
        .Field("MusicText", &MenuSettings::MusicText, "music value")
        .Field("SoundsText", &MenuSettings::SoundsText, "sounds value")
        .Field("ButtonSidesText", &MenuSettings::ButtonSidesText, "button sides value")
        .Field("FramesText", &MenuSettings::FramesText, "frame rate value")
        .Field("ReplyText", &MenuSettings::ReplyText, "caption of the replay-video control")
        .Field("LanguageText", &MenuSettings::LanguageText, "language name")
        .Field("RestartGameText", &MenuSettings::RestartGameText, "caption of the restart control")
        .Field("LogInText", &MenuSettings::LogInText, "automatic sign-in value")
        .Field("popupRestart", &MenuSettings::popupRestart,
               "popup shown after a restart, with \"Panel/Message\" and its close control \"Panel/Close\"")
        .Field("popupRestartQuestion", &MenuSettings::popupRestartQuestion,
               "question before a restart, with \"Panel/Message\" and its answers \"Panel/Yes\" and "
               "\"Panel/No\" "
               "(none: the restart acts at once)")
        .Handler("ButtonBack", &MenuSettings::ButtonBack)
        .Handler("ButtonRight", &MenuSettings::ButtonRight)
        .Handler("ButtonLeft", &MenuSettings::ButtonLeft)
        .Handler("FadeIn", &MenuSettings::FadeIn)
        .Handler("FadeOut", &MenuSettings::FadeOut)
        .Handler("DisableBanner", &MenuSettings::DisableBanner)
        .Handler("ButtonShadows", &MenuSettings::ButtonShadows)
        .Handler("ButtonLightIntensity", &MenuSettings::ButtonLightIntensity)
        .Handler("ButtonMusic", &MenuSettings::ButtonMusic)
        .Handler("ButtonSounds", &MenuSettings::ButtonSounds)
        .Handler("ButtonButtonSides", &MenuSettings::ButtonButtonSides)
        .Handler("ButtonFramerate", &MenuSettings::ButtonFramerate)
        .Handler("ButtonLanguage", &MenuSettings::ButtonLanguage)
        .Handler("ButtonAutoLogIn", &MenuSettings::ButtonAutoLogIn)
        .Handler("ButtonReplayVideo", &MenuSettings::ButtonReplayVideo)
        .Handler("ButtonRestart", &MenuSettings::ButtonRestart)
        .Handler("ButtonRestartYes", &MenuSettings::ButtonRestartYes)
        .Handler("ButtonRestartNo", &MenuSettings::ButtonRestartNo)
        .Handler("ButtonCloseRestartPopup", &MenuSettings::ButtonCloseRestartPopup);
}
