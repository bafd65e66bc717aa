/*
 * Checks which clips MusicManager has playing after a series of calls, given the music and sound
 * settings and the number of effect sources. ManagerScene builds a scene in JSON with one music
 * source and as many effect sources as asked for. Each AudioCase then acts on the manager, and the
 * parameterized test compares the clips that are still playing. Source 0 is for music alone and
 * the later ones are for effects. The settings come from Save::current, which the tests point at a
 * local record and clear before they return.
 */
#include "FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "game/flow/MusicManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// The game's own clips (assets/audio); effect sources are sources 1 and up.
nlohmann::json ManagerScene(int effectSources) {
    // The braces make this a one-element array, which push_back can extend. The music path has to
    // stay first, because position 0 is the music source.
    nlohmann::json sources = {"MusicManager/Music"};
    // The music source loops, so it stays busy until it is stopped, while effect sources end by
    // themselves. With playOnAwake off, a source heard later was started by a call on the manager.
    nlohmann::json children = {
        {{"name", "Music"},
         {"components", {{{"type", "AudioSource"}, {"loop", true}, {"playOnAwake", false}}}}}};
    // Counts from 1 so that "Effect1" is also sources[1]. With 0 effect sources the manager gets
    // the music source alone.
    for (int i = 1; i <= effectSources; ++i) {
        std::string name = "Effect" + std::to_string(i);
        sources.push_back("MusicManager/" + name);
        children.push_back(
            {{"name", name}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}});
    }
    return {{"objects",
             {{{"name", "MusicManager"},
               {"components", {{{"type", "MusicManager"}, {"sources", sources}}}},
               {"children", children}}}}};
}

// One scenario: the settings at the start, the calls to make, and what must be playing afterwards.
// An empty expectedMusic means silence. The effects are listed in source order, and act gets the
// live record so that it can change a setting between calls.
struct AudioCase {
    const char* name;
    int effectSources;
    bool music, sounds;
    std::function<void(MusicManager&, Save&)> act;
    std::optional<std::string> expectedMusic;
    std::vector<std::string> expectedEffects;
};

class MusicManagerCases : public ::testing::TestWithParam<AudioCase> {};

TEST_P(MusicManagerCases, PlaysWhatTheSettingsAndFreeSourcesAllow) {
    const AudioCase& c = GetParam();
    flow_test::ResetGameState();
    testing_support::Harness game;
    Save record;
    record.music = c.music;
    record.sounds = c.sounds;
    // The manager reads this local record through a plain pointer, so a change made by act is seen
    // by the next call.
    Save::current = &record;
    std::vector<mb::SceneError> errors;
    ASSERT_TRUE(game.engine.ActivateSceneFromJson("Audio", ManagerScene(c.effectSources), &errors))
        << (errors.empty() ? "" : errors[0].ToString());
    auto* manager = game.engine.FindObjectOfType<MusicManager>();
    ASSERT_NE(manager, nullptr);

    // No frames run between the calls and the checks, so no effect has time to end and free its
    // source.
    c.act(*manager, record);

    mb::AudioSource* music = manager->sources[0].get();
    std::optional<std::string> playing;
    if (music->IsPlaying()) playing = music->ClipName();
    EXPECT_EQ(playing, c.expectedMusic);
    std::vector<std::string> effects;
    // Starts at 1 to leave out the music source. Idle sources are skipped, so the list shows the
    // clips but not which source holds each.
    for (size_t i = 1; i < manager->sources.size(); ++i)
        if (manager->sources[i]->IsPlaying()) effects.push_back(manager->sources[i]->ClipName());
    EXPECT_EQ(effects, c.expectedEffects);
    // The record is destroyed before the game, which was declared earlier, so the pointer must not
    // be left aimed at it.
    Save::current = nullptr;
}

