#pragma once
#include <cstdint>
#include <deque>
#include <vector>

// Object ids of a stream mapped to indexes of what the reader keeps about them. The ids come from the
// file, so the hash is seeded per process: a file cannot be built whose ids all land in one bucket and
// turn reading into quadratic work. Entries grow in chunks, never by copying the whole table.
class NrbfIdIndex {
public:
    NrbfIdIndex();

    // False when id is already present.
    bool Insert(int32_t id, uint32_t value);
    // The value stored for id, or NotFound.
    uint32_t Find(int32_t id) const;
    void Clear();

    static constexpr uint32_t NotFound = UINT32_MAX;

private:
    struct Entry {
        int32_t id;
        uint32_t value;
        uint32_t next; // index + 1 of the next entry in the bucket, 0 at the end
    };

    std::size_t Bucket(int32_t id) const;
    void Grow();

    std::vector<uint32_t> heads; // per bucket: index + 1 of its first entry, 0 when empty
    std::deque<Entry> entries;
    uint64_t seed;
};
