#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

class MusicManager;
namespace mb {
class VideoPlayer;
}

// What the intro and the ending video scenes share: the music stops and the banner hides while the
// video at "Canvas/Video" plays; its end, or the skip control, brings both back and opens the next
// scene. The two scenes differ only in the achievement they report and where they lead.
class VideoScene : public mb::Behaviour {
public:
    mb::Ref<MusicManager> manager;

    void OnCreate() override;
    void ButtonSkip();
    void EndReached(mb::VideoPlayer* vp);

protected:
    virtual void ReportStart() = 0;
    virtual const char* NextScene() const = 0;
    virtual const char* SceneClass() const = 0;
};
