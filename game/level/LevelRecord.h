#pragma once
#include "game/state/Save.h"

// The live save record as level objects see it. In the game the start-up scene has always made
// Save::current before any level opens; a level opened on its own (the driver's --scene, the level
// solver, tests) gets the record from the save file, or a new one, exactly as start-up would.
class LevelRecord {
public:
    static Save& Current();
};
