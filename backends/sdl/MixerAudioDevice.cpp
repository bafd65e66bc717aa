/*
 * Plays clips for numbered voices through SDL_mixer, over two paths: the single music stream for
 * long clips and mixing channels for the rest. Play picks the path, and Stop, IsPlaying and
 * SetVolume look the voice up on both. Loaded clips stay cached by path until the destructor frees
 * them. A voice keeps its channel from its first use until Release hands it back.
 */
#include "backends/sdl/MixerAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

namespace mb {

namespace {
// Clips at least this long stream (music); shorter ones are decoded once and kept (effects).
constexpr double kStreamFrom = 12.0;

int MixVolume(float v) {
    // Adding a half rounds to the nearest step: with a maximum of 128, 0.3 gives 38.4 and becomes
    // 38.
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}
} // namespace

bool MixerAudioDevice::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        // Balances the successful init above, so a failed Open leaves no audio subsystem reference
        // behind.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

MixerAudioDevice::~MixerAudioDevice() {
    // Playback halts first because the mixer must not be reading chunks or music while they are
    // freed, and both must be freed before the device closes.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [path, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioDevice::Chunk(const std::string& path) {
    if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) LogError(path + ": " + Mix_GetError() + "; it plays silently");
    // A failed load is cached as null too, so a missing file is tried and logged once, not on each
    // play.
    chunks_[path] = c;
    return c;
}

void MixerAudioDevice::Play(int voice, const AudioClip& clip, bool loop, float volume, double) {
    Stop(voice);
    // A voice that already owns the stream may take it again; another voice's long clip goes to a
    // channel while it is owned.
    if (clip.duration >= kStreamFrom && (streamVoice_ < 0 || streamVoice_ == voice)) {
        auto it = music_.find(clip.path);
        if (it == music_.end()) {
            Mix_Music* m = Mix_LoadMUS(clip.path.c_str());
            if (!m) LogError(clip.path + ": " + Mix_GetError() + "; it plays silently");
            it = music_.emplace(clip.path, m).first;
        }
        if (it->second) {
            Mix_VolumeMusic(MixVolume(volume));
            // The two play calls count differently: music takes the number of plays, so 1 is once,
            // while a channel takes extra repeats, so 0 is once. In both, -1 loops without end.
            if (Mix_PlayMusic(it->second, loop ? -1 : 1) == 0) streamVoice_ = voice;
        }
        return;
    }
    Mix_Chunk* c = Chunk(clip.path);
    if (!c) return;
    int channel = ChannelOf(voice);
    // A channel keeps the volume of its previous voice, so it is set before the sound starts.
    Mix_Volume(channel, MixVolume(volume));
    Mix_PlayChannel(channel, c, loop ? -1 : 0);
}

int MixerAudioDevice::ChannelOf(int voice) {
    if (auto it = channels_.find(voice); it != channels_.end()) return it->second;
    if (freeChannels_.empty()) {
        // Grows by at least 16 and otherwise doubles: 16, 32, 64. New channels are pushed highest
        // first, so the lowest is lent first.
        int more = std::max(16, allocated_);
        Mix_AllocateChannels(allocated_ + more);
        for (int c = allocated_ + more - 1; c >= allocated_; --c)
            freeChannels_.push_back(c);
        allocated_ += more;
    }
    int channel = freeChannels_.back();
    freeChannels_.pop_back();
    channels_[voice] = channel;
    return channel;
}

void MixerAudioDevice::Release(int voice) {
    // The channel must be silent before it returns to the free list, or the next voice would
    // inherit its sound.
    Stop(voice);
    if (auto it = channels_.find(voice); it != channels_.end()) {
        freeChannels_.push_back(it->second);
        channels_.erase(it);
    }
}

void MixerAudioDevice::Stop(int voice) {
    if (streamVoice_ == voice) {
        Mix_HaltMusic();
        streamVoice_ = -1;
    }
    if (auto it = channels_.find(voice); it != channels_.end()) Mix_HaltChannel(it->second);
}

bool MixerAudioDevice::IsPlaying(int voice, double) const {
    if (streamVoice_ == voice) return Mix_PlayingMusic() != 0;
    auto it = channels_.find(voice);
    return it != channels_.end() && Mix_Playing(it->second) != 0;
}

void MixerAudioDevice::SetVolume(int voice, float volume) {
    if (streamVoice_ == voice) Mix_VolumeMusic(MixVolume(volume));
    // Not an else: a streaming voice can still hold a channel from an earlier short clip.
    if (auto it = channels_.find(voice); it != channels_.end()) Mix_Volume(it->second, MixVolume(volume));
}

void MixerAudioDevice::SetPaused(bool paused) {
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

} // namespace mb
