#include "game/services/HouseRewardedAd.h"

#include "engine/core/Engine.h"

HouseRewardedAd::Outcome HouseRewardedAd::outcome_ = HouseRewardedAd::Outcome::Rewarded;

HouseRewardedAd::HouseRewardedAd(std::string adUnitId, bool failing)
    : adUnitId_(std::move(adUnitId)), failing_(failing) {}

void HouseRewardedAd::Post(AdEvent RewardedAd::*event, bool markLoaded) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return;
    std::weak_ptr<HouseRewardedAd> weak = weak_from_this();
    engine->mainThread.Post([weak, event, markLoaded] {
        auto self = weak.lock();
        if (!self) return;
        if (markLoaded) self->loaded_ = true;
        (self.get()->*event).Raise();
    });
}

void HouseRewardedAd::LoadAd(const AdRequest&) {
    if (failing_) {
        Post(&RewardedAd::OnAdFailedToLoad);
        return;
    }
    Post(&RewardedAd::OnAdLoaded, true);
}

void HouseRewardedAd::Show() {
    if (!loaded_ || shown_) return;
    shown_ = true;
    if (outcome_ == Outcome::Rewarded) Post(&RewardedAd::OnUserEarnedReward);
    Post(&RewardedAd::OnAdClosed);
}
