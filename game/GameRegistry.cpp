#include "game/GameRegistry.h"

#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "game/flow/EndVideo.h"
#include "game/flow/Intro.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/Menu.h"
#include "game/flow/MusicManager.h"
#include "game/flow/Video.h"
#include "game/menus/MenuPlay.h"
#include "game/services/AchievementsScreen.h"

// The one list of the game's classes, by subsystem. Keep renamed types as aliases
// (registry.Alias("OldName", "NewName")) so older scene files still load.
void RegisterGameClasses(mb::ClassRegistry& r) {
    (void)r;
    // application flow
    r.Register<Intro>("Intro");
    r.Register<LoadingSceneScript>("LoadingSceneScript");
    r.Register<MusicManager>("MusicManager");
    r.Register<Menu>("Menu");
    r.Register<Video>("Video");
    r.Register<EndVideo>("EndVideo");
    // platform services
    r.Register<AchievementsScreen>("AchievementsScreen");
    // level play
    // menus
    r.Register<MenuPlay>("MenuPlay");
}
