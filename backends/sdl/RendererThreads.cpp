/*
 * Pins software renderer threads to cores, one each. SpreadRendererThreads gathers the allowed
 * cores and the process's thread names from Linux, PlanRendererCores pairs them without touching
 * the system, and the pairs are then applied one by one. An empty plan changes nothing, and so
 * does a build for another platform.
 */
#include "backends/sdl/RendererThreads.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#if defined(__linux__)
#include <dirent.h>
#include <sched.h>
#endif

namespace mb {

namespace {
constexpr const char* kPrefix = "llvmpipe-";
} // namespace

std::vector<CorePlacement> PlanRendererCores(const std::vector<int>& cpus,
                                             const std::vector<RendererThread>& threads) {
    // Each thread's number is in its name; threads whose number is missing, repeated or past the
    // cores leave the plan empty rather than half applied.
    const size_t prefix = std::char_traits<char>::length(kPrefix);
    // Indexed by the number in the thread's name; 0 marks a free slot, which works because
    // accepted thread ids are positive.
    std::vector<int> slot(cpus.size(), 0);
    size_t found = 0;
    for (const RendererThread& t : threads) {
        if (t.name.compare(0, prefix, kPrefix) != 0) continue;
        const std::string digits = t.name.substr(prefix);
        // At most three digits keeps atoi well within int range.
        if (digits.empty() || digits.size() > 3 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        const size_t index = static_cast<size_t>(std::atoi(digits.c_str()));
        if (index >= slot.size() || slot[index] != 0 || t.tid <= 0) return {};
        slot[index] = t.tid;
        ++found;
    }
    // Slots are filled at most once, so a count equal to the cores means no slot is empty. A lone
    // thread has nothing to be spread from.
    if (found < 2 || found != cpus.size()) return {};
    std::vector<CorePlacement> plan;
    for (size_t i = 0; i < slot.size(); ++i)
        plan.push_back({slot[i], cpus[i]});
    return plan;
}

int SpreadRendererThreads() {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    std::vector<RendererThread> threads;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* e = readdir(dir)) {
            const int tid = std::atoi(e->d_name);
            // Skips "." and "..", which atoi turns into 0.
            if (tid <= 0) continue;
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            // A thread can exit while the directory is being read; its name then fails to read and
            // it is left out.
            if (std::getline(comm, name)) threads.push_back({tid, name});
        }
        closedir(dir);
    }
    int placed = 0;
    for (const CorePlacement& p : PlanRendererCores(cpus, threads)) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(p.cpu, &one);
        // A refused placement is not counted, and those already made stay.
        if (sched_setaffinity(p.tid, sizeof one, &one) == 0) ++placed;
    }
    return placed;
#else
    return 0;
#endif
}

} // namespace mb
