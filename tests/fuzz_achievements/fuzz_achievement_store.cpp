// libFuzzer target for the achievements file's reader. Besides the sanitizers' own checks (a step
// count that overflows is undefined behaviour, which UBSan reports) it fails when a count read is
// outside 0 .. the largest 32-bit count, when a step on a count leaves that range or goes down,
// or when a store written out and read again is not the same store.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "game/services/AchievementStore.h"

namespace {
[[noreturn]] void Fail(const char* what, const std::string& id) {
    std::fprintf(stderr, "%s: \"%s\"\n", what, id.c_str());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AchievementStore store;
    std::string why;
    if (!AchievementStore::Parse(text, store, why)) {
        if (!store.unlocked.empty() || !store.steps.empty()) Fail("a refused file left entries", why);
        return 0;
    }
    for (const auto& [id, steps] : store.steps)
        if (steps < 0) Fail("a count below 0", id);

    AchievementStore again;
    if (!AchievementStore::Parse(store.Dump(), again, why)) Fail("a written store does not read", why);
    if (again.unlocked != store.unlocked || again.steps != store.steps)
        Fail("written and read, it changed", "");

    for (const auto& [id, steps] : store.steps) {
        AchievementStore stepped = store;
        stepped.Increment(id, std::numeric_limits<int>::max());
        if (stepped.steps[id] < steps) Fail("a step made a count go down", id);
        if (stepped.steps[id] != std::numeric_limits<int>::max()) Fail("a count did not stop at the top", id);
    }
    return 0;
}
