#pragma once
#include <string>
#include <vector>

namespace mb {

// Mesa's software renderer splits each picture between threads of its own, one a core, and
// waits for the slowest. The scheduler wakes them from one thread and often leaves two on the
// same core for several milliseconds, which doubles the time of a pass over the whole window.
// When there is exactly one such thread for each core the game may run on, each gets a core of
// its own; in any other case (a GPU driver, other thread counts) nothing is touched.
struct RendererThread {
    int tid = 0;
    std::string name; // as the thread named itself
};
struct CorePlacement {
    int tid = 0;
    int cpu = 0;
};
std::vector<CorePlacement> PlanRendererCores(const std::vector<int>& cpus,
                                             const std::vector<RendererThread>& threads);

// Reads this process's threads and allowed cores and applies the plan; returns how many
// threads were placed (0 when nothing applied).
int SpreadRendererThreads();

} // namespace mb
