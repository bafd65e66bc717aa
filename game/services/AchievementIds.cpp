/*
 * Binds the achievement names used in the game to the identifiers from the build configuration,
 * and lists them as a table. Reporters such as MenuShop use the constants directly, while
 * AchievementsScreen walks the table to draw its rows. KeyOf searches the same table in the other
 * direction, from identifier to key.
 */
#include "game/services/AchievementIds.h"

#include "config/BuildConfigValues.h"

const char* const AchievementIds::ACH_SHOOT_20 = build_config::ACH_SHOOT_20;
const char* const AchievementIds::ACH_POTION_SPECIAL_5 = build_config::ACH_POTION_SPECIAL_5;
const char* const AchievementIds::ACH_FIRST_DEATH = build_config::ACH_FIRST_DEATH;
const char* const AchievementIds::ACH_SPECIAL_COINS_5 = build_config::ACH_SPECIAL_COINS_5;
const char* const AchievementIds::ACH_FLY = build_config::ACH_FLY;
const char* const AchievementIds::ACH_LEAF = build_config::ACH_LEAF;
const char* const AchievementIds::ACH_OBSTACLE_HIT = build_config::ACH_OBSTACLE_HIT;
const char* const AchievementIds::ACH_ENEMY_HIT = build_config::ACH_ENEMY_HIT;
const char* const AchievementIds::ACH_INTRO_VIDEO = build_config::ACH_INTRO_VIDEO;
const char* const AchievementIds::ACH_END_VIDEO = build_config::ACH_END_VIDEO;
const char* const AchievementIds::ACH_SPECIAL_COIN_MARKED = build_config::ACH_SPECIAL_COIN_MARKED;
const char* const AchievementIds::ACH_POTION_SPECIAL_6 = build_config::ACH_POTION_SPECIAL_6;
const char* const AchievementIds::ACH_POTION_SPECIAL_4 = build_config::ACH_POTION_SPECIAL_4;
const char* const AchievementIds::ACH_POTION_SPECIAL_3 = build_config::ACH_POTION_SPECIAL_3;
const char* const AchievementIds::ACH_COMBINATION_FAIL = build_config::ACH_COMBINATION_FAIL;
const char* const AchievementIds::ACH_OPEN_WEB = build_config::ACH_OPEN_WEB;
const char* const AchievementIds::ACH_JUMPS = build_config::ACH_JUMPS;
const char* const AchievementIds::ACH_FRAMERATE_60 = build_config::ACH_FRAMERATE_60;
// MenuShop::BuyManaCoins reports steps under this identifier, so its row in the table below
// carries a step total.
const char* const AchievementIds::ACH_BUY_MANA = build_config::ACH_BUY_MANA;
const char* const AchievementIds::ACH_IMMORTALITY = build_config::ACH_IMMORTALITY;
// Written here as a literal and not taken from build_config. It has no row in All(), so the
// achievements screen draws no line for it.
const char* const AchievementIds::introVideoReplay = "235234678408";

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. A new achievement needs both a constant above and a row here. The key text matters
// beyond this class: AchievementsScreen uses it to look up the displayed name and to name the
// row's object.
const std::vector<AchievementIds::Entry>& AchievementIds::All() {
    // The step totals are what the game's thresholds add up to: 10+30+50+100+200 jumps and
    // 10+30+50+100+200+300 mana bought.
    static const std::vector<Entry> all = {
        {"ACH_SHOOT_20", build_config::ACH_SHOOT_20, 0},
        {"ACH_POTION_SPECIAL_5", build_config::ACH_POTION_SPECIAL_5, 0},
        {"ACH_FIRST_DEATH", build_config::ACH_FIRST_DEATH, 0},
        {"ACH_SPECIAL_COINS_5", build_config::ACH_SPECIAL_COINS_5, 0},
        {"ACH_FLY", build_config::ACH_FLY, 0},
        {"ACH_LEAF", build_config::ACH_LEAF, 0},
        {"ACH_OBSTACLE_HIT", build_config::ACH_OBSTACLE_HIT, 0},
        {"ACH_ENEMY_HIT", build_config::ACH_ENEMY_HIT, 0},
        {"ACH_INTRO_VIDEO", build_config::ACH_INTRO_VIDEO, 0},
        {"ACH_END_VIDEO", build_config::ACH_END_VIDEO, 0},
        {"ACH_SPECIAL_COIN_MARKED", build_config::ACH_SPECIAL_COIN_MARKED, 0},
        {"ACH_POTION_SPECIAL_6", build_config::ACH_POTION_SPECIAL_6, 0},
        {"ACH_POTION_SPECIAL_4", build_config::ACH_POTION_SPECIAL_4, 0},
        {"ACH_POTION_SPECIAL_3", build_config::ACH_POTION_SPECIAL_3, 0},
        {"ACH_COMBINATION_FAIL", build_config::ACH_COMBINATION_FAIL, 0},
        {"ACH_OPEN_WEB", build_config::ACH_OPEN_WEB, 0},
        {"ACH_JUMPS", build_config::ACH_JUMPS, 390},
        {"ACH_FRAMERATE_60", build_config::ACH_FRAMERATE_60, 0},
        {"ACH_BUY_MANA", build_config::ACH_BUY_MANA, 690},
        {"ACH_IMMORTALITY", build_config::ACH_IMMORTALITY, 0},
    };
    return all;
}

// Compares the characters, not the pointers, so an identifier read from elsewhere matches too. The
// search runs in table order and the first match wins: if two rows held the same identifier, the
// earlier key would be returned.
std::optional<std::string> AchievementIds::KeyOf(std::string_view id) {
    for (const auto& e : All())
        if (id == e.id) return std::string(e.key);
    return std::nullopt;
}
