#include "engine/video/VideoFile.h"

#include "engine/core/FileRead.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace mb {

std::optional<VideoInfo> VideoFile::Probe(const std::string& path, std::string& error) {
    av_log_set_level(AV_LOG_ERROR);
    if (std::string why = NotARegularFile(path); !why.empty()) {
        error = "cannot open " + why;
        return std::nullopt;
    }
    AVFormatContext* fmt = nullptr;
    if (int rc = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr); rc < 0) {
        char msg[128];
        av_strerror(rc, msg, sizeof msg);
        error = "cannot open " + path + ": " + msg;
        return std::nullopt;
    }
    VideoInfo info;
    // Containers with an index (MP4, Matroska) know the length and picture size from their
    // headers; only the others need frames decoded to find out, which costs a scene's start.
    int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    bool known = stream >= 0 && fmt->duration != AV_NOPTS_VALUE && fmt->streams[stream]->codecpar->width > 0;
    if (!known && avformat_find_stream_info(fmt, nullptr) >= 0)
        stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        error = path + " holds no video stream";
        avformat_close_input(&fmt);
        return std::nullopt;
    }
    AVStream* st = fmt->streams[stream];
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        info.duration = static_cast<double>(st->duration) * av_q2d(st->time_base);
    else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        info.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
    info.width = st->codecpar->width;
    info.height = st->codecpar->height;
    if (st->avg_frame_rate.den) info.frameRate = av_q2d(st->avg_frame_rate);
    avformat_close_input(&fmt);
    if (info.duration <= 0) {
        error = path + " has no known duration";
        return std::nullopt;
    }
    return info;
}

} // namespace mb
