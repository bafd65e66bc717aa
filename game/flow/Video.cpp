#include "game/flow/Video.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/state/Save.h"

namespace {
constexpr const char* kNextScene = "MenuPlay";
}

void Video::OnCreate() {
    if (mb::Object* holder = FindByName("MusicManager"))
        manager = mb::Ref<MusicManager>(holder->GetComponent<MusicManager>());
    if (manager) manager->StopMusic();

    // Only the very first showing, before the first Play, earns the intro achievement; the first
    // Play clears firstPlay before it opens this scene, so that path reports the replay identifier.
    bool firstPlay = Save::current && Save::current->firstPlay;
    GooglePlay::UnlockAchivment(firstPlay ? AchievementIds::ACH_INTRO_VIDEO
                                          : AchievementIds::introVideoReplay);
    Ads::DisableBanner();

    mb::Object* screen = Find("Canvas/Video");
    auto* player = screen ? screen->GetComponent<mb::VideoPlayer>() : nullptr;
    if (!player) {
        mb::LogError("Video: no video player at Canvas/Video; only the skip control leaves this scene");
        return;
    }
    mb::Ref<Video> self(this);
    player->AddEndReached([self](mb::VideoPlayer& vp) {
        if (self) self->EndReached(&vp);
    });
}

void Video::ButtonSkip() {
    auto* loader = FindObjectOfType<LoadingSceneScript>();
    if (loader) loader->LoadScene(kNextScene);
    Ads::EnableBanner();
    if (manager) manager->PlayMainMusicMusic();
    if (loader)
        StartSequence(loader->AllowLoad());
    else
        mb::LogError("Video: the scene has no LoadingSceneScript to open MenuPlay");
}

void Video::EndReached(mb::VideoPlayer* /*vp*/) {
    ButtonSkip();
}

void Video::Describe(mb::ClassBuilder<Video>& c) {
    c.Doc("the intro video scene: stops the music and hides the banner while it plays, then opens level "
          "selection")
        .Handler("ButtonSkip", &Video::ButtonSkip);
}
