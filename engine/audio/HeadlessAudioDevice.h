#pragma once
#include "engine/audio/AudioDevice.h"

#include <map>

namespace mb {

// Silent: a voice plays for its clip's length of game time after Play, forever when looping.
class HeadlessAudioDevice : public AudioDevice {
public:
    void Play(int voice, const AudioClip& clip, bool loop, float volume, double now) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice, double now) const override;

private:
    struct Voice {
        double start = 0, duration = 0;
        bool loop = false;
    };
    std::map<int, Voice> voices_;
};

} // namespace mb
