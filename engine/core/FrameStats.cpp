/*
 * Measures memory and frame timing. Frame times and present marks sit in fixed-size rings where,
 * once full, next_ is both the oldest entry and the next to be overwritten. The figures are worked
 * out on request from what the rings hold, and come to 0 when there is too little data.
 */
#include "engine/core/FrameStats.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace mb {

long long ResidentBytes() {
    long long resident = 0;
#if defined(__linux__)
    long long size = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &size, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    // statm counts in pages, so 2560 resident pages of 4096 bytes become 10485760.
    resident *= sysconf(_SC_PAGESIZE);
#endif
    return resident;
}

void FrameWindow::Add(double ms) {
    if (samples_.size() < capacity_) {
        samples_.push_back(ms);
        return;
    }
    samples_[next_] = ms;
    next_ = (next_ + 1) % capacity_;
}

double FrameWindow::Percentile(double p) const {
    if (samples_.empty()) return 0;
    auto sorted = samples_;
    // Rounds to the nearest rank: with 5 samples and p = 90, 0.9 * 4 + 0.5 = 4.1 picks index 4,
    // the largest.
    size_t idx =
        static_cast<size_t>(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    idx = std::min(idx, sorted.size() - 1);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(idx), sorted.end());
    return sorted[idx];
}

void PresentRate::Frame(double seconds, bool presented) {
    if (marks_.size() < capacity_) {
        marks_.push_back({seconds, presented});
    } else {
        // The overwritten mark leaves the running count first, so presented_ matches the ring's
        // contents.
        presented_ -= marks_[next_].presented ? 1 : 0;
        marks_[next_] = {seconds, presented};
        next_ = (next_ + 1) % capacity_;
    }
    presented_ += presented ? 1 : 0;
}

double PresentRate::PerSecond() const {
    if (marks_.size() < 2) return 0;
    const Mark& first = marks_[next_];
    const Mark& last = marks_[(next_ + marks_.size() - 1) % marks_.size()];
    const double span = last.seconds - first.seconds;
    if (span <= 0) return 0;
    // The first frame's own presenting happened before the span began.
    return static_cast<double>(presented_ - (first.presented ? 1 : 0)) / span;
}

double FrameWindow::Mean() const {
    if (samples_.empty()) return 0;
    return std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size());
}

} // namespace mb
