#pragma once
#include "game/services/AdNetwork.h"

// The desktop stand-in for the advertising SDK: a house banner and a scripted rewarded
// advertisement. It fails on purpose when MOSSBREW_ADS_FAIL=1 is set or SetFailing(true) was
// called: initialisation and banner loads throw, rewarded advertisements fail to load.
class HouseAdNetwork : public AdNetwork {
public:
    HouseAdNetwork();

    void Initialize(const std::string& applicationId) override;
    std::shared_ptr<BannerAd> CreateBanner(const std::string& adUnitId, AdSize size,
                                           AdPosition position) override;
    std::shared_ptr<RewardedAd> CreateRewarded(const std::string& adUnitId) override;

    // Applies to networks made after the call.
    static void SetFailing(bool failing) { failingOverride_ = failing ? 1 : 0; }
    static void ClearFailing() { failingOverride_ = -1; }

private:
    bool failing_;
    static int failingOverride_; // -1: from the environment
};
