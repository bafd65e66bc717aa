#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class MusicManager;
namespace mb {
class VideoPlayer;
}

// The intro video scene: the music stops and the banner hides while the story plays; the end of
// the video, or the skip control, brings both back and opens level selection.
class Video : public mb::Behaviour {
public:
    mb::Ref<MusicManager> manager;

    void OnCreate() override;
    void ButtonSkip();
    void EndReached(mb::VideoPlayer* vp);

    static void Describe(mb::ClassBuilder<Video>& c);
};
