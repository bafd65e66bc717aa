#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>

// What the local game services keep in achievements.json: the unlocked identifiers and the steps of
// each incremental achievement. A step count is a 32-bit count from 0 up: increments stop at the
// top instead of wrapping round, and a file that says more (or less) is held to that range.
struct AchievementStore {
    std::set<std::string> unlocked;
    std::map<std::string, int> steps;

    // Adds `steps` to the count of `id`, saturating at both ends.
    void Increment(const std::string& id, int steps);

    // Replaces store with what `text` holds. False, with `why`, when it is not an achievements file;
    // store is then empty. Entries of the wrong kind (an identifier that is not a text, a count that
    // is not a number) are passed over.
    static bool Parse(std::string_view text, AchievementStore& store, std::string& why);
    // The file's text.
    std::string Dump() const;
};
