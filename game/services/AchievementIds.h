#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The twenty achievements by their keys, each holding its game-services identifier (build-time
// configuration). Reporters write GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY).
class AchievementIds {
public:
    static const char* const ACH_SHOOT_20;
    static const char* const ACH_POTION_SPECIAL_5;
    static const char* const ACH_FIRST_DEATH;
    static const char* const ACH_SPECIAL_COINS_5;
    static const char* const ACH_FLY;
    static const char* const ACH_LEAF;
    static const char* const ACH_OBSTACLE_HIT;
    static const char* const ACH_ENEMY_HIT;
    static const char* const ACH_INTRO_VIDEO;
    static const char* const ACH_END_VIDEO;
    static const char* const ACH_SPECIAL_COIN_MARKED;
    static const char* const ACH_POTION_SPECIAL_6;
    static const char* const ACH_POTION_SPECIAL_4;
    static const char* const ACH_POTION_SPECIAL_3;
    static const char* const ACH_COMBINATION_FAIL;
    static const char* const ACH_OPEN_WEB;
    static const char* const ACH_JUMPS;
    static const char* const ACH_FRAMERATE_60;
    static const char* const ACH_BUY_MANA;
    static const char* const ACH_IMMORTALITY;

    // What the intro video scene unlocks when it starts after the first play; not of the
    // console's form and bound to no key.
    static const char* const introVideoReplay;

    struct Entry {
        const char* key;
        const char* id;
        int totalSteps; // 0 for an unlock, the step total for an incremental achievement
    };
    // All twenty, in the order of the achievement table.
    static const std::vector<Entry>& All();
    // The key whose identifier is `id`, or none.
    static std::optional<std::string> KeyOf(std::string_view id);
};
