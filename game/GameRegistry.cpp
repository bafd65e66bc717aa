#include "game/GameRegistry.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"

// The one list of the game's classes, by subsystem. Keep renamed types as aliases
// (registry.Alias("OldName", "NewName")) so older scene files still load.
void RegisterGameClasses(mb::ClassRegistry& r) {
    (void)r;
    // application flow
    // level play
    // menus
}
