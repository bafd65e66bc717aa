#pragma once
#include <cstddef>
#include <vector>

namespace mb {

// The latest samples of one per-frame figure, in ms. The window is bounded: a game left running
// for hours keeps the same few kilobytes, and a percentile sorts at most `capacity` numbers.
class FrameWindow {
public:
    explicit FrameWindow(size_t capacity = 1800) : capacity_(capacity ? capacity : 1) {}
    void Add(double ms);
    size_t Count() const { return samples_.size(); }
    // The p-th percentile (0 to 100) of the samples held; 0 with none.
    double Percentile(double p) const;
    double Mean() const;

private:
    size_t capacity_;
    size_t next_ = 0;
    std::vector<double> samples_;
};

// What a frame costs: the engine's update alone, the whole frame on the main thread (events,
// update, drawing, presenting; not the wait for the next frame), and the process's CPU time per
// frame over all its threads (the software renderer's and the sound's included), waits and all.
struct FrameStats {
    FrameWindow update;
    FrameWindow frame;
    FrameWindow processCpu;
    // Frames whose main-thread work took longer than the frame rate allows (a dropped frame).
    long long late = 0;
    // Milliseconds from the process's start (the kernel's clock, 10 ms ticks) until the window
    // was open and until the first frame was shown; 0 until then or without a window.
    double windowOpenMs = 0;
    double firstFrameMs = 0;
};

} // namespace mb
