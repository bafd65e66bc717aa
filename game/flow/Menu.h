#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <string>

// The main menu, the hub every other screen returns to. It starts the menu music, signs in on the
// run's first entry, asks a first-time player whether to sign in, opens the other screens, the
// achievements screen, the about panel and the maker's web site, and asks before quitting.
class Menu : public mb::Behaviour {
public:
    mb::Ref<mb::Object> Main;
    mb::Ref<mb::Object> About;
    mb::Ref<mb::Object> Question;
    mb::Ref<mb::Text> PlayText;
    mb::Ref<mb::Text> PotionText;
    mb::Ref<mb::Text> ShopText;
    mb::Ref<mb::Text> SettingsText;
    mb::Ref<mb::Text> AchivmentsText;
    mb::Ref<mb::Text> AboutText;
    mb::Ref<mb::Object> quitPopup;
    mb::Ref<mb::Text> quitQuestion;
    mb::Ref<mb::Text> quitBack;
    mb::Ref<mb::Text> quitQuit;

    void OnCreate() override;
    void Update() override;

    void ButtonLoadScene(std::string scene);
    void FadeIn();
    void FadeOff();
    void ButtonOpen(std::string section);
    void ButtonBack(std::string section);
    void ButtonOpenWeb();
    void ButtonQuestionLater();
    void ButtonQuestionNow();
    void QuitBack();
    void QuitQuit();

    static void Describe(mb::ClassBuilder<Menu>& c);

private:
    void LoadMainMenu();
    void ShowQuit();
    void ShowQuestion();
    mb::Sequence WebNote(std::string key, double seconds);
    int webNotes_ = 0;
    bool achievementsAfterSignIn_ = false;
    mb::Sequence ButtonOpenAnim(std::string section);
    mb::Sequence ButtonBackAnim(std::string section);
};
