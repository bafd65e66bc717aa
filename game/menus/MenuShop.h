#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"
#include "game/services/RewardedShop.h"
#include "game/state/ShopPrices.h"

#include <string>
#include <string_view>

class Save;

// The shop: coins buy mana and hearts, five special coins buy immortality (100 hearts), and a
// rewarded advertisement watched to its end gives coins or a heart. Every purchase is written to
// the save file at once and answered in the message popup. Continue leads to the next level not
// yet finished, or to the potion workshop when a block's potion is due. The screen keeps no state
// of its own: everything it sells is a counter of the save record.
class MenuShop : public mb::Behaviour, public RewardedShop {
public:
    // From the price table, assets/levels/shop.json.
    static constexpr int kManaPrice = shop_prices::kManaPrice;
    static constexpr int kManaGain = shop_prices::kManaGain;
    static constexpr int kHeartPrice = shop_prices::kHeartPrice;
    static constexpr int kHeartGain = shop_prices::kHeartGain;
    static constexpr int kImmortalityPrice = shop_prices::kImmortalityPrice; // special coins, all of them
    static constexpr int kImmortalityHearts = shop_prices::kImmortalityHearts;

    mb::Ref<mb::Object> buttonLeft;
    mb::Ref<mb::Object> buttonRight;
    mb::Ref<mb::Text> money;
    mb::Ref<mb::Text> mana;
    mb::Ref<mb::Text> hearth;
    mb::Ref<mb::Text> extraCoins;
    mb::Ref<mb::Object> Popup;
    mb::Ref<mb::Text> PopupText;

    void OnCreate() override;

    void ButtonBack();
    void FadeIn();
    void FadeOut();
    void ButtonNext();
    void ClosePopup();
    void BuyManaCoins();
    void BuyHearthsCoins();
    void BuyImmortality();
    void BuyCoinsAdd();
    void BuyHearthsAdd();
    void BuyCoinsAddSuccess() override;
    void BuyHearthsAddSuccess() override;
    void BuyFailMessages(std::string message) override;
    std::string ShopText(std::string_view key) const override;

    // The scene Continue opens for the record as it stands; empty when everything is done.
    static std::string NextScene(const Save& save);

    static void Describe(mb::ClassBuilder<MenuShop>& c);

private:
    void LoadItems();
    void LoadTexts();
    void BackPopupLang();
    void ShowMessage(const std::string& message);
    mb::Sequence ButtonBackTime();
};
