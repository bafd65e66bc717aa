#pragma once
#include <cstdint>
#include <random>

namespace mb {

// The game's random numbers; --seed makes a run repeatable.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
    }

private:
    std::mt19937_64 gen_;
};

} // namespace mb
