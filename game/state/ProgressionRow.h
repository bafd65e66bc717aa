#pragma once
#include "game/state/Save.h"

namespace progression_table {

// One level of the generated progression table, as levels.json has it.
struct LevelRow {
    const char* scene;   // the level's scene, e.g. the first level's
    const char* item;    // the ingredient name its finish carries
    bool Save::*flag;    // the save flag that remembers the ingredient was taken
    int block;           // the level-selection page, 1 for the first five
    const char* picture; // the ingredient's picture
};

} // namespace progression_table
