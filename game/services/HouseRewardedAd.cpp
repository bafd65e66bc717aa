/*
 * Takes one rewarded advertisement through a timed load and a single showing. LoadAd starts a
 * check that reposts itself until the time has come and then raises loaded or failed. Show opens
 * the screen, which reports back through CountdownEnded and Closed, and the flags keep either from
 * raising its event twice.
 */
#include "game/services/HouseRewardedAd.h"

#include "engine/core/Engine.h"
#include "game/services/RewardedAdScreen.h"

HouseRewardedAd::HouseRewardedAd(std::string adUnitId, bool failing)
    : adUnitId_(std::move(adUnitId)), failing_(failing) {}

void HouseRewardedAd::Post(AdEvent RewardedAd::*event) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return;
    // The queue holds the advertisement alive until its event is raised, as the SDK keeps an
    // advertisement that still has callbacks to make.
    std::shared_ptr<HouseRewardedAd> self = shared_from_this();
    engine->mainThread.Post([self, event] { (self.get()->*event).Raise(); });
}

void HouseRewardedAd::FinishLoadAt(double readyAt) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine) return;
    std::shared_ptr<HouseRewardedAd> self = shared_from_this();
    engine->mainThread.Post([self, readyAt] {
        mb::Engine* e = mb::Engine::CurrentOrNull();
        if (!e) return;
        // A load begun at 12.0 is due at 13.0: a check at 12.98 posts itself again, one at 13.01
        // finishes. The tiny margin keeps rounding from costing another frame.
        if (e->time.unscaledTime + 1e-9 < readyAt) {
            self->FinishLoadAt(readyAt);
            return;
        }
        // After a failure neither loading_ nor loaded_ is set, so LoadAd may be called again.
        self->loading_ = false;
        if (self->failing_) {
            self->OnAdFailedToLoad.Raise();
            return;
        }
        self->loaded_ = true;
        self->OnAdLoaded.Raise();
    });
}

void HouseRewardedAd::LoadAd(const AdRequest&) {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    if (!engine || loading_ || loaded_) return;
    loading_ = true;
    FinishLoadAt(engine->time.unscaledTime + kLoadSeconds);
}

void HouseRewardedAd::Show() {
    // Each advertisement plays once.
    if (!loaded_ || shown_) return;
    // shown_ is set only once the screen has opened, so a refused opening can be tried again.
    if (!RewardedAdScreen::Open(shared_from_this())) return;
    shown_ = true;
}

void HouseRewardedAd::CountdownEnded() {
    // Closing first forfeits the reward, because a countdown that ends afterwards is ignored.
    if (!shown_ || closed_ || earned_) return;
    earned_ = true;
    Post(&RewardedAd::OnUserEarnedReward);
}

void HouseRewardedAd::Closed() {
    if (!shown_ || closed_) return;
    closed_ = true;
    Post(&RewardedAd::OnAdClosed);
}
