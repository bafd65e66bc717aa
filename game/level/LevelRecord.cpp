/*
 * Hands out one shared save record, making it on first use.
 */
#include "game/level/LevelRecord.h"

#include "game/state/SaveLoad.h"

Save& LevelRecord::Current() {
    if (!Save::current) Save::current = &SaveLoad::LoadOrCreate();
    return *Save::current;
}
