/*
 * Starts music and effects on one shared list of sources. Each play request ends in PlayMusic,
 * which uses source 0 and leaves a running piece alone, or in PlaySound, which looks through the
 * rest for an idle one. Both test the save record first, so nothing new starts while there is no
 * current record. Changing the music therefore takes two calls in order: StopMusic, then a play
 * method.
 */
#include "game/flow/MusicManager.h"

#include "engine/core/SceneFile.h"
#include "game/state/Save.h"

void MusicManager::PlayMusic(const std::string& clip) {
    // The setting only blocks a start. A piece that is already running when music is switched off
    // is not stopped here; that takes StopMusic.
    if (!Save::current || !Save::current->music) return;
    // The list is tested for empty before it is indexed, and the reference itself may give null;
    // either way the request ends silently.
    mb::AudioSource* music = sources.empty() ? nullptr : sources[0].get();
    if (!music) return;
    // A running music is never replaced here; callers that change it stop it first.
    if (music->IsPlaying()) return;
    music->SetClip(clip);
    music->Play();
}

void MusicManager::PlaySound(const std::string& clip) {
    if (!Save::current || !Save::current->sounds) return;
    // Counting from 1 keeps effects off the music source, and a list of none or one gives no pass
    // at all. With four sources, 1 busy and 2 idle, the clip goes to 2 and 3 is not looked at.
    for (size_t i = 1; i < sources.size(); ++i) {
        mb::AudioSource* source = sources[i].get();
        if (!source || source->IsPlaying()) continue;
        source->SetClip(clip);
        source->Play();
        return;
    }
    // Every effect source is busy: this effect is dropped.
}

void MusicManager::PlayLevelMusic() {
    PlayMusic(LevelMusic);
}
void MusicManager::PlayLevelMusic(const std::string& clip) {
    PlayMusic(clip.empty() ? LevelMusic : clip);
}
void MusicManager::PlayMainMusicMusic() {
    PlayMusic(MainMenuMusic);
}
// Does not consult the music setting, so it still silences a piece after the player has switched
// music off.
void MusicManager::StopMusic() {
    if (!sources.empty() && sources[0]) sources[0]->Stop();
}
void MusicManager::PlayClickSound() {
    PlaySound(SoundClick);
}
void MusicManager::PlayHitSound() {
    PlaySound(SoundHit);
}
void MusicManager::PlayJumpSound() {
    PlaySound(SoundJump);
}
void MusicManager::PlayCoinSound() {
    PlaySound(SoundCoin);
}
void MusicManager::PlayAttackSound() {
    PlaySound(SoundAttack);
}
void MusicManager::PlayWinSound() {
    PlaySound(SoundWin);
}
void MusicManager::PlayFailSound() {
    PlaySound(SoundFail);
}
void MusicManager::PlayPickUpSound() {
    PlaySound(SoundPickUp);
}
void MusicManager::PlayExtraCoindSound() {
    PlaySound(SoundExtraCoin);
}
void MusicManager::PlayEffect(const std::string& clip) {
    PlaySound(clip);
}

void MusicManager::Describe(mb::ClassBuilder<MusicManager>& c) {
    c.Doc("music on source 0, sound effects on the first free of the other sources")
        .Field("sources", &MusicManager::sources, "audio sources: 0 music, 1 and up effects")
        .Field("LevelMusic", &MusicManager::LevelMusic, "music of the levels (LevelMusic)")
        .Field("MainMenuMusic", &MusicManager::MainMenuMusic, "music of the menus (MainMenuMusic)")
        .Field("SoundClick", &MusicManager::SoundClick, "workshop ingredient button (SoundClick)")
        .Field("SoundHit", &MusicManager::SoundHit, "the heroine is hit (SoundHit)")
        .Field("SoundJump", &MusicManager::SoundJump, "jump (SoundJump)")
        .Field("SoundCoin", &MusicManager::SoundCoin, "coin taken (SoundCoin)")
        .Field("SoundAttack", &MusicManager::SoundAttack, "jump, shot, potion brewed (SoundAttack)")
        .Field("SoundWin", &MusicManager::SoundWin, "level finished (SoundWin)")
        .Field("SoundFail", &MusicManager::SoundFail, "death screen (SoundFail)")
        .Field("SoundPickUp", &MusicManager::SoundPickUp, "potion taken or moved (SoundPickUp)")
        .Field("SoundExtraCoin", &MusicManager::SoundExtraCoin, "special coin taken (SoundExtraCoin)")
        .Handler("PlayMainMusicMusic", &MusicManager::PlayMainMusicMusic)
        .Handler("StopMusic", &MusicManager::StopMusic);
}
