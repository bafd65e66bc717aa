#include "engine/video/VideoDecoder.h"

#include "engine/core/FileRead.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace mb {

namespace {
// Pictures decoded ahead of the clock: enough to ride out a slow frame, little memory.
constexpr size_t kQueueDepth = 2;
} // namespace

VideoDecoder::VideoDecoder(std::string path, bool loop, int maxWidth)
    : path_(std::move(path)), loop_(loop), maxWidth_(maxWidth), worker_([this] { Run(); }) {}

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
        if (found) spare_.push_back(std::move(out));
        out = std::move(ready_.front());
        ready_.pop_front();
        found = true;
    }
    if (found) wake_.notify_all();
    return found;
}

void VideoDecoder::Run() {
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
    AVFormatContext* fmt = nullptr;
    if (avformat_open_input(&fmt, path_.c_str(), nullptr, nullptr) < 0) {
        fail("cannot open");
        return;
    }
    AVCodecContext* codec = nullptr;
    SwsContext* sws = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int streamIndex = -1;
    const AVCodec* decoder = nullptr;
    do {
        if (avformat_find_stream_info(fmt, nullptr) < 0) {
            fail("no stream information");
            break;
        }
        streamIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (streamIndex < 0 || !decoder) {
            fail("no video stream with a decoder");
            break;
        }
        // A picture this large would take gigabytes per frame before anything is shown.
        if (const AVCodecParameters* par = fmt->streams[streamIndex]->codecpar;
            par->width > kMaxPictureSide || par->height > kMaxPictureSide) {
            fail("pictures of " + std::to_string(par->width) + " x " + std::to_string(par->height) +
                 " are larger than " + std::to_string(kMaxPictureSide) + " on a side");
            break;
        }
        codec = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(codec, fmt->streams[streamIndex]->codecpar);
        // One decoding thread: frame threads would each hold their own pictures, and a cut scene
        // at screen size decodes faster than it plays on one core.
        codec->thread_count = 1;
        if (avcodec_open2(codec, decoder, nullptr) < 0) {
            fail("cannot open the decoder");
            break;
        }
        AVStream* st = fmt->streams[streamIndex];
        double timeBase = av_q2d(st->time_base);
        double start = st->start_time != AV_NOPTS_VALUE ? static_cast<double>(st->start_time) * timeBase : 0;
        double frameStep = st->avg_frame_rate.num ? 1.0 / av_q2d(st->avg_frame_rate) : 1.0 / 30;
        double lapOffset = 0, lastTime = 0;
        bool draining = false;

        auto deliver = [&]() -> bool {
            // Waits for room in the queue; false when asked to stop.
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || ready_.size() < kQueueDepth; });
            if (stop_) return false;
            VideoFrame out;
            if (!spare_.empty()) {
                out = std::move(spare_.back());
                spare_.pop_back();
            }
            lock.unlock();
            int outW = frame->width, outH = frame->height, limit = maxWidth_;
            if (limit >= 16 && outW > limit) {
                outH = std::max(2, outH * limit / outW);
                outW = limit;
            }
            sws = sws_getCachedContext(sws, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), outW, outH, AV_PIX_FMT_RGBA,
                                       SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!sws) return false;
            out.width = outW;
            out.height = outH;
            out.rgba.resize(static_cast<size_t>(outW) * static_cast<size_t>(outH) * 4);
            uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
            int dstStride[4] = {outW * 4, 0, 0, 0};
            sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            int64_t pts = frame->best_effort_timestamp;
            double t =
                pts != AV_NOPTS_VALUE ? static_cast<double>(pts) * timeBase - start : lastTime + frameStep;
            lastTime = t;
            out.time = lapOffset + t;
            lock.lock();
            ready_.push_back(std::move(out));
            return true;
        };

        bool running = true;
        while (running) {
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
            }
            if (!draining) {
                int rc = av_read_frame(fmt, packet);
                if (rc < 0) {
                    draining = true;
                    avcodec_send_packet(codec, nullptr);
                } else {
                    if (packet->stream_index == streamIndex) avcodec_send_packet(codec, packet);
                    av_packet_unref(packet);
                }
            }
            while (true) {
                int rc = avcodec_receive_frame(codec, frame);
                if (rc == AVERROR(EAGAIN)) break;
                if (rc == AVERROR_EOF) {
                    if (!loop_) {
                        running = false;
                        break;
                    }
                    // Next lap: frame times continue after the last one.
                    lapOffset += lastTime + frameStep;
                    lastTime = 0;
                    av_seek_frame(fmt, streamIndex, st->start_time != AV_NOPTS_VALUE ? st->start_time : 0,
                                  AVSEEK_FLAG_BACKWARD);
                    avcodec_flush_buffers(codec);
                    draining = false;
                    break;
                }
                if (rc < 0) {
                    fail("decoding failed");
                    running = false;
                    break;
                }
                bool ok = deliver();
                av_frame_unref(frame);
                if (!ok) {
                    running = false;
                    break;
                }
            }
        }
    } while (false);
    sws_freeContext(sws);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&fmt);
}

} // namespace mb
