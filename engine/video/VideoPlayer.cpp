/*
 * Drives a clip by its own clock: Play probes the file and starts the decoder, Update advances the
 * clock and reports the end, and TakeFrame fetches the picture due at that clock. The end depends
 * on the probed length and not on the decoder, so playback ends the same way with no pictures at
 * all.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoFile.h"

#include <cmath>

namespace mb {

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Play() {
    decoder_.reset();
    clock_ = 0;
    playing_ = false;
    endPending_ = false;
    std::string error;
    std::optional<VideoInfo> info;
    // A name with ".." could lead out of the video folder, so it is treated like a missing clip.
    if (clip.empty() || clip.find("..") != std::string::npos)
        error = "'" + clip + "' is not a video name";
    else
        info = VideoFile::Probe(engine().assets.PathOf("video/" + clip), error);
    if (!info) {
        LogError(object().Path() + ": VideoPlayer: " + error);
        length_ = 0;
        endPending_ = true; // ends on the next frame, as a clip of no length would
        return;
    }
    length_ = info->duration;
    playing_ = true;
    if (!engine().headless())
        decoder_ = std::make_unique<VideoDecoder>(engine().assets.PathOf("video/" + clip), isLooping);
}

void VideoPlayer::Stop() {
    playing_ = false;
    endPending_ = false;
    decoder_.reset();
    clock_ = 0;
}

double VideoPlayer::Time() const {
    if (length_ <= 0) return 0;
    // With a length of 10 and the clock at 25, a looping clip is at 5 and any other stays at 10.
    return isLooping ? std::fmod(clock_, length_) : std::min(clock_, length_);
}

void VideoPlayer::AddEndReached(std::function<void(VideoPlayer&)> handler) {
    if (handler) endReached_.push_back(std::move(handler));
}

const VideoFrame* VideoPlayer::TakeFrame() {
    if (!decoder_) return nullptr;
    if (!frame_) frame_ = std::make_unique<VideoFrame>();
    // The picture belongs to the player and is overwritten by a later call that finds a newer one.
    return decoder_->TakeFrame(clock_, *frame_) ? frame_.get() : nullptr;
}

void VideoPlayer::SetDisplayWidth(int pixels) {
    if (decoder_) decoder_->SetMaxWidth(pixels);
}

void VideoPlayer::OnCreate() {
    if (playOnAwake) Play();
}

// Ends playback without calling the end handlers; the clock stays where it was.
void VideoPlayer::OnDisable() {
    playing_ = false;
    decoder_.reset();
}

void VideoPlayer::Update() {
    if (endPending_) {
        endPending_ = false;
        RaiseEndReached();
        return;
    }
    if (!playing_) return;
    clock_ += engine().time.unscaledDeltaTime;
    if (decoder_ && decoder_->Failed()) {
        LogError(object().Path() + ": VideoPlayer: " + decoder_->Error());
        // Only the pictures are lost: the clock runs on, so the end is still reported on time.
        // Dropping the decoder also keeps the error from being logged each frame.
        decoder_.reset();
    }
    if (!isLooping && clock_ >= length_) {
        // Cleared before the handlers run, so one that calls Play again is not undone afterwards.
        playing_ = false;
        RaiseEndReached();
    }
}

void VideoPlayer::RaiseEndReached() {
    // A handler may add handlers or load another scene; run the ones registered now.
    auto handlers = endReached_;
    for (auto& h : handlers)
        h(*this);
}

void VideoPlayer::Describe(ClassBuilder<VideoPlayer>& c) {
    c.Doc("plays a video over its UI rectangle and reports the end of playback")
        .Field("clip", &VideoPlayer::clip, "file name under video/ with its extension")
        .Field("playOnAwake", &VideoPlayer::playOnAwake, "starts by itself when created (true)")
        .Field("isLooping", &VideoPlayer::isLooping, "starts again at the end instead of ending (false)");
}

} // namespace mb
