#pragma once
#include "engine/audio/AudioDevice.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace mb {

// Real sound through SDL_mixer: every voice (audio source) has a mixing channel of its own, so
// music and effects play together. Long clips (music) stream from disk instead of being
// decoded into memory; one stream plays at a time, further long clips fall back to channels.
class MixerAudioDevice : public AudioDevice {
public:
    // Opens the sound card; false with the reason when there is none.
    static bool Open(std::string& error);
    ~MixerAudioDevice() override;

    void Play(int voice, const AudioClip& clip, bool loop, float volume, double now) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice, double now) const override;
    void SetVolume(int voice, float volume) override;
    void SetPaused(bool paused) override;
    void Release(int voice) override;

private:
    Mix_Chunk* Chunk(const std::string& path);
    // The voice's mixing channel, taken from the free ones (or newly allocated) on first use.
    int ChannelOf(int voice);
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    // Voice numbers only grow over a run (every new source takes one), so channels are lent to
    // voices and given back when a source goes, keeping the mixer's channel count to the sources
    // alive at once.
    std::map<int, int> channels_; // voice -> channel
    std::vector<int> freeChannels_;
    int streamVoice_ = -1;
    int allocated_ = 0;
};

} // namespace mb
