#pragma once
#include "game/state/Save.h"

#include <string_view>

// The ingredients of the levels (from the progression table): the name a level's finish carries, the scene it
// belongs to and the flag of the save record that remembers it was taken. The finish sets the flag; the coin
// manager reads it to clear the coins of a level already finished.
class IngredientFlags {
public:
    // The flag for an ingredient name (exact match of the whole name), or nullptr.
    static bool* ForItem(Save& record, std::string_view item);
    // The flag of a level scene, or nullptr for any other scene.
    static bool* ForLevel(Save& record, std::string_view sceneName);
};
