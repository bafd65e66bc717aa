// The SDL_mixer device on SDL's dummy sound driver, which consumes sound at the real rate: an
// effect plays for its length, music streams under effects, pausing holds playback without ending it.
#include "backends/sdl/MixerAudioDevice.h"
#include "engine/audio/AudioClip.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

class MixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(mb::MixerAudioDevice::Open(error)) << error;
        device = std::make_unique<mb::MixerAudioDevice>();
    }
    static mb::AudioClip Clip(const char* file) {
        std::string error;
        auto c = mb::AudioClip::Probe(std::string(MOSSBREW_ASSET_DIR) + "/audio/" + file, error);
        EXPECT_TRUE(c) << error;
        return c ? *c : mb::AudioClip{};
    }
    static void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
    std::unique_ptr<mb::MixerAudioDevice> device;
};

TEST_F(MixerTest, EffectPlaysForItsLengthOnItsOwnChannel) {
    auto click = Clip("SoundClick.ogg"); // about 0.3 s
    ASSERT_LT(click.duration, 1.0);
    device->Play(3, click, false, 1, 0);
    device->Play(4, click, false, 1, 0);
    EXPECT_TRUE(device->IsPlaying(3, 0));
    EXPECT_TRUE(device->IsPlaying(4, 0)) << "two voices sound together";
    device->Stop(4);
    EXPECT_FALSE(device->IsPlaying(4, 0));
    EXPECT_TRUE(device->IsPlaying(3, 0));
    Sleep(click.duration + 0.5);
    EXPECT_FALSE(device->IsPlaying(3, 0)) << "ended after its length";
}

TEST_F(MixerTest, MusicStreamsUnderEffectsAndPausingHoldsBoth) {
    auto music = Clip("LevelMusic.ogg");
    auto click = Clip("SoundClick.ogg");
    ASSERT_GT(music.duration, 12.0);
    device->Play(0, music, true, 0.7f, 0);
    device->Play(1, click, false, 1, 0);
    EXPECT_TRUE(device->IsPlaying(0, 0));
    EXPECT_TRUE(device->IsPlaying(1, 0)) << "an effect plays over the music";
    device->SetPaused(true);
    Sleep(click.duration + 0.3);
    EXPECT_TRUE(device->IsPlaying(1, 0)) << "a paused effect has not ended";
    EXPECT_TRUE(device->IsPlaying(0, 0));
    device->SetPaused(false);
    Sleep(click.duration + 0.3);
    EXPECT_FALSE(device->IsPlaying(1, 0));
    EXPECT_TRUE(device->IsPlaying(0, 0));
    device->Stop(0);
    EXPECT_FALSE(device->IsPlaying(0, 0));
}

TEST_F(MixerTest, ChannelsOfReleasedVoicesAreReused) {
    // Every source of every scene takes a new voice number; the mixer must not grow with them.
    auto click = Clip("SoundClick.ogg");
    for (int voice = 0; voice < 1000; ++voice) {
        device->Play(voice, click, false, 1, 0);
        if (voice >= 3) device->Release(voice - 3); // four sources alive at a time
    }
    EXPECT_LE(Mix_AllocateChannels(-1), 16);
    EXPECT_TRUE(device->IsPlaying(999, 0));
    EXPECT_TRUE(device->IsPlaying(997, 0));
}

TEST_F(MixerTest, UnreadableFilesPlaySilently) {
    mb::AudioClip bogus;
    bogus.path = "/nonexistent/Nothing.ogg";
    bogus.duration = 1;
    device->Play(2, bogus, false, 1, 0);
    EXPECT_FALSE(device->IsPlaying(2, 0));
}

} // namespace
