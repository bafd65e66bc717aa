#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

#include <string>

struct SaveFailure;

// The player's word that progress could not be kept: a plain panel at the bottom of the screen,
// over every screen and kept across scene loads, saying in the player's language what failed
// (the save could not be written, or the saved game could not even be opened and is left alone),
// why, and what happens now. It takes no presses, so the game goes on under it, and leaves after
// kShownSeconds of real time (a saved game that could not be opened is found at start-up, under
// the logo, so that notice stays longer: kShownAtStartSeconds). SaveLoad tells it of each new
// failure (see RegisterGameClasses).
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
    double remaining_ = kShownSeconds;
};
