#pragma once
#include "game/services/RewardedAd.h"

#include <memory>
#include <string>

// The desktop stand-in's rewarded advertisement: one of the game's own house advertisements,
// played full screen on a canvas above everything (RewardedAdScreen). Loading takes about a
// second; once shown it counts down five seconds, and the countdown reaching zero earns the
// reward. The close control raises closed, before or after the reward. When the network fails
// (MOSSBREW_ADS_FAIL=1) the load fails after the same second. Every event is raised through the
// engine's main-thread queue, as the SDK's callbacks are.
class HouseRewardedAd : public RewardedAd, public std::enable_shared_from_this<HouseRewardedAd> {
public:
    static constexpr double kLoadSeconds = 1.0;
    static constexpr double kCountdownSeconds = 5.0;

    HouseRewardedAd(std::string adUnitId, bool failing);

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

    // From its screen: the countdown reached zero, or the player closed it.
    void CountdownEnded();
    void Closed();
    bool Shown() const { return shown_; }

private:
    // Posts a check that runs once a frame until `readyAt` (unscaled time) has come.
    void FinishLoadAt(double readyAt);
    void Post(AdEvent RewardedAd::*event);

    std::string adUnitId_;
    bool failing_;
    bool loading_ = false;
    bool loaded_ = false;
    bool shown_ = false;
    bool earned_ = false;
    bool closed_ = false;
};
