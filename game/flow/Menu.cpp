#include "game/flow/Menu.h"

#include "engine/app/AppServices.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/input/Input.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/flow/ScreenFade.h"
#include "game/flow/TextManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/AchievementsScreen.h"
#include "game/services/BuildConfig.h"
#include "game/services/GooglePlay.h"
#include "game/state/FromRoom.h"
#include "game/state/Progression.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

namespace {

// Whether the run is past its first level: before that the menus still greet a new player.
bool FinishedFirstLevel(const Save& save) {
    return save.*progression::kLevels[0].flag;
}

// How long the note under the web control says that a browser was asked to open the site.
constexpr double kWebNoteSeconds = 3.0;
// How long the same note says that the save file could not be read: long enough to read twice.
constexpr double kSaveNoteSeconds = 8.0;

void SetText(const mb::Ref<mb::Text>& label, std::string_view key) {
    if (mb::Text* t = label.get()) t->text = TextManager::GetText(key);
}

void Show(const mb::Ref<mb::Object>& o, bool shown) {
    if (mb::Object* p = o.get()) p->SetShown(shown);
}

} // namespace

void Menu::OnCreate() {
    if (mb::Object* holder = FindByName("MusicManager"))
        if (auto* music = holder->GetComponent<MusicManager>()) music->PlayMainMusicMusic();

    Save* save = Save::current;
    if (!save) mb::LogError("Menu: opened without a save record; start the game from its first scene");

    if (FromRoom::fromRoom == -1 && save && !save->firstPlay && save->autoLogIn) GooglePlay::Start();
    FromRoom::fromRoom = 1;
    TextManager::LoadLanguage("Menu_" + (save ? save->lang.value_or("") : std::string("en")));
    SaveLoad::SaveGame();

    if (save && !FinishedFirstLevel(*save) && save->firstPlay && save->autoLogIn) ShowQuestion();

    FadeIn();
    Show(Main, true);
    Show(About, false);
    LoadMainMenu();
    // Said once, on the start that found the save file damaged (and kept it aside).
    if (!SaveLoad::KeptUnreadableFile().empty()) {
        SaveLoad::ForgetKeptUnreadableFile();
        StartSequence(WebNote("noticeDamagedSave", kSaveNoteSeconds));
    }
}

void Menu::Update() {
    // The achievements screen over the menu takes the back key for itself.
    if (achievementsAfterSignIn_ && GooglePlay::authenticate) {
        achievementsAfterSignIn_ = false;
        GooglePlay::ShowAhcivmentsUI();
    }
    if (AchievementsScreen::IsOpen()) return;
    if (Main && Main->Shown() && mb::Input::Of(engine()).BackKeyDown()) ShowQuit();
}

void Menu::ShowQuestion() {
    Show(Question, true);
    // The question's labels are looked up only now that it is shown.
    auto label = [this](const char* path, const char* key) {
        if (mb::Object* o = Find(path))
            if (auto* t = o->GetComponent<mb::Text>()) t->text = TextManager::GetText(key);
    };
    label("Question/Text", "textQuestion");
    label("Question/Now/Text", "buttonNow");
    label("Question/Later/Text", "buttonLater");
}

void Menu::LoadMainMenu() {
    SetText(PlayText, "menuPlay");
    SetText(PotionText, "menuPotion");
    SetText(ShopText, "menuShop");
    SetText(SettingsText, "menuSettings");
    SetText(AchivmentsText, "menuAchivments");
    SetText(AboutText, "menuAbout");
}

void Menu::ShowQuit() {
    Show(quitPopup, true);
    SetText(quitQuestion, "ExitQuestion");
    SetText(quitBack, "Back");
    SetText(quitQuit, "Quit");
}

void Menu::QuitBack() {
    Show(quitPopup, false);
}

void Menu::QuitQuit() {
    if (auto* app = engine().Get<mb::AppServices>()) app->Quit();
}

void Menu::FadeIn() {
    FadeScreen(*this, 0);
}

void Menu::FadeOff() {
    FadeScreen(*this, 1);
}

void Menu::ButtonLoadScene(std::string scene) {
    Save* save = Save::current;
    if (scene == "MenuPlay" && save && !FinishedFirstLevel(*save) && save->firstPlay) {
        // The very first Play shows the intro video; the flag is written before the video so a
        // player who closes the game during it is not shown it again.
        save->firstPlay = false;
        SaveLoad::SaveGame();
        scene = "Video";
    }
    // A screen this build does not have would leave the menu faded to black with live controls
    // underneath; the loader would ignore the name anyway, so the menu stays as it is.
    if (engine().BuildIndexOf(scene) < 0) {
        mb::LogInfo("Menu: this build has no scene '" + scene + "'");
        return;
    }
    FadeOff();
    ChangeScene(*this, scene);
}

