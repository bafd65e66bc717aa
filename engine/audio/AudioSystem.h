#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"

#include <memory>

namespace mb {

// Hands out voices to audio sources and passes their requests to the output device. Without a
// window the device is the silent headless one.
class AudioSystem : public Subsystem {
public:
    AudioSystem();
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);

    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }

    int NewVoice() { return nextVoice_++; }
    // Pauses or resumes every voice, e.g. while the window is minimised.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    static AudioSystem& Of(Engine& engine);

private:
    std::unique_ptr<AudioDevice> device_;
    int nextVoice_ = 0;
    bool paused_ = false;
};

} // namespace mb
