/*
 * Moves the unlocked identifiers and step counts between memory and JSON text, with Parse reading
 * the layout that Dump writes; Increment and Parse both hold counts to the range of a non-negative
 * int.
 */
#include "game/services/AchievementStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {
constexpr int64_t kMostSteps = std::numeric_limits<int>::max();
} // namespace

void AchievementStore::Increment(const std::string& id, int more) {
    int& count = steps[id];
    // The sum is taken in 64 bits because int overflow is undefined: 2147483647 + 1 becomes
    // 2147483648, then is clamped back to 2147483647.
    count = static_cast<int>(std::clamp<int64_t>(int64_t{count} + more, 0, kMostSteps));
}

bool AchievementStore::Parse(std::string_view text, AchievementStore& store, std::string& why) {
    store = {};
    // With exceptions off, malformed text yields a discarded value, which is no object and so
    // fails below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    bool ok = doc.is_object();
    // A missing key is accepted, so "{}" gives an empty store and true.
    if (ok && doc.contains("unlocked")) {
        ok = doc["unlocked"].is_array();
        if (ok)
            for (auto& id : doc["unlocked"])
                if (id.is_string()) store.unlocked.insert(id.get<std::string>());
    }
    if (ok && doc.contains("steps")) {
        ok = doc["steps"].is_object();
        if (ok)
            for (auto& [id, n] : doc["steps"].items()) {
                // Read as the widest number the file can say, then held to what a count can be.
                if (n.is_number_unsigned())
                    store.steps[id] = static_cast<int>(std::min<uint64_t>(n.get<uint64_t>(), kMostSteps));
                else if (n.is_number_integer())
                    store.steps[id] = static_cast<int>(std::clamp<int64_t>(n.get<int64_t>(), 0, kMostSteps));
                else if (n.is_number_float()) // a whole number too long for 64 bits comes as one
                    store.steps[id] = static_cast<int>(
                        std::clamp<double>(n.get<double>(), 0, static_cast<double>(kMostSteps)));
            }
    }
    // A bad "steps" may follow identifiers already inserted, so the partial result is dropped.
    if (!ok) {
        store = {};
        why = "not an achievements file";
    }
    return ok;
}

std::string AchievementStore::Dump() const {
    nlohmann::json doc;
    // Without these empty containers an empty store would dump as "null", which Parse refuses.
    doc["unlocked"] = nlohmann::json::array();
    for (auto& id : unlocked)
        doc["unlocked"].push_back(id);
    doc["steps"] = nlohmann::json::object();
    for (auto& [id, n] : steps)
        doc["steps"][id] = n;
    return doc.dump(2) + "\n";
}
