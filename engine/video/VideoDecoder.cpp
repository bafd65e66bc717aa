/*
 * Runs a worker thread that fills a short queue of pictures, which TakeFrame empties by the
 * caller's clock. The mutex guards the queue, the spare buffers, the stop flag and the error,
 * while the width limit is atomic.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/core/FileRead.h"
#include "engine/video/VideoCodecs.h"

#include <algorithm>

namespace mb {

namespace {
// Pictures decoded ahead of the clock: enough to ride out a slow frame, little memory.
constexpr size_t kQueueDepth = 2;
} // namespace

VideoDecoder::VideoDecoder(std::string path, bool loop, int maxWidth)
    : path_(std::move(path)), loop_(loop), maxWidth_(maxWidth), worker_([this] { Run(); }) {}

// The flag is set under the lock so the worker cannot miss it between its check and its wait. The
// join may last until a picture being decoded is finished.
VideoDecoder::~VideoDecoder() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

bool VideoDecoder::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

std::string VideoDecoder::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

bool VideoDecoder::TakeFrame(double time, VideoFrame& out) {
    std::lock_guard lock(mutex_);
    bool found = false;
    // A picture due within a millisecond counts as due: summed frame lengths drift by rounding.
    while (!ready_.empty() && ready_.front().time <= time + 1e-3) {
        // Late pictures are skipped but their buffers are reused: at 0.10 with 0.04 and 0.08
        // queued, 0.04 goes to the spares and 0.08 to the caller.
        if (found) spare_.push_back(std::move(out));
        out = std::move(ready_.front());
        ready_.pop_front();
        found = true;
    }
    if (found) wake_.notify_all();
    return found;
}

void VideoDecoder::Run() {
    // Takes the mutex itself, so it must be called with the lock released.
    auto fail = [this](std::string why) {
        std::lock_guard lock(mutex_);
        failed_ = true;
        error_ = path_ + ": " + why;
    };
    if (std::string why = NotARegularFile(path_); !why.empty()) {
        std::lock_guard lock(mutex_);
        failed_ = true;
        error_ = why;
        return;
    }
    std::string error;
    VideoCodecs* codecs = VideoCodecs::Get(error);
    std::unique_ptr<VideoStreamReader> reader = codecs ? codecs->Open(path_, loop_, error) : nullptr;
    if (!reader) {
        fail(error);
        return;
    }
    while (true) {
        // Waits for room in the queue; stops when asked to.
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || ready_.size() < kQueueDepth; });
        if (stop_) return;
        VideoFrame out;
        if (!spare_.empty()) {
            out = std::move(spare_.back());
            spare_.pop_back();
        }
        // Decoding runs unlocked, so TakeFrame never waits for it.
        lock.unlock();
        int rc = reader->Next(maxWidth_, out, error);
        if (rc < 0) fail(error);
        if (rc <= 0) return;
        lock.lock();
        ready_.push_back(std::move(out));
    }
}

} // namespace mb
