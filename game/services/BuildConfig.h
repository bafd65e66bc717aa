#pragma once
#include <string>

// The settings fixed when the game is built (config/mossbrew.json, or the example file with
// placeholders). The statistics server and token may be replaced at run time through the
// environment (MOSSBREW_STATS_BASE_URL, MOSSBREW_STATS_TOKEN), which is how test servers are named.
class BuildConfig {
public:
    static std::string AdsApplicationId();
    static std::string AdsBannerUnitId();
    static std::string AdsRewardedUnitId();
    // Empty when the build names no server: then no usage report is sent.
    static std::string StatsBaseUrl();
    // Never log or print this: it is the server's access key.
    static std::string StatsToken();
    // The maker's web site, opened from the main menu.
    static std::string Website();
};