using Effects = std::vector<std::string>;
// The function at the end names each test after its case, so case names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MusicManagerCases,
    ::testing::Values(AudioCase{"menu_music",
                                3,
                                true,
                                true,
                                [](MusicManager& m, Save&) { m.PlayMainMusicMusic(); },
                                "MainMenuMusic",
                                {}},
                      AudioCase{"music_off_starts_nothing",
                                3,
                                false,
                                true,
                                [](MusicManager& m, Save&) { m.PlayMainMusicMusic(); },
                                std::nullopt,
                                {}},
                      AudioCase{"music_turned_on_plays_at_once",
                                3,
                                false,
                                true,
                                [](MusicManager& m, Save& s) {
                                    // Starts nothing while music is off, and must not leave the
                                    // source marked as busy, or the second call would be ignored.
                                    m.PlayMainMusicMusic();
                                    s.music = true;
                                    m.PlayMainMusicMusic();
                                },
                                "MainMenuMusic",
                                {}},
                      AudioCase{"running_music_is_not_replaced",
                                3,
                                true,
                                true,
                                [](MusicManager& m, Save&) {
                                    m.PlayMainMusicMusic();
                                    // Ignored because the music source is busy; changing the music
                                    // takes a StopMusic first.
                                    m.PlayLevelMusic();
                                },
                                "MainMenuMusic",
                                {}},
                      AudioCase{"stop_then_play_changes_the_music",
                                3,
                                true,
                                true,
                                [](MusicManager& m, Save&) {
                                    m.PlayMainMusicMusic();
                                    // Frees the source at once, so the next call can start
                                    // "LevelMusic" without waiting for a frame.
                                    m.StopMusic();
                                    m.PlayLevelMusic();
                                },
                                "LevelMusic",
                                {}},
                      AudioCase{"a_world_plays_its_own_level_music",
                                3,
                                true,
                                true,
                                [](MusicManager& m, Save&) { m.PlayLevelMusic("LevelMusic3"); },
                                "LevelMusic3",
                                {}},
                      AudioCase{"a_world_without_music_plays_the_level_music",
                                3,
                                true,
                                true,
                                [](MusicManager& m, Save&) { m.PlayLevelMusic(""); },
                                "LevelMusic",
                                {}},
                      AudioCase{"effects_take_the_first_free_sources", 3, true, true,
                                [](MusicManager& m, Save&) {
                                    // The coin takes source 1 and the hit source 2, since the
                                    // first is then busy. Source 3 stays idle and adds nothing to
                                    // the list.
                                    m.PlayCoinSound();
                                    m.PlayHitSound();
                                },
                                std::nullopt, Effects{"SoundCoin", "SoundHit"}},
                      AudioCase{"all_effect_sources_busy_drops_the_effect", 2, true, true,
                                [](MusicManager& m, Save&) {
                                    m.PlayCoinSound();
                                    m.PlayHitSound();
                                    // Both effect sources are in use, so this sound is dropped: it
                                    // neither cuts off the coin or the hit nor waits for its turn.
                                    m.PlayWinSound();
                                },
                                std::nullopt, Effects{"SoundCoin", "SoundHit"}},
                      AudioCase{"only_a_music_source_plays_no_effects",
                                0,
                                true,
                                true,
                                [](MusicManager& m, Save&) {
                                    // With no effect source there is nowhere to play this, and the
                                    // music source must remain free for the next call.
                                    m.PlayAttackSound();
                                    m.PlayMainMusicMusic();
                                },
                                "MainMenuMusic",
                                {}},
                      AudioCase{"effects_never_use_the_music_source", 1, true, true,
                                [](MusicManager& m, Save&) {
                                    m.PlayCoinSound();
                                    // Source 1 holds the coin. The music source is idle here, yet
                                    // the hit is dropped instead of going there, so the expected
                                    // music stays empty.
                                    m.PlayHitSound();
                                },
                                std::nullopt, Effects{"SoundCoin"}},
                      AudioCase{"sounds_off_stops_new_effects_only", 3, true, true,
                                [](MusicManager& m, Save& s) {
                                    m.PlayCoinSound();
                                    // The setting is read when an effect starts. The coin already
                                    // running plays on, and only the hit after it is refused.
                                    s.sounds = false;
                                    m.PlayHitSound();
                                },
                                std::nullopt, Effects{"SoundCoin"}},
                      AudioCase{"sounds_off_leaves_music",
                                3,
                                true,
                                false,
                                [](MusicManager& m, Save&) {
                                    // Music depends on its own setting, so it starts although
                                    // sounds are off from the beginning.
                                    m.PlayMainMusicMusic();
                                    m.PlayPickUpSound();
                                },
                                "MainMenuMusic",
                                {}},
                      AudioCase{"every_effect_plays_its_clip", 3, true, true,
                                [](MusicManager& m, Save&) {
                                    // Three effects fill the three sources in call order, which is
                                    // why the expected list has the same order.
                                    m.PlayClickSound();
                                    m.PlayJumpSound();
                                    m.PlayExtraCoindSound();
                                },
                                std::nullopt, Effects{"SoundClick", "SoundJump", "SoundExtraCoin"}},
                      AudioCase{"a_missing_clip_plays_nothing_and_frees_the_source", 1, true, true,
                                [](MusicManager& m, Save&) {
                                    // The field holds the name of the clip to play. The single
                                    // effect source must still be free after the failed coin, or
                                    // the hit would find no place.
                                    m.SoundCoin = "NoSuchClip";
                                    m.PlayCoinSound();
                                    m.SoundHit = "SoundHit";
                                    m.PlayHitSound();
                                },
                                std::nullopt, Effects{"SoundHit"}}),
    [](const ::testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

// The cases above run no frames, so this test covers the other way a source becomes free: its clip
// reaching the end. With one effect source, the hit can play only if the coin has released it.
TEST(MusicManagerTest, AFinishedEffectFreesItsSource) {
    flow_test::ResetGameState();
    testing_support::Harness game;
    Save record;
    Save::current = &record;
    ASSERT_TRUE(game.engine.ActivateSceneFromJson("Audio", ManagerScene(1)));
    auto* m = game.engine.FindObjectOfType<MusicManager>();
    m->PlayCoinSound();
    ASSERT_TRUE(m->sources[1]->IsPlaying());
    // Stops as soon as the clip ends. The limit of 30 * 10 = 300 frames is 10 s of game time, so a
    // clip that never ended would fail the next check instead of hanging the test.
    for (int i = 0; i < 30 * 10 && m->sources[1]->IsPlaying(); ++i)
        game.Frames(1);
    ASSERT_FALSE(m->sources[1]->IsPlaying()) << "a coin sound ends within 10 s";
    m->PlayHitSound();
    // The clip name alone would not prove that the sound started, so the playing state is checked
    // as well.
    EXPECT_EQ(m->sources[1]->ClipName(), "SoundHit");
    EXPECT_TRUE(m->sources[1]->IsPlaying());
    Save::current = nullptr;
}

} // namespace
