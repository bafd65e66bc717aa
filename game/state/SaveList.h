#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/state/Save.h"

// The container's growable list of records. It owns its records, so a record's address stays the same
// for the whole run (Save::current points into it). It keeps the two numbers the save file stores with
// the list, its capacity and its change counter, and grows them as the platform's list does, so that a
// file read and written back keeps them.
class SaveList {
public:
    SaveList() = default;

    // Appends record: the capacity doubles from 4 when full and the change counter counts the append.
    Save& Add(std::unique_ptr<Save> record);

    std::size_t Count() const { return records.size(); }
    bool Empty() const { return records.empty(); }
    Save& operator[](std::size_t index) { return *records[index]; }
    const Save& operator[](std::size_t index) const { return *records[index]; }

    int32_t Capacity() const { return capacity; }
    int32_t Version() const { return version; }

    // The list as a file stored it. capacity is at least the record count. textSharedWith, when
    // given, holds for each record the first record whose language text object it shared in the
    // file (its own index when none).
    void Restore(std::vector<std::unique_ptr<Save>> stored, int32_t storedCapacity, int32_t storedVersion,
                 std::vector<std::size_t> textSharedWith = {});

    // The first record whose language text object record `index` shared in the file it was read
    // from; `index` itself for a text of its own and for records added since. A writer keeps the
    // sharing, so a text that many records name is still stored once.
    std::size_t TextSharedWith(std::size_t index) const {
        return index < textSharedWith.size() ? textSharedWith[index] : index;
    }

private:
    std::vector<std::unique_ptr<Save>> records;
    std::vector<std::size_t> textSharedWith;
    int32_t capacity = 0;
    int32_t version = 0;
};
