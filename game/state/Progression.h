#pragma once
// The order of the game: its levels in play order, grouped in blocks of a level-selection page,
// each block followed by the potion brewed from its ingredients, and the final potion brewed from
// those. Everything comes from the generated table (written from assets/levels/levels.json), so
// no other list of levels or potions is kept in the game.
#include "game/state/ProgressionTable.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace progression {

using progression_table::LevelRow;

inline constexpr const auto& kLevels = progression_table::kLevels;
inline constexpr const auto& kBlockPotions = progression_table::kBlockPotions;
inline constexpr int kLevelCount = static_cast<int>(std::size(kLevels));
inline constexpr int kBlockCount = static_cast<int>(std::size(kBlockPotions));
// Brewed from the block potions, so it belongs to no block and has no slot.
inline constexpr bool Save::*kFinalPotion = &Save::item6;

// One slot in level selection's order: a block's levels, then its potion.
struct Step {
    bool Save::*flag;
    int level; // index into kLevels; -1 for a block's potion
    int block; // 1 for the first
};
inline constexpr int kStepCount = kLevelCount + kBlockCount;

constexpr std::array<Step, kStepCount> MakeSteps() {
    std::array<Step, kStepCount> steps{};
    int n = 0;
    for (int i = 0; i < kLevelCount; ++i) {
        steps[n++] = {kLevels[i].flag, i, kLevels[i].block};
        if (i + 1 == kLevelCount || kLevels[i + 1].block != kLevels[i].block)
            steps[n++] = {kBlockPotions[kLevels[i].block - 1], -1, kLevels[i].block};
    }
    return steps;
}
inline constexpr std::array<Step, kStepCount> kSteps = MakeSteps();

// The slot of a block's potion in kSteps.
constexpr int PotionStep(int block) {
    for (int n = 0; n < kStepCount; ++n)
        if (kSteps[n].level < 0 && kSteps[n].block == block) return n;
    return -1;
}

// The index into kLevels of a block's k-th level (from 0), or -1.
constexpr int LevelOfBlock(int block, int k) {
    for (int i = 0; i < kLevelCount; ++i)
        if (kLevels[i].block == block)
            return i + k < kLevelCount && kLevels[i + k].block == block ? i + k : -1;
    return -1;
}

// The row of a level scene, or nullptr for any other scene.
constexpr const LevelRow* ForScene(std::string_view scene) {
    for (const LevelRow& row : kLevels)
        if (scene == row.scene) return &row;
    return nullptr;
}

// The row whose ingredient has exactly this name, or nullptr.
constexpr const LevelRow* ForItem(std::string_view item) {
    for (const LevelRow& row : kLevels)
        if (item == row.item) return &row;
    return nullptr;
}

// A level's number in play order, from 1; 0 for a scene that is no level.
constexpr int LevelNumber(std::string_view scene) {
    const LevelRow* row = ForScene(scene);
    return row ? static_cast<int>(row - kLevels) + 1 : 0;
}

} // namespace progression
