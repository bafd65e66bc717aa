// The video module: FFmpeg behind VideoCodecs, built as libmossbrew-video.so and loaded on the
// first video.
#include "engine/core/FileRead.h"
#include "engine/video/VideoCodecs.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

// Decodes one video stream into RGBA pictures. Open must succeed before Next is called; each Next
// then pulls one picture from the decoder, feeding it packets only when it asks for more, and
// Convert scales and timestamps the result.
class FfmpegReader : public mb::VideoStreamReader {
public:
    FfmpegReader(bool loop) : loop_(loop) {}
    // Each of these calls accepts null, so a reader whose Open stopped halfway is released the
    // same way as a complete one.
    ~FfmpegReader() override {
        sws_freeContext(sws_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&codec_);
        avformat_close_input(&fmt_);
    }

    bool Open(const std::string& path, std::string& error) {
        if (avformat_open_input(&fmt_, path.c_str(), nullptr, nullptr) < 0) {
            error = "cannot open";
            return false;
        }
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        if (avformat_find_stream_info(fmt_, nullptr) < 0) {
            error = "no stream information";
            return false;
        }
        const AVCodec* decoder = nullptr;
        // The two -1 arguments leave the choice of stream to FFmpeg, which also fills in the
        // matching decoder.
        stream_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream_ < 0 || !decoder) {
            error = "no video stream with a decoder";
            return false;
        }
        // A picture this large would take gigabytes per frame before anything is shown.
        if (const AVCodecParameters* par = fmt_->streams[stream_]->codecpar;
            par->width > mb::kMaxPictureSide || par->height > mb::kMaxPictureSide) {
            error = "pictures of " + std::to_string(par->width) + " x " + std::to_string(par->height) +
                    " are larger than " + std::to_string(mb::kMaxPictureSide) + " on a side";
            return false;
        }
        codec_ = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec_, fmt_->streams[stream_]->codecpar);
        // One decoding thread: frame threads would each hold their own pictures, and a cut scene
        // at screen size decodes faster than it plays on one core.
        codec_->thread_count = 1;
        if (avcodec_open2(codec_, decoder, nullptr) < 0) {
            error = "cannot open the decoder";
            return false;
        }
        AVStream* st = fmt_->streams[stream_];
        timeBase_ = av_q2d(st->time_base);
        // Start of the stream in seconds, subtracted from each timestamp so that playback counts
        // from 0. A start_time of 9000 with a time base of 1/90000 gives 0.1.
        start_ = st->start_time != AV_NOPTS_VALUE ? static_cast<double>(st->start_time) * timeBase_ : 0;
        // Seconds per picture, 0.04 at 25 frames per second. It fills in missing timestamps and
        // spaces the laps of a loop; an unknown rate falls back to 30 per second.
        frameStep_ = st->avg_frame_rate.num ? 1.0 / av_q2d(st->avg_frame_rate) : 1.0 / 30;
        return true;
    }

    // Returns 1 with a picture in out, 0 at the end of a video that doesn't loop, and -1 with
    // error set on failure.
    int Next(int maxWidth, mb::VideoFrame& out, std::string& error) override {
        while (true) {
            // The decoder is asked before it is fed, because one packet can yield no picture or
            // several, and those it still holds must come out first.
            int rc = avcodec_receive_frame(codec_, frame_);
            if (rc == 0) {
                bool ok = Convert(maxWidth, out);
                av_frame_unref(frame_);
                if (!ok) error = "cannot convert the picture";
                return ok ? 1 : -1;
            }
            if (rc == AVERROR_EOF) {
                if (!loop_) return 0;
                // Next lap: frame times continue after the last one.
                AVStream* st = fmt_->streams[stream_];
                // Ten pictures at 25 per second end at 0.36, so the offset grows by 0.36 + 0.04
                // and the next lap starts at 0.40. The offset must be raised before lastTime_ is
                // cleared.
                lapOffset_ += lastTime_ + frameStep_;
                lastTime_ = 0;
                av_seek_frame(fmt_, stream_, st->start_time != AV_NOPTS_VALUE ? st->start_time : 0,
                              AVSEEK_FLAG_BACKWARD);
                // A decoder that has reported its end accepts no more packets until it is flushed.
                // The flush also drops reference pictures from the previous lap.
                avcodec_flush_buffers(codec_);
                draining_ = false;
                continue;
            }
            if (rc != AVERROR(EAGAIN)) {
                error = "decoding failed";
                return -1;
            }
            if (draining_) return 0; // a decoder that asks for more after the end: nothing left
            if (av_read_frame(fmt_, packet_) < 0) {
                draining_ = true;
                // A null packet starts draining: the decoder hands out the pictures it was holding
                // back, then reports AVERROR_EOF, which leads to the branch above.
                avcodec_send_packet(codec_, nullptr);
            } else {
                if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
                // Packets of other streams, such as sound, are dropped here. Every packet read
                // holds a reference that must be released before the next read.
                av_packet_unref(packet_);
            }
        }
    }

