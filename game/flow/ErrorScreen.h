#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

#include <string>

namespace mb {
class Engine;
}

// What the player sees when the game cannot go on: a scene file that is missing or damaged, a
// data folder another Mossbrew holds. A plain screen over everything with what went wrong in the
// player's language, the file and the fault as they stand, and the back key to quit. The message
// is logged as well.
class ErrorScreen : public mb::Behaviour {
public:
    // Shows the screen in the active scene (one at a time; a second message replaces the first).
    // `titleKey` is a text key of the Menu language files, `detail` the file and fault as text,
    // logged unless the caller has logged it already.
    static ErrorScreen& Show(mb::Engine& engine, const std::string& titleKey, const std::string& detail,
                             bool log = true);
    // The player's language code: the record's when there is one, else the device's.
    static std::string PlayerLanguage(mb::Engine& engine);
    // From now on a scene that the engine fails to open shows this screen.
    static void ShowForFailedScenes(mb::Engine& engine);

    void Update() override;
    static void Describe(mb::ClassBuilder<ErrorScreen>& c);

    static constexpr int sortOrder = 2000;
};
