#pragma once
#include "game/services/AdEvent.h"
#include "game/services/AdNetworkTypes.h"

// A full-screen rewarded advertisement. Its events are raised on the main thread.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent OnAdLoaded;
    AdEvent OnAdFailedToLoad;
    AdEvent OnAdClosed;
    AdEvent OnUserEarnedReward;
};
