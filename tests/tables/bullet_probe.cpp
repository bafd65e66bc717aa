// Compiled with the game's include paths: the physics library keeps Bullet to itself, so this
// file, like every game file, must not find Bullet's headers. (Spelled with the bullet/ folder they
// are always on the system's path; tables.progression_has_one_source refuses that spelling.)
#if __has_include(<btBulletDynamicsCommon.h>) || __has_include(<LinearMath/btVector3.h>)
#error "Bullet's headers are visible to game code: link Bullet privately to the physics library"
#endif
#include "game/state/Progression.h"

int BulletProbeLevelCount() {
    return progression::kLevelCount;
}
