#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mb {

// One decoded picture, RGBA, rows top to bottom.
struct VideoFrame {
    int width = 0, height = 0;
    double time = 0; // presentation time in seconds from the start
    std::vector<uint8_t> rgba;
};

// Decodes a video's pictures on a worker thread a few frames ahead of the player's clock, so
// the main thread only copies the picture that is due. Pictures wider than `maxWidth` are scaled
// down on the worker: a picture needs no more pixels than it is drawn with.
class VideoDecoder {
public:
    VideoDecoder(std::string path, bool loop, int maxWidth = 1280);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Moves the newest picture due at `time` (seconds, growing; wraps for a looping video) into
    // `out`; false when no newer picture is due yet.
    bool TakeFrame(double time, VideoFrame& out);
    // Pictures from now on are scaled down to at most this width (the size they are drawn at).
    void SetMaxWidth(int width) { maxWidth_ = width; }
    bool Failed() const;
    std::string Error() const;

private:
    void Run();

    std::string path_;
    bool loop_;
    std::atomic<int> maxWidth_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<VideoFrame> ready_;
    std::vector<VideoFrame> spare_;
    bool stop_ = false;
    bool failed_ = false;
    std::string error_;
    std::thread worker_;
};

} // namespace mb
