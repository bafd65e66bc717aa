/*
 * Drives one voice of the audio system's current device from a component's settings and lifetime.
 * The voice number is taken on the first Play and kept until OnDestroy, so a source that never
 * plays uses none. The device is looked up on each call rather than stored, which lets it be
 * replaced while sources exist.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <algorithm>

namespace mb {

int AudioSource::Voice() {
    if (voice_ < 0) voice_ = AudioSystem::Of(engine()).NewVoice();
    return voice_;
}

void AudioSource::Play() {
    auto& audio = AudioSystem::Of(engine());
    // Stopping comes before the clip checks, so an empty or unreadable clip also silences what was
    // playing. Voice() assigns voice_ here, which the Play call below relies on.
    audio.Device().Stop(Voice());
    if (clip.empty()) return;
    std::string error;
    auto c = AudioClip::Load(engine().assets, clip, &error);
    if (!c) {
        // Only the last failing name is remembered, so a repeated Play stays quiet but a different
        // bad clip is logged.
        if (warnedFor_ != clip) {
            warnedFor_ = clip;
            LogError(object().Path() + ": AudioSource: " + error);
        }
        return;
    }
    // Sound runs in real time, as the mixer plays it: a pause (time scale 0) does not hold it.
    audio.Device().Play(voice_, *c, loop, std::clamp(volume, 0.0f, 1.0f), engine().time.unscaledTime);
}

void AudioSource::Stop() {
    if (voice_ >= 0) AudioSystem::Of(engine()).Device().Stop(voice_);
}

bool AudioSource::IsPlaying() const {
    if (voice_ < 0) return false;
    Engine& e = engine();
    return AudioSystem::Of(e).Device().IsPlaying(voice_, e.time.unscaledTime);
}

void AudioSource::SetClip(const std::string& name) {
    Stop();
    clip = name;
}

void AudioSource::SetVolume(float v) {
    // The field keeps the value as given; clamping happens on the way to the device.
    volume = v;
    if (voice_ >= 0) AudioSystem::Of(engine()).Device().SetVolume(voice_, std::clamp(v, 0.0f, 1.0f));
}

void AudioSource::OnCreate() {
    if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (voice_ >= 0) {
        // Destruction may come when no engine or audio system is left, so both are looked up
        // without creating them.
        if (auto* e = Engine::CurrentOrNull())
            if (auto* a = e->Get<AudioSystem>()) a->Device().Release(voice_);
        voice_ = -1;
    }
}

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    c.Doc("plays a sound or music clip")
        .Field("clip", &AudioSource::clip, "sound name under audio/ (.ogg or .wav), empty for none")
        .Field("loop", &AudioSource::loop, "starts again at the end (false)")
        .Field("volume", &AudioSource::volume, "0..1 (1)")
        .Field("playOnAwake", &AudioSource::playOnAwake, "starts by itself when created (true)");
}

} // namespace mb
