/*
 * At creation, looks up the ingredient flag of the running scene and destroys the listed coins if
 * it is set.
 */
#include "game/level/CoinsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/level/IngredientFlags.h"
#include "game/level/LevelRecord.h"

void CoinsManager::OnCreate() {
    auto* loader = FindObjectOfType<LoadingSceneScript>();
    // The engine's active scene name is used only when the scene has no loader to ask.
    std::string scene = loader ? loader->GetCurrentSceneName() : engine().ActiveSceneName();
    bool* taken = IngredientFlags::ForLevel(LevelRecord::Current(), scene);
    // A scene that is not in the ingredient table gives null and keeps its coins.
    if (!taken || !*taken) return;
    for (auto& coin : coins)
        if (coin) coin->Destroy();
}

void CoinsManager::Describe(mb::ClassBuilder<CoinsManager>& c) {
    c.Doc("removes the level's coins when the level has been finished before")
        .Field("coins", &CoinsManager::coins, "the level's coin objects ([])");
}
