#include "game/services/Ads.h"

#include "game/services/BuildConfig.h"
#include "game/services/HouseAdNetwork.h"

std::shared_ptr<RewardedAd> Ads::reward;
std::shared_ptr<BannerAd> Ads::banner;
std::string Ads::state;
std::shared_ptr<AdNetwork> Ads::network;

AdNetwork& Ads::Network() {
    if (!network) network = std::make_shared<HouseAdNetwork>();
    return *network;
}

void Ads::SetNetwork(std::shared_ptr<AdNetwork> n) {
    network = std::move(n);
}

void Ads::Start() {
    Network().Initialize(BuildConfig::AdsApplicationId());
}

void Ads::LoadBanner() {
    try {
        banner = Network().CreateBanner(BuildConfig::AdsBannerUnitId(), AdSize::Banner(), AdPosition::Top);
        AdRequest request;
        banner->LoadAd(request);
        banner->Show();
    } catch (...) {
        // No banner this run; the game goes on without one.
    }
}

void Ads::EnableBanner() {
    if (banner) banner->Show();
}

void Ads::DisableBanner() {
    if (banner) banner->Hide();
}

std::string Ads::BannerState() {
    if (!banner) return "none";
    return banner->IsShown() ? "shown" : "hidden";
}

void Ads::Reset() {
    reward.reset();
    banner.reset();
    state.clear();
    network.reset();
}
