#pragma once
#include <optional>
#include <string>

namespace mb {

// Facts about a video file read by its container alone (no decoding).
struct VideoInfo {
    double duration = 0; // seconds
    int width = 0, height = 0;
    double frameRate = 0;
};

class VideoFile {
public:
    // nullopt with the reason in `error` when the file is missing or holds no video stream.
    static std::optional<VideoInfo> Probe(const std::string& path, std::string& error);
};

} // namespace mb
