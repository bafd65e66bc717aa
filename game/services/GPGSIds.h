#pragma once

// Three achievement identifiers under the names the game-services console gave them. The names
// do not match what they are used for (the "fly for the first time" one is the first-death
// achievement); they are kept as the console has them.
class GPGSIds {
public:
    static const char* const achievement_shoot_20_times;         // ACH_SHOOT_20
    static const char* const achievement_run_game_first_time;    // ACH_POTION_SPECIAL_5
    static const char* const achievement_fly_for_the_first_time; // ACH_FIRST_DEATH
};
