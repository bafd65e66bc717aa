/*
 * Keeps the latest timings in a fixed-size ring and works out percentiles and the mean from them.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <numeric>

namespace mb {

void FrameWindow::Add(double ms) {
    if (samples_.size() < capacity_) {
        samples_.push_back(ms);
        return;
    }
    // Once full, next_ marks the oldest sample.
    samples_[next_] = ms;
    next_ = (next_ + 1) % capacity_;
}

double FrameWindow::Percentile(double p) const {
    if (samples_.empty()) return 0;
    auto sorted = samples_;
    // Rounds to the nearest rank: for 5 samples, p = 50 gives 2.5, cut to index 2, the median.
    size_t idx =
        static_cast<size_t>(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    idx = std::min(idx, sorted.size() - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(idx), sorted.end());
    return sorted[idx];
}

double FrameWindow::Mean() const {
    if (samples_.empty()) return 0;
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

} // namespace mb
