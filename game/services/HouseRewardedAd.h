#pragma once
#include "game/services/RewardedAd.h"

#include <memory>
#include <string>

// The desktop stand-in's rewarded advertisement. There is no advertisement to watch; what a real
// one would report is scripted (SetOutcome) and raised through the engine's main-thread queue, as
// the SDK's events are: loading raises loaded (or failed to load when the network fails), showing
// raises user earned reward and then closed, or closed alone.
class HouseRewardedAd : public RewardedAd, public std::enable_shared_from_this<HouseRewardedAd> {
public:
    enum class Outcome { Rewarded, ClosedEarly };

    HouseRewardedAd(std::string adUnitId, bool failing);

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

    // What the next shown advertisements do (tests and the driver script it).
    static void SetOutcome(Outcome outcome) { outcome_ = outcome; }
    static Outcome CurrentOutcome() { return outcome_; }

private:
    void Post(AdEvent RewardedAd::*event, bool markLoaded = false);

    std::string adUnitId_;
    bool failing_;
    bool loaded_ = false;
    bool shown_ = false;
    static Outcome outcome_;
};
