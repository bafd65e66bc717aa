#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

#include <memory>

class HouseRewardedAd;

// The house rewarded advertisement as the player sees it: a full-screen poster for the next
// potion on a canvas above every screen and the banner, a countdown, a bar that fills over the
// five seconds, and a close control ("RewardedAd/Panel/Close"). It runs in unscaled time and is kept
// across scene loads until closed. While it covers the screen the game beneath stands still, as a
// phone pauses an app under a full-screen advertisement: a level opened meanwhile does not run on
// under it, and the time scale the game had is given back on closing.
class RewardedAdScreen : public mb::Behaviour {
public:
    static constexpr int sortOrder = 2000;
    static constexpr float kBarWidth = 1400;

    // Builds the screen for `ad`; nullptr when there is no engine to draw on.
    static RewardedAdScreen* Open(std::shared_ptr<HouseRewardedAd> ad);

    void Update() override;
    void OnDestroy() override;
    void ButtonClose();

    double Remaining() const { return remaining_; }

    static void Describe(mb::ClassBuilder<RewardedAdScreen>& c);

private:
    void ShowCountdown();
    void HoldGameTime();

    std::shared_ptr<HouseRewardedAd> ad_;
    double remaining_ = 0;
    bool earned_ = false;
    // The time scale to give back; the game's own changes meanwhile are kept here instead.
    double heldTimeScale_ = 1;
    bool holding_ = false;
    mb::Ref<mb::Text> countdown_;
    mb::Ref<mb::UIRect> fill_;
};
