#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <memory>
#include <string>

namespace mb {

class AudioClip;

// Plays one clip at a time on its own voice. A clip that cannot be found or read is logged once
// and plays as silence of no length, so the game carries on.
class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool playOnAwake = true;

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Stops what plays and takes another clip (empty for none).
    void SetClip(const std::string& name);
    const std::string& ClipName() const { return clip; }
    void SetVolume(float v);

    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Describe(ClassBuilder<AudioSource>& c);

private:
    int Voice();
    int voice_ = -1;
    std::string warnedFor_;
};

} // namespace mb
