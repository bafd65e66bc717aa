#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/video/Subtitles.h"

#include <string>

class MusicManager;
namespace mb {
class Text;
class VideoPlayer;
} // namespace mb

// What the intro and the ending video scenes share: the music stops and the banner hides while the
// video at "Canvas/Video" plays; its end, or the skip control, brings both back and opens the next
// scene. The two scenes differ only in the achievement they report and where they lead. The
// story's words are not in the pictures: the label at "Canvas/Subtitle" shows the lines of the
// clip's subtitle file in the player's language ("video/Intro_cz.srt" beside "Intro.mp4").
class VideoScene : public mb::Behaviour {
public:
    mb::Ref<MusicManager> manager;

    void OnCreate() override;
    void Update() override;
    void ButtonSkip();
    void EndReached(mb::VideoPlayer* vp);

protected:
    // The description both scenes share: what they look up, the loader and the skip control.
    // `doc` says what the scene is, `next` what its loader does at the end.
    template <class T> static void DescribeVideo(mb::ClassBuilder<T>& c, const char* doc, const char* next) {
        c.Doc(doc)
            .LooksUp("Canvas/Skip/Text", "Text", "the skip control's label")
            .LooksUp("Canvas/Subtitle", "", "the subtitle line")
            .LooksUp("Canvas/Video", "", "the screen the film plays on")
            .NeedsOne("LoadingSceneScript", next)
            .Handler("ButtonSkip", &T::ButtonSkip);
    }

    virtual void ReportStart() = 0;
    virtual const char* NextScene() const = 0;
    virtual const char* SceneClass() const = 0;

private:
    void LoadSubtitles(const std::string& clip);

    mb::Ref<mb::VideoPlayer> player_;
    mb::Ref<mb::Text> subtitle_;
    mb::Subtitles lines_;
};
