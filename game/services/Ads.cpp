#include "game/services/Ads.h"

#include "game/services/BuildConfig.h"
#include "game/services/HouseAdNetwork.h"
#include "game/services/RewardedShop.h"
#include "game/state/Counters.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"

#include "engine/core/Engine.h"

std::shared_ptr<RewardedAd> Ads::reward;
std::shared_ptr<BannerAd> Ads::banner;
std::string Ads::state;
std::function<void(int32_t)> Ads::creditRunningLevel;
std::shared_ptr<AdNetwork> Ads::network;
Ads::RewardHandlers Ads::rewardHandlers;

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

void Ads::LoadRewardAdd(std::string CurrentState) {
    state = std::move(CurrentState);
    LoadRewardAdd();
}

void Ads::LoadRewardAdd() {
    AdRequest request;
    try {
        reward = Network().CreateRewarded(BuildConfig::AdsRewardedUnitId());
        reward->LoadAd(request);
    } catch (...) {
        // A network that cannot even start a load ends the cycle as a failed load would, after the
        // shop has shown its "Loading" message, so the player is told and may ask again.
        if (mb::Engine* engine = mb::Engine::CurrentOrNull())
            engine->mainThread.Post([] { ShowShopMessage("AddFail"); });
        return;
    }
    rewardHandlers.loaded = reward->OnAdLoaded.Add(HandleOnLoaded);
    rewardHandlers.closed = reward->OnAdClosed.Add(HandleOnClosed);
    rewardHandlers.earned = reward->OnUserEarnedReward.Add(HandleOnReward);
    rewardHandlers.failed = reward->OnAdFailedToLoad.Add(HandleOnFail);
}

void Ads::ShowRewardAdd() {
    if (reward && reward->IsLoaded()) reward->Show();
}

void Ads::HandleOnLoaded() {
    ShowRewardAdd();
}

namespace {
RewardedShop* LoadedShop() {
    mb::Engine* engine = mb::Engine::CurrentOrNull();
    return engine ? engine->FindObjectOfType<RewardedShop>() : nullptr;
}
} // namespace

void Ads::HandleOnReward() {
    RewardedShop* shop = LoadedShop();
    if (state == "Coins") {
        if (shop)
            shop->BuyCoinsAddSuccess();
        else
            CreditWithoutShop(&Save::money, RewardedShop::kCoinsForAd);
    } else if (state == "Hearts") {
        if (shop)
            shop->BuyHearthsAddSuccess();
        else
            CreditWithoutShop(&Save::hearths, RewardedShop::kHeartsForAd);
    }
    DetachRewardHandlers();
}

void Ads::HandleOnClosed() {
    ShowShopMessage("AddClose");
    DetachRewardHandlers();
}

void Ads::HandleOnFail() {
    ShowShopMessage("AddFail");
    DetachRewardHandlers();
}

void Ads::ShowShopMessage(std::string_view key) {
    // With the shop left there is no screen to tell; the next screen has its own business.
    if (RewardedShop* shop = LoadedShop()) shop->BuyFailMessages(shop->ShopText(key));
}

void Ads::CreditWithoutShop(int32_t Save::*counter, int amount) {
    // The player left the shop while the advertisement loaded or played, but watched it to the
    // end: the reward is theirs all the same, and it is written at once as a purchase would be.
    Save* save = Save::current;
    if (!save) return;
    save->*counter = AddSaturated(save->*counter, amount);
    if (counter == &Save::money && creditRunningLevel) creditRunningLevel(amount);
    SaveLoad::SaveGame();
}

void Ads::DetachRewardHandlers() {
    if (!reward) return;
    reward->OnAdLoaded.Remove(rewardHandlers.loaded);
    reward->OnAdClosed.Remove(rewardHandlers.closed);
    reward->OnUserEarnedReward.Remove(rewardHandlers.earned);
    reward->OnAdFailedToLoad.Remove(rewardHandlers.failed);
}

std::string Ads::BannerState() {
    if (!banner) return "none";
    return banner->IsShown() ? "shown" : "hidden";
}

void Ads::Reset() {
    reward.reset();
    banner.reset();
    state.clear();
    rewardHandlers = {};
    network.reset();
}
