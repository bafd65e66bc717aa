// Which of the software renderer's threads get a core of their own: only a full set, one thread
// per allowed core, numbered as the renderer numbers them; anything else is left to the scheduler.
#include "backends/sdl/RendererThreads.h"

#include <gtest/gtest.h>

namespace {

using mb::CorePlacement;
using mb::PlanRendererCores;
using mb::RendererThread;

struct Case {
    const char* what;
    std::vector<int> cpus;
    std::vector<RendererThread> threads;
    std::vector<CorePlacement> expected;
};

TEST(RendererThreads, PlansOneCoreEachOnlyForAFullSet) {
    const std::vector<RendererThread> two = {
        {100, "mossbrew"}, {102, "llvmpipe-1"}, {101, "llvmpipe-0"}, {103, "mossbrew-tex"}};
    const Case cases[] = {
        {"one thread per allowed core, in the renderer's order", {4, 9}, two, {{101, 4}, {102, 9}}},
        {"more cores than threads", {0, 1, 2}, two, {}},
        {"more threads than cores", {3}, two, {}},
        {"a single thread has nothing to share its core with", {0}, {{7, "llvmpipe-0"}}, {}},
        {"no renderer threads (a GPU driver)", {0, 1}, {{1, "mossbrew"}, {2, "SDLAudioP2"}}, {}},
        {"a repeated number", {0, 1}, {{5, "llvmpipe-0"}, {6, "llvmpipe-0"}}, {}},
        {"a number past the cores", {0, 1}, {{5, "llvmpipe-0"}, {6, "llvmpipe-2"}}, {}},
        {"a name that is not a number", {0, 1}, {{5, "llvmpipe-0"}, {6, "llvmpipe-x"}}, {}},
        {"a thread id that cannot be real", {0, 1}, {{5, "llvmpipe-0"}, {0, "llvmpipe-1"}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PlanRendererCores(c.cpus, c.threads);
        ASSERT_EQ(plan.size(), c.expected.size());
        for (size_t i = 0; i < plan.size(); ++i) {
            EXPECT_EQ(plan[i].tid, c.expected[i].tid);
            EXPECT_EQ(plan[i].cpu, c.expected[i].cpu);
        }
    }
}

} // namespace
