#pragma once
#include "game/services/AdNetworkTypes.h"
#include "game/services/BannerAd.h"
#include "game/services/RewardedAd.h"

#include <memory>
#include <string>

// What the game needs of the mobile advertising SDK. Failures are thrown as std::runtime_error.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void Initialize(const std::string& applicationId) = 0;
    virtual std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size,
                                                   AdPosition position) = 0;
    virtual std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) = 0;
};
