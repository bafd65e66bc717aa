/*
 * Ties each console-given name to the build's identifier for the achievement it is really used
 * for.
 */
#include "game/services/GPGSIds.h"

#include "config/BuildConfigValues.h"

const char* const GPGSIds::achievement_shoot_20_times = build_config::ACH_SHOOT_20;
const char* const GPGSIds::achievement_run_game_first_time = build_config::ACH_POTION_SPECIAL_5;
const char* const GPGSIds::achievement_fly_for_the_first_time = build_config::ACH_FIRST_DEATH;
