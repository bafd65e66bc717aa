#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class MusicManager;
namespace mb {
class VideoPlayer;
}

// The ending video, played once the final potion is brewed: the music stops and the banner hides
// while it plays; its end, or the skip control, brings both back and returns to the main menu.
class EndVideo : public mb::Behaviour {
public:
    mb::Ref<MusicManager> manager;

    void OnCreate() override;
    void ButtonSkip();
    void EndReached(mb::VideoPlayer* vp);

    static void Describe(mb::ClassBuilder<EndVideo>& c);
};
