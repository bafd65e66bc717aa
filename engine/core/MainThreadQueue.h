#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace mb {

// Platform callbacks (advertising, game services, HTTP) arrive on their own threads and are posted
// here; the engine runs them on the main thread between frames, so game code needs no locks.
class MainThreadQueue {
public:
    void Post(std::function<void()> task);
    // Runs every task posted before the call; tasks posted while running wait for the next drain.
    size_t Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

} // namespace mb
