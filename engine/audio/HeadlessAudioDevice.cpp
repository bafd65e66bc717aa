/*
 * Plays nothing; it notes each voice's start and length and answers IsPlaying from the caller's
 * clock.
 */
#include "engine/audio/HeadlessAudioDevice.h"

namespace mb {

void HeadlessAudioDevice::Play(int voice, const AudioClip& clip, bool loop, float, double now) {
    voices_[voice] = {now, clip.duration, loop};
}

void HeadlessAudioDevice::Stop(int voice) {
    voices_.erase(voice);
}

bool HeadlessAudioDevice::IsPlaying(int voice, double now) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // A 2 s clip started at 10 plays until just before 12; one without length never plays, even
    // looping.
    return v.duration > 0 && (v.loop || now < v.start + v.duration);
}

} // namespace mb
