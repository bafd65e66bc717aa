/*
 * Ties the class names in scene files to C++ behaviours and connects three subsystems through
 * static hooks. Each Register call pairs a type with a string equal to its C++ name, so this has
 * to run before a scene that uses these classes is loaded. The hooks pass a failed save to
 * SaveNotice, a reward to the running Player, and text lookups of the achievements screen to
 * TextManager. Their lambdas capture nothing, so they stay usable after this function returns.
 */
#include "game/GameRegistry.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "game/flow/EndVideo.h"
#include "game/flow/ErrorScreen.h"
#include "game/flow/Intro.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/Menu.h"
#include "game/flow/MenuAmbience.h"
#include "game/flow/MusicManager.h"
#include "game/flow/SaveNotice.h"
#include "game/flow/TextKey.h"
#include "game/flow/TextManager.h"
#include "game/flow/Video.h"
#include "game/level/Bullet.h"
#include "game/level/Burst.h"
#include "game/level/CameraFollow.h"
#include "game/level/Coin.h"
#include "game/level/CoinCounter.h"
#include "game/level/CoinsManager.h"
#include "game/level/Enemy.h"
#include "game/level/Finish.h"
#include "game/level/HeroinePose.h"
#include "game/level/IngredientAnimation.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelHud.h"
#include "game/level/MainLight.h"
#include "game/level/ObstacleFloor.h"
#include "game/level/Obstacles.h"
#include "game/level/Parallax.h"
#include "game/level/Player.h"
#include "game/level/SpecialCoin.h"
#include "game/level/Trigger.h"
#include "game/menus/MenuPlay.h"
#include "game/menus/MenuPotion.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/MenuShop.h"
#include "game/services/AchievementsScreen.h"
#include "game/services/Ads.h"
#include "game/services/HouseBanner.h"
#include "game/services/RewardedAdScreen.h"
#include "game/state/Counters.h"
#include "game/state/SaveLoad.h"

// The one list of the game's classes, by subsystem. Keep renamed types as aliases
// (registry.Alias("OldName", "NewName")) so older scene files still load.
void RegisterGameClasses(mb::ClassRegistry& r) {
    (void)r;
    // application flow
    r.Register<Intro>("Intro");
    // Intro and Menu name this string in their NeedsOne declarations, so a rename here has to be
    // made there too.
    r.Register<LoadingSceneScript>("LoadingSceneScript");
    // This is the class name; Menu finds the music by an object of the same name and then asks
    // that object for the component by type.
    r.Register<MusicManager>("MusicManager");
    r.Register<Menu>("Menu");
    r.Register<MenuAmbience>("MenuAmbience");
    // Menu also uses "Video" as a scene name for the first Play. The two names are separate, and
    // changing one does not change the other.
    r.Register<Video>("Video");
    // EndVideo::SceneClass returns this same string, so the two have to change together.
    r.Register<EndVideo>("EndVideo");
    r.Register<TextKey>("TextKey");
    // ErrorScreen::Show passes this name when it builds the screen from code.
    r.Register<ErrorScreen>("ErrorScreen");
    r.Register<SaveNotice>("SaveNotice");
    // A save that fails is told on screen, whichever screen asked for it.
    SaveLoad::onFailure = [](const SaveFailure& failure) { SaveNotice::Show(failure); };
    // platform services
    r.Register<AchievementsScreen>("AchievementsScreen");
    r.Register<RewardedAdScreen>("RewardedAdScreen");
    r.Register<HouseBannerLine>("HouseBannerLine");
    // A reward that arrives during a level counts in the level's coins, which its finish stores.
    Ads::creditRunningLevel = [](int32_t coins) {
        // The engine is looked up on each call because the hook is static and may outlive a
        // particular engine. With no engine, or no Player in it, nothing is added and the caller
        // gets no sign of it, as the hook returns no value.
        if (mb::Engine* engine = mb::Engine::CurrentOrNull())
            if (Player* player = engine->FindObjectOfType<Player>())
                player->coins = AddSaturated(player->coins, coins);
    };
    // The achievements screen speaks the language of the screen that opened it.
    AchievementsScreen::translate = [](std::string_view key) { return TextManager::GetText(key); };
    // level play
    r.Register<Player>("Player");
    r.Register<Coin>("Coin");
    r.Register<SpecialCoin>("SpecialCoin");
    r.Register<CoinsManager>("CoinsManager");
    r.Register<CoinCounter>("CoinCounter");
    r.Register<IngredientAnimation>("IngredientAnimation");
    r.Register<HeroinePose>("HeroinePose");
    r.Register<Enemy>("Enemy");
    r.Register<Obstacles>("Obstacles");
    r.Register<ObstacleFloor>("ObstacleFloor");
    r.Register<Trigger>("Trigger");
    r.Register<Bullet>("Bullet");
    r.Register<Finish>("Finish");
    r.Register<CameraFollow>("CameraFollow");
    r.Register<Parallax>("Parallax");
    r.Register<MainLight>("MainLight");
    r.Register<LevelHud>("LevelHud");
    r.Register<LevelEffects>("LevelEffects");
    r.Register<Burst>("Burst");
    // menus
    r.Register<MenuPlay>("MenuPlay");
    r.Register<MenuPotion>("MenuPotion");
    r.Register<MenuSettings>("MenuSettings");
    r.Register<MenuShop>("MenuShop");
}