private:
    bool Convert(int limit, mb::VideoFrame& out) {
        int outW = frame_->width, outH = frame_->height;
        // Pictures are only ever shrunk, and a limit below 16 means no limit. With a limit of
        // 1280, 1920 x 1080 becomes 1280 x 720, since 1080 * 1280 / 1920 = 720. The height stays
        // at 2 or more.
        if (limit >= 16 && outW > limit) {
            outH = std::max(2, outH * limit / outW);
            outW = limit;
        }
        // Reuses the scaler while sizes and format stay the same and replaces it when they change,
        // so a stream may switch size midway.
        sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height,
                                    static_cast<AVPixelFormat>(frame_->format), outW, outH, AV_PIX_FMT_RGBA,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!sws_) return false;
        out.width = outW;
        out.height = outH;
        out.rgba.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
        uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        // Rows are packed without padding, matching the buffer size of width * height * 4.
        int dstStride[4] = {outW * 4, 0, 0, 0};
        sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, dstStride);
        int64_t pts = frame_->best_effort_timestamp;
        double t =
            pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * timeBase_ - start_ : lastTime_ + frameStep_;
        // Kept relative to the current lap, without lapOffset_; Next adds it to the offset when
        // the lap ends, so including the offset here would count it twice.
        lastTime_ = t;
        out.time = lapOffset_ + t;
        return true;
    }

    bool loop_;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwsContext* sws_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    // All in seconds except timeBase_, which is the number of seconds per timestamp unit.
    double timeBase_ = 0, start_ = 0, frameStep_ = 1.0 / 30, lapOffset_ = 0, lastTime_ = 0;
    // Set once the file has no more packets, and cleared when a new lap begins.
    bool draining_ = false;
};

class FfmpegCodecs : public mb::VideoCodecs {
public:
    // The log level is global to FFmpeg, so it covers the readers as well.
    FfmpegCodecs() { av_log_set_level(AV_LOG_ERROR); }

    std::optional<mb::VideoInfo> Probe(const std::string& path, std::string& error) override {
        AVFormatContext* fmt = nullptr;
        if (int rc = avformat_open_input(&fmt, path.c_str(), nullptr, nullptr); rc < 0) {
            char msg[128];
            av_strerror(rc, msg, sizeof msg);
            error = "cannot open " + path + ": " + msg;
            return std::nullopt;
        }
        mb::VideoInfo info;
        // Containers with an index (MP4, Matroska) know the length and picture size from their
        // headers; only the others need frames decoded to find out, which costs a scene's start.
        int stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        bool known =
            stream >= 0 && fmt->duration != AV_NOPTS_VALUE && fmt->streams[stream]->codecpar->width > 0;
        // The stream is chosen again because reading packets can reveal streams or details the
        // header lacked.
        if (!known && avformat_find_stream_info(fmt, nullptr) >= 0)
            stream = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0) {
            error = path + " holds no video stream";
            avformat_close_input(&fmt);
            return std::nullopt;
        }
        AVStream* st = fmt->streams[stream];
        // The stream's own length comes first, counted in its time base. The container's length is
        // in microseconds: 12500000 gives 12.5 seconds.
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            info.duration = static_cast<double>(st->duration) * av_q2d(st->time_base);
        else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
            info.duration = static_cast<double>(fmt->duration) / AV_TIME_BASE;
        info.width = st->codecpar->width;
        info.height = st->codecpar->height;
        // A zero denominator would make av_q2d divide by zero, so frameRate then keeps its
        // default.
        if (st->avg_frame_rate.den) info.frameRate = av_q2d(st->avg_frame_rate);
        avformat_close_input(&fmt);
        // The context is already closed here; info holds plain numbers copied out of it.
        if (info.duration <= 0) {
            error = path + " has no known duration";
            return std::nullopt;
        }
        return info;
    }

    std::unique_ptr<mb::VideoStreamReader> Open(const std::string& path, bool loop,
                                                std::string& error) override {
        auto reader = std::make_unique<FfmpegReader>(loop);
        if (!reader->Open(path, error)) return nullptr;
        return reader;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) mb::VideoCodecs* MossbrewVideoCodecs() {
    static FfmpegCodecs codecs;
    return &codecs;
}
