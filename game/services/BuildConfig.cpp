/*
 * Hands out the settings built into the program, two of which an environment variable can replace,
 * looked up afresh at each call.
 */
#include "game/services/BuildConfig.h"

#include "config/BuildConfigValues.h"

#include <cstdlib>

namespace {
// An environment variable that is set (even to nothing) wins over the built-in value.
std::string Overridable(const char* variable, const char* builtIn) {
    // A variable set to nothing yields an empty string, not null, so it can blank a server that
    // the build does name.
    if (const char* v = std::getenv(variable)) return v;
    return builtIn;
}
} // namespace

std::string BuildConfig::AdsApplicationId() {
    return build_config::adsApplicationId;
}
std::string BuildConfig::AdsBannerUnitId() {
    return build_config::adsBannerUnitId;
}
std::string BuildConfig::AdsRewardedUnitId() {
    return build_config::adsRewardedUnitId;
}
std::string BuildConfig::StatsBaseUrl() {
    return Overridable("MOSSBREW_STATS_BASE_URL", build_config::statsBaseUrl);
}
std::string BuildConfig::StatsToken() {
    return Overridable("MOSSBREW_STATS_TOKEN", build_config::statsToken);
}
std::string BuildConfig::Website() {
    return build_config::website;
}
