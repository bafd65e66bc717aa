#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <string>
#include <vector>

// The game's one audio player, on the object "MusicManager" that start-up keeps across scene
// loads. Source 0 plays music, the others sound effects, each effect on the first free source.
// The music and sound settings are read at the moment of each request, so a change in the
// settings takes effect with the next request.
class MusicManager : public mb::Behaviour {
public:
    // Element 0: the music source; 1 and up: effect sources.
    std::vector<mb::Ref<mb::AudioSource>> sources;
    // Clips by name under audio/.
    std::string LevelMusic = "LevelMusic";
    std::string MainMenuMusic = "MainMenuMusic";
    std::string SoundClick = "SoundClick";
    std::string SoundHit = "SoundHit";
    std::string SoundJump = "SoundJump";
    std::string SoundCoin = "SoundCoin";
    std::string SoundAttack = "SoundAttack";
    std::string SoundWin = "SoundWin";
    std::string SoundFail = "SoundFail";
    std::string SoundPickUp = "SoundPickUp";
    std::string SoundExtraCoin = "SoundExtraCoin";

    void PlayLevelMusic();
    // The level music of one world: `clip`, or `LevelMusic` when it is empty.
    void PlayLevelMusic(const std::string& clip);
    void PlayMainMusicMusic();
    void StopMusic();
    void PlayClickSound();
    void PlayHitSound();
    void PlayJumpSound();
    void PlayCoinSound();
    void PlayAttackSound();
    void PlayWinSound();
    void PlayFailSound();
    void PlayPickUpSound();
    void PlayExtraCoindSound();
    // Any effect clip under audio/ by name, under the same sound setting as the others.
    void PlayEffect(const std::string& clip);

    static void Describe(mb::ClassBuilder<MusicManager>& c);

private:
    void PlayMusic(const std::string& clip);
    void PlaySound(const std::string& clip);
};
