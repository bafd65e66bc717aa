#include "game/flow/EndVideo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"

namespace {
constexpr const char* kNextScene = "Menu";
}

void EndVideo::OnCreate() {
    if (mb::Object* holder = FindByName("MusicManager"))
        manager = mb::Ref<MusicManager>(holder->GetComponent<MusicManager>());
    if (manager) manager->StopMusic();

    GooglePlay::UnlockAchivment(AchievementIds::ACH_END_VIDEO);
    Ads::DisableBanner();

    mb::Object* screen = Find("Canvas/Video");
    auto* player = screen ? screen->GetComponent<mb::VideoPlayer>() : nullptr;
    if (!player) {
        mb::LogError("EndVideo: no video player at Canvas/Video; only the skip control leaves this scene");
        return;
    }
    mb::Ref<EndVideo> self(this);
    player->AddEndReached([self](mb::VideoPlayer& vp) {
        if (self) self->EndReached(&vp);
    });
}

void EndVideo::ButtonSkip() {
    auto* loader = FindObjectOfType<LoadingSceneScript>();
    if (loader) loader->LoadScene(kNextScene);
    Ads::EnableBanner();
    if (manager) manager->PlayMainMusicMusic();
    if (loader)
        StartSequence(loader->AllowLoad());
    else
        mb::LogError("EndVideo: the scene has no LoadingSceneScript to open Menu");
}

void EndVideo::EndReached(mb::VideoPlayer* /*vp*/) {
    ButtonSkip();
}

void EndVideo::Describe(mb::ClassBuilder<EndVideo>& c) {
    c.Doc("the ending video scene: stops the music and hides the banner while it plays, then returns to "
          "the main menu")
        .Handler("ButtonSkip", &EndVideo::ButtonSkip);
}
