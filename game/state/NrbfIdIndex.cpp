/*
 * A hash table with chained entries, in which links are entry indexes plus one and 0 ends a chain.
 * Insert appends an entry and puts it at the head of its bucket, Find follows the chain, and Grow
 * relinks the entries without moving them.
 */
#include "game/state/NrbfIdIndex.h"

#include <chrono>
#include <random>

namespace {
uint64_t ProcessSeed() {
    static const uint64_t seed = [] {
        uint64_t s = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        try {
            std::random_device device;
            s ^= (uint64_t{device()} << 32) | device();
        } catch (...) {
            // The clock alone still keeps the seed unknown to whoever wrote the file.
        }
        // An odd multiplier loses no bits in 64-bit multiplication.
        return s | 1;
    }();
    return seed;
}
} // namespace

NrbfIdIndex::NrbfIdIndex() : heads(16, 0), seed(ProcessSeed()) {}

std::size_t NrbfIdIndex::Bucket(int32_t id) const {
    uint64_t h = (static_cast<uint64_t>(static_cast<uint32_t>(id)) ^ (seed >> 17)) * seed;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    // The mask needs a power of two, which 16 and doubling keep.
    return static_cast<std::size_t>(h & (heads.size() - 1));
}

void NrbfIdIndex::Grow() {
    heads.assign(heads.size() * 2, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        uint32_t& head = heads[Bucket(entries[i].id)];
        entries[i].next = head;
        head = static_cast<uint32_t>(i + 1);
    }
}

bool NrbfIdIndex::Insert(int32_t id, uint32_t value) {
    if (Find(id) != NotFound) return false;
    // Must precede taking head, since growing changes both the buckets and their storage. The 17th
    // entry grows 16 buckets to 32.
    if (entries.size() >= heads.size()) Grow();
    uint32_t& head = heads[Bucket(id)];
    entries.push_back({id, value, head});
    head = static_cast<uint32_t>(entries.size());
    return true;
}

uint32_t NrbfIdIndex::Find(int32_t id) const {
    for (uint32_t i = heads[Bucket(id)]; i != 0; i = entries[i - 1].next) {
        if (entries[i - 1].id == id) return entries[i - 1].value;
    }
    return NotFound;
}

void NrbfIdIndex::Clear() {
    // Swapping releases the memory.
    std::deque<Entry>().swap(entries);
    std::vector<uint32_t>(16, 0).swap(heads);
}
