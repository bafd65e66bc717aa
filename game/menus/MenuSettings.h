#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <string>

// The settings screen: two pages of settings kept in the save record (shadows, light intensity,
// music, sounds and button sides; frame rate, language and automatic sign-in), the intro video
// again, and a restart that erases the player's progress. Each control steps its setting to the
// next value; the settings take effect where they are used (levels, audio, menus).
class MenuSettings : public mb::Behaviour {
public:
    mb::Ref<mb::Object> buttonLeft;
    mb::Ref<mb::Object> buttonRigh;
    mb::Ref<mb::Object> page1;
    mb::Ref<mb::Object> page2;
    mb::Ref<mb::Text> ShadowsText;
    mb::Ref<mb::Text> LightIntensityText;
    mb::Ref<mb::Text> MusicText;
    mb::Ref<mb::Text> SoundsText;
    mb::Ref<mb::Text> ButtonSidesText;
    mb::Ref<mb::Text> FramesText;
    mb::Ref<mb::Text> ReplyText;
    mb::Ref<mb::Text> LanguageText;
    mb::Ref<mb::Text> RestartGameText;
    mb::Ref<mb::Text> LogInText;
    mb::Ref<mb::Object> popupRestart;
    // Asks before a restart: erasing progress is one tap away otherwise, with no way back.
    mb::Ref<mb::Object> popupRestartQuestion;

    void OnCreate() override;

    void ButtonBack();
    void ButtonRight();
    void ButtonLeft();
    void FadeIn();
    void FadeOut();
    void DisableBanner();
    void ButtonShadows();
    void ButtonLightIntensity();
    void ButtonMusic();
    void ButtonSounds();
    void ButtonButtonSides();
    void ButtonFramerate();
    void ButtonLanguage();
    void ButtonAutoLogIn();
    void ButtonReplayVideo();
    void ButtonRestart();
    void ButtonRestartYes();
    void ButtonRestartNo();
    void ButtonCloseRestartPopup();

    // The value labels' texts: the light intensity in its shortest decimal form ("1", "1.5"),
    // the language's name in that language, the frame rate the game runs at for a stored one.
    static std::string IntensityLabel(float intensity);
    static std::string LanguageName(const std::string& code);
    static std::string FrameRateLabel(int framerate);

    static void Describe(mb::ClassBuilder<MenuSettings>& c);

private:
    void ShowPage1();
    void ShowPage2();
    void WritePage1Values();
    void WritePage2Values();
    mb::Sequence ButtonBackTime();
    mb::Sequence ButtonRightTime();
    mb::Sequence ButtonLeftTime();
    void Restart();
};
