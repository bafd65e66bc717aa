#pragma once
#include <cstddef>
#include <vector>

namespace mb {

// The process's resident memory in bytes now; 0 where the system does not tell.
long long ResidentBytes();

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

// How many of the latest frames were shown on screen, per second of the time they took: a menu
// that did not change presents nothing new, a level every frame it can.
class PresentRate {
public:
    explicit PresentRate(size_t capacity = 1800) : capacity_(capacity > 1 ? capacity : 2) {}
    // A frame ended at `seconds` (any steady clock), presented or not.
    void Frame(double seconds, bool presented);
    // Forgets the frames held: a new scene is counted on its own.
    void Restart() {
        marks_.clear();
        next_ = 0;
        presented_ = 0;
    }
    // Frames presented after the first frame held, per second from it to the last; 0 with fewer
    // than two frames.
    double PerSecond() const;

private:
    struct Mark {
        double seconds;
        bool presented;
    };
    size_t capacity_;
    size_t next_ = 0; // the oldest once full
    std::vector<Mark> marks_;
    long long presented_ = 0; // among marks_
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
    // Of those, the ones of the scene showing now after its first second (its loading, its
    // pictures and programs made): what a player of that scene sees stutter.
    long long lateSettled = 0;
    PresentRate presents;
    // Milliseconds from the process's start (the kernel's clock, 10 ms ticks) until the window
    // was open and until the first frame was shown; 0 until then or without a window.
    double windowOpenMs = 0;
    double firstFrameMs = 0;
};

} // namespace mb
