/*
 * Hands out house banners and rewarded advertisements that carry a failure flag settled once in
 * the constructor, so a later change to the override or the environment leaves an existing network
 * as it was.
 */
#include "game/services/HouseAdNetwork.h"

#include "game/services/HouseBanner.h"
#include "game/services/HouseRewardedAd.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

int HouseAdNetwork::failingOverride_ = -1;

namespace {
bool FailingFromEnvironment() {
    const char* v = std::getenv("MOSSBREW_ADS_FAIL");
    return v && std::strcmp(v, "1") == 0;
}
} // namespace

// SetFailing(false) stores 0, which still wins over a variable set to 1; -1 leaves the choice to
// the environment.
HouseAdNetwork::HouseAdNetwork()
    : failing_(failingOverride_ >= 0 ? failingOverride_ == 1 : FailingFromEnvironment()) {}

void HouseAdNetwork::Initialize(const std::string&) {
    if (failing_) throw std::runtime_error("advertising: the network is not reachable");
}

std::shared_ptr<BannerAd> HouseAdNetwork::CreateBanner(const std::string& adUnitId, AdSize size,
                                                       AdPosition position) {
    return std::make_shared<HouseBanner>(adUnitId, size, position, failing_);
}

std::shared_ptr<RewardedAd> HouseAdNetwork::CreateRewarded(const std::string& adUnitId) {
    return std::make_shared<HouseRewardedAd>(adUnitId, failing_);
}
