/*
 * Runs a film scene from entry to exit. Creation stops the music, hides the banner, fills the
 * labels and hooks the player's end; each frame then copies the subtitle line for the player's
 * current time into the label. The film's end and the skip control leave through the same method,
 * which brings banner and music back before it changes the scene.
 */
#include "game/flow/VideoScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/flow/TextManager.h"
#include "game/services/Ads.h"
#include "game/state/Save.h"

namespace {
std::string Language() {
    // "en" stands in while there is no save record or it holds no language, so the file names
    // built from this are always complete.
    Save* save = Save::current;
    return save && save->lang ? *save->lang : std::string("en");
}
} // namespace

void VideoScene::OnCreate() {
    if (mb::Object* holder = FindByName("MusicManager"))
        manager = mb::Ref<MusicManager>(holder->GetComponent<MusicManager>());
    if (manager) manager->StopMusic();
    ReportStart();
    Ads::DisableBanner();
    // The skip control and the subtitles speak the menu's language.
    TextManager::LoadLanguage("Menu_" + Language());
    if (mb::Object* o = Find("Canvas/Skip/Text"))
        if (auto* t = o->GetComponent<mb::Text>()) t->text = TextManager::GetText("ButtonSkip");
    if (mb::Object* o = Find("Canvas/Subtitle")) {
        subtitle_ = mb::Ref<mb::Text>(o->GetComponentInChildren<mb::Text>());
        // Emptied here because Update leaves the label alone when there is no player, and text
        // stored in the scene would then stay on show.
        if (subtitle_) subtitle_->text.clear();
    }

    mb::Object* screen = Find("Canvas/Video");
    auto* player = screen ? screen->GetComponent<mb::VideoPlayer>() : nullptr;
    if (!player) {
        mb::LogError(std::string(SceneClass()) +
                     ": no video player at Canvas/Video; only the skip control leaves this scene");
        return;
    }
    player_ = mb::Ref<mb::VideoPlayer>(player);
    // Comes after the subtitle label is looked up: without a label no file is read.
    LoadSubtitles(player->clip);
    // The callback keeps a Ref and tests it, where a bare `this` would dangle if the end were
    // reported after this behaviour is gone.
    mb::Ref<VideoScene> self(this);
    player->AddEndReached([self](mb::VideoPlayer& vp) {
        if (self) self->EndReached(&vp);
    });
}

void VideoScene::LoadSubtitles(const std::string& clip) {
    if (!subtitle_) return;
    // Cuts the extension: "Intro.mp4" becomes "Intro", which with "cz" gives "video/Intro_cz.srt".
    // A clip name without a dot is kept whole.
    std::string base = clip.substr(0, clip.rfind('.'));
    std::string lang = Language();
    std::string file = "video/" + base + "_" + lang + ".srt";
    auto text = engine().assets.ReadFile(file);
    if (!text && lang != "en") {
        // A language without its own subtitles still gets the story, in English.
        mb::LogError(std::string(SceneClass()) + ": no " + file + "; showing the English subtitles");
        file = "video/" + base + "_en.srt";
        text = engine().assets.ReadFile(file);
    }
    if (!text) {
        mb::LogError(std::string(SceneClass()) + ": no " + file + "; the video plays without subtitles");
        return;
    }
    int skipped = 0;
    lines_ = mb::Subtitles::Parse(*text, &skipped);
    if (skipped > 0)
        mb::LogError(file + ": " + std::to_string(skipped) +
                     " subtitle block(s) could not be read and are left out");
}

void VideoScene::Update() {
    if (subtitle_ && player_) {
        const std::string& line = lines_.At(player_->Time());
        // Compared first, so the label's text is assigned only when the line changes and not on
        // each frame.
        if (subtitle_->text != line) subtitle_->text = line;
    }
}

void VideoScene::ButtonSkip() {
    Ads::EnableBanner();
    if (manager) manager->PlayMainMusicMusic();
    ChangeScene(*this, NextScene());
}

void VideoScene::EndReached(mb::VideoPlayer* /*vp*/) {
    ButtonSkip();
}
