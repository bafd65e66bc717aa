#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

#include <string>

// The start-up scene's behaviour: brings the game up (advertising, the start-up report, the save
// record, frame rate, first-play language, the main menu's first entry), shows the logo while the
// main menu loads behind it, then lets the main menu in. It also keeps the audio manager's object
// alive for the whole run.
class Intro : public mb::Behaviour {
public:
    // Found at creation at "Logo/Image".
    mb::Ref<mb::Image> logo;
    mb::Ref<mb::Object> musicManager;

    void OnCreate() override;
    // Logo in, logo out, then the main menu: 4.6 s of game time from creation.
    mb::Sequence LogoSpravce();
    // Sends the start-up usage report in its first step and waits for it to complete.
    mb::Sequence LogStatistics();

    // "Czech" gives "cz", "Italian" gives "it", every other language "en".
    static std::string LanguageCodeFor(const std::string& systemLanguage);

    static void Describe(mb::ClassBuilder<Intro>& c);
};
