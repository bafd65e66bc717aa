#include "game/flow/VideoScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/services/Ads.h"

void VideoScene::OnCreate() {
    if (mb::Object* holder = FindByName("MusicManager"))
        manager = mb::Ref<MusicManager>(holder->GetComponent<MusicManager>());
    if (manager) manager->StopMusic();
    ReportStart();
    Ads::DisableBanner();

    mb::Object* screen = Find("Canvas/Video");
    auto* player = screen ? screen->GetComponent<mb::VideoPlayer>() : nullptr;
    if (!player) {
        mb::LogError(std::string(SceneClass()) +
                     ": no video player at Canvas/Video; only the skip control leaves this scene");
        return;
    }
    mb::Ref<VideoScene> self(this);
    player->AddEndReached([self](mb::VideoPlayer& vp) {
        if (self) self->EndReached(&vp);
    });
}

void VideoScene::ButtonSkip() {
    Ads::EnableBanner();
    if (manager) manager->PlayMainMusicMusic();
    ChangeScene(*this, NextScene());
}

void VideoScene::EndReached(mb::VideoPlayer* /*vp*/) {
    ButtonSkip();
}
