#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mb {

class VideoDecoder;
struct VideoFrame;

// Plays a video from assets/video/ (clip with its extension, "Intro.mp4") over its object's UI
// rectangle, on a clock of unscaled time so pausing the game does not hold it up. At the end of
// playback every end-reached handler runs once. Without a window nothing is decoded: the clip
// just plays for its length. A clip that cannot be opened is logged and counts as ended at once,
// so a scene waiting for its video never hangs.
class VideoPlayer : public Component {
public:
    std::string clip;
    bool playOnAwake = true;
    bool isLooping = false;

    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip, and the clip's length (0 until it has been opened).
    double Time() const;
    double Length() const { return length_; }

    void AddEndReached(std::function<void(VideoPlayer&)> handler);

    // The newest picture due since the last call, for the window's renderer; nullptr when the
    // shown picture is still current. Only a windowed engine decodes.
    const VideoFrame* TakeFrame();
    // The width in pixels the picture is drawn at, so the decoder scales it down to that.
    void SetDisplayWidth(int pixels);

    VideoPlayer();
    ~VideoPlayer() override;
    void OnCreate() override;
    void Update() override;
    void OnDisable() override;
    static void Describe(ClassBuilder<VideoPlayer>& c);

private:
    void RaiseEndReached();

    std::vector<std::function<void(VideoPlayer&)>> endReached_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::unique_ptr<VideoFrame> frame_;
    double clock_ = 0; // grows without wrapping, also over loops
    double length_ = 0;
    bool playing_ = false;
    bool endPending_ = false;
};

} // namespace mb
