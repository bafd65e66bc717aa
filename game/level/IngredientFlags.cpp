/*
 * Turns an ingredient or scene name into a pointer to its flag inside the caller's record, so
 * writing through it changes that record.
 */
#include "game/level/IngredientFlags.h"

#include "game/state/Progression.h"

bool* IngredientFlags::ForItem(Save& record, std::string_view item) {
    const progression::LevelRow* row = progression::ForItem(item);
    return row ? &(record.*row->flag) : nullptr;
}

bool* IngredientFlags::ForLevel(Save& record, std::string_view sceneName) {
    const progression::LevelRow* row = progression::ForScene(sceneName);
    return row ? &(record.*row->flag) : nullptr;
}
