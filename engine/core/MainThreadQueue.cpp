/*
 * Gathers tasks under a mutex and runs them in posting order on whichever thread calls Drain.
 */
#include "engine/core/MainThreadQueue.h"

namespace mb {

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapping the list out lets the tasks run without the lock, so a task may itself call
        // Post.
        batch.swap(tasks_);
    }
    for (auto& t : batch)
        t();
    return batch.size();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

} // namespace mb
