/*
 * Maps an ingredient's name or a level's scene name to its flag in a save record, through one
 * table shared by both lookups. The result points into the record passed in, so writing through it
 * changes that record, and it must not be used after the record is gone. Null means that nothing
 * matched.
 */
#include "game/level/IngredientFlags.h"

#include <array>
#include <string>

namespace {

struct Entry {
    const char* item;
    // A pointer to member, not to a bool, so the constant table can serve whichever record a
    // lookup is given.
    bool Save::*flag;
};

// In level order: entry i belongs to "Level" + (i + 1).
constexpr std::array<Entry, 25> kIngredients{{
    {"leaf", &Save::leaf},
    {"blue mushroom", &Save::blueMushroom},
    {"bone", &Save::bone},
    {"daisy", &Save::daisy},
    {"mistletoe", &Save::mistletoe},
    {"red mushroom", &Save::redMushroom},
    {"fish", &Save::blueFish},
    {"apple", &Save::apple},
    {"egg", &Save::egg},
    {"chestnut", &Save::chestnut},
    {"water from stream", &Save::waterFromStream},
    {"lemon", &Save::lemon},
    {"melon", &Save::melon},
    {"orange", &Save::orange},
    {"acorn", &Save::acorn},
    {"polecat extract", &Save::polecatExtract},
    {"frog concentrate", &Save::frogConcentrate},
    {"gold fish", &Save::goldFish},
    {"carrot", &Save::carrot},
    {"crystal", &Save::crystal},
    {"eye", &Save::eye},
    {"hearth", &Save::hearth},
    {"brain", &Save::brain},
    {"elf beer", &Save::elfBeer},
    {"gold mushroom", &Save::goldMushroom},
}};

} // namespace

bool* IngredientFlags::ForItem(Save& record, std::string_view item) {
    for (const Entry& e : kIngredients)
        if (item == e.item) return &(record.*e.flag);
    return nullptr;
}

bool* IngredientFlags::ForLevel(Save& record, std::string_view sceneName) {
    // The level number is the table index plus one: "Level3" matches at i = 2 and gives the flag
    // of "bone". Moving or inserting an entry therefore changes which level owns which ingredient.
    for (size_t i = 0; i < kIngredients.size(); ++i)
        if (sceneName == "Level" + std::to_string(i + 1)) return &(record.*kIngredients[i].flag);
    return nullptr;
}
