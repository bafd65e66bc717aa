#pragma once
#include <array>

// The 30 progress flags in the slot order of level selection: five levels, then the potion brewed
// from them (slots 5, 11, 17, 23, 29). item6, the final potion, has no slot.
class Data {
public:
    // A copy of the flags of Save::current taken now; later changes do not show in it. All false
    // when there is no current record.
    static std::array<bool, 30> getLevelList();
};
