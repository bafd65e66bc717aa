#pragma once
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoFile.h"

#include <memory>
#include <optional>
#include <string>

namespace mb {

// Reads one video's pictures in order, on the decoder's worker thread.
class VideoStreamReader {
public:
    virtual ~VideoStreamReader() = default;
    // The next picture, scaled down to at most `maxWidth` (when 16 or more), into `out` (whose
    // buffer is reused). 1: a picture; 0: the end of a video that does not loop; -1: a failure,
    // with the reason in `error`.
    virtual int Next(int maxWidth, VideoFrame& out, std::string& error) = 0;
};

// What the video module offers: FFmpeg and its seventy-odd libraries live in a library of their
// own (libmossbrew-video.so), loaded when the first video is probed or played, so a game start
// that shows no video never waits for them.
class VideoCodecs {
public:
    virtual ~VideoCodecs() = default;
    virtual std::optional<VideoInfo> Probe(const std::string& path, std::string& error) = 0;
    virtual std::unique_ptr<VideoStreamReader> Open(const std::string& path, bool loop,
                                                    std::string& error) = 0;

    // The module, loaded once (from lib/mossbrew/ beside the executable's bin/ folder); nullptr
    // with the reason in `error` when it cannot be loaded.
    static VideoCodecs* Get(std::string& error);
};

} // namespace mb

// The module's one entry point.
extern "C" mb::VideoCodecs* MossbrewVideoCodecs();
