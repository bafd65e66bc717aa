#pragma once
#include "game/services/AdNetworkTypes.h"

// A banner advertisement of the advertising network.
class BannerAd {
public:
    virtual ~BannerAd() = default;
    // Throws std::runtime_error when the request cannot be made.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
};
