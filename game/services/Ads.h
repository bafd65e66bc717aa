#pragma once
#include "game/services/AdNetwork.h"

#include <memory>
#include <string>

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

    // Initialises the network with the application identifier; throws when it fails (start-up
    // catches it).
    static void Start();
    // Creates, loads and shows the banner; a failure ends it quietly.
    static void LoadBanner();
    // Show or hide the banner; nothing when there is none.
    static void EnableBanner();
    static void DisableBanner();

    static AdNetwork& Network();
    static void SetNetwork(std::shared_ptr<AdNetwork> network);
    // "none", "shown" or "hidden".
    static std::string BannerState();
    // Forgets the banner, the rewarded advertisement and the network (tests, between runs).
    static void Reset();

private:
    static std::shared_ptr<AdNetwork> network;
};
