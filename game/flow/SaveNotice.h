#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

#include <array>
#include <string>

struct SaveFailure;

// The player's word that progress could not be kept: a plain panel at the bottom of the screen,
// over every screen and kept across scene loads, saying in the player's language what failed
// (the save could not be written, or the saved game could not even be opened and is left alone),
// why, and what happens now. It takes no presses, so the game goes on under it, and leaves after
// kShownSeconds of real time (a saved game that could not be opened is found at start-up, under
// the logo, so that notice stays longer: kShownAtStartSeconds). It speaks the language the player
// has at each moment, so a language that start-up settles on afterwards is the one it shows.
// SaveLoad tells it of each new failure (see RegisterGameClasses).
class SaveNotice : public mb::Behaviour {
public:
    static constexpr int sortOrder = 1900;
    static constexpr double kShownSeconds = 8.0;
    static constexpr double kShownAtStartSeconds = 14.0;

    // Shows the notice for `failure` in the active game (one at a time: a new one replaces it).
    static void Show(const SaveFailure& failure);
    // The text keys of the Menu language files that the notice shows for `failure`, in order.
    static std::string TitleKey(const SaveFailure& failure);
    static std::string ReasonKey(const SaveFailure& failure);
    static std::string HintKey(const SaveFailure& failure);

    void Update() override;
    static void Describe(mb::ClassBuilder<SaveNotice>& c);

private:
    void SayInPlayersLanguage();

    double remaining_ = kShownSeconds;
    std::array<std::string, 3> keys_;
    std::array<mb::Ref<mb::Text>, 3> lines_;
    std::string language_;
};
