#pragma once
#include "game/state/Progression.h"

#include <array>

// The progress flags in the slot order of level selection: each block's levels, then the potion
// brewed from them. The final potion has no slot.
class Data {
public:
    // A copy of the flags of Save::current taken now; later changes do not show in it. All false
    // when there is no current record.
    static std::array<bool, progression::kStepCount> getLevelList();
};
