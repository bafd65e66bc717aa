/*
 * Keeps an output device in place at all times, using the headless one whenever null is given, so
 * Device() can dereference without a check. The pause state is held here and outlasts a change of
 * device.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/HeadlessAudioDevice.h"

namespace mb {

AudioSystem::AudioSystem() : device_(std::make_unique<HeadlessAudioDevice>()) {}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<HeadlessAudioDevice>();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<HeadlessAudioDevice>();
    // SetPaused ignores an unchanged value, so the new device must be told of a running pause
    // here.
    if (paused_) device_->SetPaused(true);
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    device_->SetPaused(paused);
}

AudioSystem& AudioSystem::Of(Engine& engine) {
    if (auto* a = engine.Get<AudioSystem>()) return *a;
    return engine.Add<AudioSystem>();
}

} // namespace mb
