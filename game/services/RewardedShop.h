#pragma once
#include "game/state/ShopPrices.h"

#include <string>
#include <string_view>

// What the rewarded advertisement reports back to: the shop screen of the loaded scene. The shop
// lives in a subsystem above the services, so the advertising handlers find it through this face
// instead of by its class.
class RewardedShop {
public:
    // What one advertisement watched to its reward gives (the price table, assets/levels/shop.json).
    static constexpr int kCoinsForAd = shop_prices::kCoinsForAd;
    static constexpr int kHeartsForAd = shop_prices::kHeartsForAd;

    virtual ~RewardedShop() = default;
    // kCoinsForAd coins, saved and shown.
    virtual void BuyCoinsAddSuccess() = 0;
    // kHeartsForAd hearts, saved and shown.
    virtual void BuyHearthsAddSuccess() = 0;
    // Shows an already translated message.
    virtual void BuyFailMessages(std::string message) = 0;
    // The text of a key in the text table loaded while the shop is open.
    virtual std::string ShopText(std::string_view key) const = 0;
};
