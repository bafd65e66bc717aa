#pragma once
#include "engine/audio/AudioClip.h"

namespace mb {

// Where sounds go: the sound card (SDL_mixer on the desktop) or nowhere (headless). Each audio
// source owns one voice; a voice plays one clip at a time. `now` is the game clock in seconds.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(int voice, const AudioClip& clip, bool loop, float volume, double now) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice, double now) const = 0;
    virtual void SetVolume(int /*voice*/, float /*volume*/) {}
    // Everything stops making sound while paused (window minimised, app in the background) and
    // carries on where it was when resumed.
    virtual void SetPaused(bool /*paused*/) {}
    virtual void Release(int voice) { Stop(voice); }
};

} // namespace mb
