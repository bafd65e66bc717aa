#pragma once
#include <cstdint>
#include <limits>

// The record's counters are 32-bit in the save file, so a balance that would pass the largest
// value stops there: a wrapped counter would be saved as a negative balance and lose everything.
inline int32_t AddSaturated(int32_t counter, int64_t amount) {
    const int64_t sum = static_cast<int64_t>(counter) + amount;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}
