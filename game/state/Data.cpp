/*
 * Fills one flag per entry of progression::kSteps, in that order, through the entry's pointer to a
 * Save member.
 */
#include "game/state/Data.h"

#include "game/state/Save.h"

std::array<bool, progression::kStepCount> Data::getLevelList() {
    std::array<bool, progression::kStepCount> list{};
    if (const Save* s = Save::current)
        for (int n = 0; n < progression::kStepCount; ++n)
            list[n] = s->*progression::kSteps[n].flag;
    return list;
}
