/*
 * Grows the list of records one append at a time and puts back a list read from a file. The
 * capacity is a number kept for the save file, apart from the vector's own.
 */
#include "game/state/SaveList.h"

#include <limits>
#include <stdexcept>

Save& SaveList::Add(std::unique_ptr<Save> record) {
    if (records.size() == static_cast<std::size_t>(capacity)) {
        if (capacity == std::numeric_limits<int32_t>::max()) {
            throw std::length_error("the save list is full");
        }
        // From 0 the capacity goes 4, 8, 16. Doubling in 64 bits lets a stored capacity above
        // 1073741823 stop at the 32-bit maximum instead of overflowing.
        const int64_t grown = capacity == 0 ? 4 : int64_t{capacity} * 2;
        capacity = static_cast<int32_t>(std::min<int64_t>(grown, std::numeric_limits<int32_t>::max()));
    }
    records.push_back(std::move(record));
    // The platform's counter wraps around rather than failing.
    version = static_cast<int32_t>(static_cast<uint32_t>(version) + 1u);
    return *records.back();
}

void SaveList::Restore(std::vector<std::unique_ptr<Save>> stored, int32_t storedCapacity,
                       int32_t storedVersion, std::vector<std::size_t> sharedWith) {
    if (storedCapacity < 0 || stored.size() > static_cast<std::size_t>(storedCapacity)) {
        throw std::invalid_argument("a save list cannot hold more records than its capacity");
    }
    // An entry equal to its own index means an unshared text. The checks come before the first
    // assignment, so a refused list leaves this one as it was.
    for (std::size_t i = 0; i < sharedWith.size(); ++i)
        if (sharedWith[i] > i)
            throw std::invalid_argument("a record can only share an earlier record's text");
    records = std::move(stored);
    textSharedWith = std::move(sharedWith);
    capacity = storedCapacity;
    version = storedVersion;
}