void Menu::ButtonOpen(std::string section) {
    if (section == "achivments") {
        // Without a sign-in the platform's screen cannot open, and a control that does nothing
        // looks broken: offer the sign-in question instead.
        if (!GooglePlay::authenticate) {
            ShowQuestion();
            // Answered "now", the screen the player asked for opens once the sign-in succeeds.
            achievementsAfterSignIn_ = true;
        } else
            GooglePlay::ShowAhcivmentsUI();
        return;
    }
    StartSequence(ButtonOpenAnim(std::move(section)));
}

mb::Sequence Menu::ButtonOpenAnim(std::string section) {
    FadeOff();
    co_await mb::Wait(kScreenFadeSeconds);
    FadeIn();
    Show(Main, false);
    if (section == "about") Show(About, true);
}

void Menu::ButtonBack(std::string section) {
    StartSequence(ButtonBackAnim(std::move(section)));
}

mb::Sequence Menu::ButtonBackAnim(std::string section) {
    FadeOff();
    co_await mb::Wait(kScreenFadeSeconds);
    FadeIn();
    if (section == "about") Show(About, false);
    Show(Main, true);
}

void Menu::ButtonOpenWeb() {
    GooglePlay::UnlockAchivment(AchievementIds::ACH_OPEN_WEB);
    bool asked = false;
    if (auto* app = engine().Get<mb::AppServices>()) asked = app->OpenURL(BuildConfig::Website());
    // The browser opens over the game, or not at all: either way the player is told here.
    StartSequence(WebNote(asked ? "WebOpening" : "WebFailed", kWebNoteSeconds));
}

mb::Sequence Menu::WebNote(std::string key, double seconds) {
    mb::Object* note = Find("Screen/Main/WebNote");
    if (!note) co_return;
    if (auto* t = note->GetComponentInChildren<mb::Text>()) t->text = TextManager::GetText(key);
    note->SetShown(true);
    int shown = ++webNotes_;
    co_await mb::Wait(seconds);
    // A second press meanwhile keeps the note up for its own full time.
    if (shown == webNotes_)
        if (mb::Object* n = Find("Screen/Main/WebNote")) n->SetShown(false);
}

void Menu::ButtonQuestionNow() {
    GooglePlay::Start();
    if (Save* save = Save::current) save->autoLogIn = true;
    SaveLoad::SaveGame();
    Show(Question, false);
}

void Menu::ButtonQuestionLater() {
    achievementsAfterSignIn_ = false;
    if (Save* save = Save::current) save->autoLogIn = false;
    SaveLoad::SaveGame();
    Show(Question, false);
}

void Menu::Describe(mb::ClassBuilder<Menu>& c) {
    c.Doc("the main menu: section controls, first-play sign-in question, about panel, quit question")
        .LooksUp("Canvas/Fade", "Image", "the screen fade")
        .LooksUp("Screen/Main/WebNote", "", "the note under the web control")
        .LooksUp("Question/Text", "Text", "the sign-in question")
        .LooksUp("Question/Now/Text", "Text", "its sign-in-now answer")
        .LooksUp("Question/Later/Text", "Text", "its later answer")
        .NeedsOne("LoadingSceneScript", "opens the sections")
        .Field("Main", &Menu::Main, "the panel with the section controls")
        .Field("About", &Menu::About, "the about panel, hidden until opened")
        .Field("Question", &Menu::Question, "the first-play sign-in question (root object \"Question\")")
        .Field("PlayText", &Menu::PlayText, "label of the Play control")
        .Field("PotionText", &Menu::PotionText, "label of the potion workshop control")
        .Field("ShopText", &Menu::ShopText, "label of the shop control")
        .Field("SettingsText", &Menu::SettingsText, "label of the settings control")
        .Field("AchivmentsText", &Menu::AchivmentsText, "label of the achievements control")
        .Field("AboutText", &Menu::AboutText, "label of the about control")
        .Field("quitPopup", &Menu::quitPopup, "the quit question, shown by the back key")
        .Field("quitQuestion", &Menu::quitQuestion, "the quit question's text")
        .Field("quitBack", &Menu::quitBack, "label of the stay control")
        .Field("quitQuit", &Menu::quitQuit, "label of the quit control")
        .Handler("ButtonLoadScene", &Menu::ButtonLoadScene)
        .Handler("FadeIn", &Menu::FadeIn)
        .Handler("FadeOff", &Menu::FadeOff)
        .Handler("ButtonOpen", &Menu::ButtonOpen)
        .Handler("ButtonBack", &Menu::ButtonBack)
        .Handler("ButtonOpenWeb", &Menu::ButtonOpenWeb)
        .Handler("ButtonQuestionLater", &Menu::ButtonQuestionLater)
        .Handler("ButtonQuestionNow", &Menu::ButtonQuestionNow)
        .Handler("QuitBack", &Menu::QuitBack)
        .Handler("QuitQuit", &Menu::QuitQuit);
}
