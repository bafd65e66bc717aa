#pragma once
#include "game/services/AdEvent.h"
#include "game/services/AdNetwork.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Save;

// The game's advertising: started once at start-up, with one banner at the top of the screen that
// menu screens show and level and video scenes hide. The rewarded advertisement the shop asks for
// lives here too (reward, state). Everything goes through the AdNetwork interface; the desktop
// build uses the house stand-in, tests may install their own.
class Ads {
public:
    static std::shared_ptr<RewardedAd> reward;
    // Empty until LoadBanner has created it.
    static std::shared_ptr<BannerAd> banner;
    static std::string state;
    // Gives coins to the level that is running, if one is (set by the game). A reward credited
    // while a level runs goes to the level's own count too: the level's finish stores that count
    // as the record's coins and would otherwise take the reward away again.
    static std::function<void(int32_t coins)> creditRunningLevel;

    // Initialises the network with the application identifier; throws when it fails (start-up
    // catches it).
    static void Start();
    // Creates, loads and shows the banner; a failure ends it quietly.
    static void LoadBanner();
    // Show or hide the banner; nothing when there is none.
    static void EnableBanner();
    static void DisableBanner();

    // Stores the reward kind ("Coins" or "Hearts") in state, then starts a reward cycle.
    static void LoadRewardAdd(std::string CurrentState);
    // One reward cycle for the kind already in state: a new advertisement replaces reward, loads,
    // shows itself once loaded, and its first ending (reward earned, closed, failed to load) goes
    // to the shop of the loaded scene.
    static void LoadRewardAdd();

    static AdNetwork& Network();
    static void SetNetwork(std::shared_ptr<AdNetwork> network);
    // "none", "shown" or "hidden".
    static std::string BannerState();
    // Forgets the banner, the rewarded advertisement and the network (tests, between runs).
    static void Reset();

private:
    static void ShowRewardAdd();
    static void HandleOnLoaded();
    static void HandleOnReward();
    static void HandleOnClosed();
    static void HandleOnFail();
    // Takes the four handlers off the advertisement in reward (the latest one) only.
    static void DetachRewardHandlers();
    static void ShowShopMessage(std::string_view key);
    static void CreditWithoutShop(int32_t Save::*counter, int amount);

    struct RewardHandlers {
        AdEvent::Token loaded = 0, closed = 0, earned = 0, failed = 0;
    };
    // The handlers attached to the advertisement in reward.
    static RewardHandlers rewardHandlers;
    static std::shared_ptr<AdNetwork> network;
};
