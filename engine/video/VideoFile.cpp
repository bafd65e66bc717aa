/*
 * Checks that the path is a regular file before fetching the codecs, so a bad path is reported
 * without loading the video module.
 */
#include "engine/video/VideoFile.h"

#include "engine/core/FileRead.h"
#include "engine/video/VideoCodecs.h"

namespace mb {

std::optional<VideoInfo> VideoFile::Probe(const std::string& path, std::string& error) {
    if (std::string why = NotARegularFile(path); !why.empty()) {
        error = "cannot open " + why;
        return std::nullopt;
    }
    VideoCodecs* codecs = VideoCodecs::Get(error);
    if (!codecs) return std::nullopt;
    return codecs->Probe(path, error);
}

} // namespace mb
