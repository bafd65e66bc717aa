// Audio clips and sources without a sound card: a source plays for its clip's length of game time.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

void Put32(std::string& s, uint32_t v) {
    // Low byte first, the order both file formats use: 22050 is 0x5622 and goes out as 22 56 00
    // 00.
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void Put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

// A PCM WAVE file of `seconds` of silence, with a LIST chunk before the format to skip.
std::string Wav(double seconds, uint32_t rate = 22050, uint16_t channels = 1) {
    // The cast cuts to whole sample frames before the multiplication, so the data never ends
    // inside a frame: 0.25 s at 44100 Hz in stereo is 11025 frames, times 2 channels, times 2
    // bytes, which is 44100 bytes.
    uint32_t bytes = static_cast<uint32_t>(seconds * rate) * channels * 2;
    std::string s = "RIFF";
    // Counts everything after this field: the WAVE mark (4), the whole LIST chunk (12), the format
    // chunk's header and body (8 + 16), the data chunk's header (8) and the samples. A chunk added
    // below must be added here too.
    Put32(s, 4 + 12 + 8 + 16 + 8 + bytes);
    s += "WAVE";
    s += "LIST";
    Put32(s, 4);
    s += "INFO";
    s += "fmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, channels);
    Put32(s, rate);
    // Bytes per second, from which a length can be had without decoding: 1.5 s of mono at 22050 Hz
    // is 66150 bytes, and 66150 / 44100 gives 1.5.
    Put32(s, rate * channels * 2);
    Put16(s, static_cast<uint16_t>(channels * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, bytes);
    s += std::string(bytes, '\0');
    return s;
}

// Builds one page that holds one whole packet. The packet's size is written as a single length
// byte, so it must stay below 255; a value of 255 would mean that the packet goes on.
std::string OggPage(uint8_t type, uint64_t granule, uint32_t serial, uint32_t seq,
                    const std::string& packet) {
    std::string s = "OggS";
    s += '\0';
    s += static_cast<char>(type);
    Put32(s, static_cast<uint32_t>(granule));
    Put32(s, static_cast<uint32_t>(granule >> 32));
    Put32(s, serial);
    Put32(s, seq);
    Put32(s, 0); // checksum: the probe reads headers only
    s += '\1';
    s += static_cast<char>(packet.size());
    return s + packet;
}

// The pages that matter for the length: the identification header, and the last page's position.
std::string Ogg(uint64_t samples, uint32_t rate, bool opus = false, uint16_t preSkip = 0) {
    std::string id;
    if (opus) {
        id = "OpusHead";
        id += '\1';
        id += '\2';
        // Opus positions include these lead-in samples, so they have to come off the last position
        // before it is turned into seconds.
        Put16(id, preSkip);
        Put32(id, rate);
        id += std::string(3, '\0');
    } else {
        id = "\x01vorbis";
        Put32(id, 0);
        id += '\2';
        Put32(id, rate);
        id += std::string(13, '\0');
    }
    std::string s = OggPage(2, 0, 77, 0, id);
    // A page halfway through the same stream, so a reader that stops at the first position it
    // finds reports half the length.
    s += OggPage(0, samples / 2, 77, 1, std::string(200, 'x'));
    // Its position would mean more than six hours at 44100 Hz if the serial number were ignored.
    s += OggPage(0, 999999999, 12, 2, std::string(10, 'y')); // another stream's page
    s += OggPage(4, samples, 77, 3, std::string(100, 'z'));
    // The file ends with the other stream's page at position 0, so the last page of the file is
    // not the last page of the sound; the reader has to match serial 77.
    s += OggPage(0, 0, 12, 4, std::string(5, 'q'));
    return s;
}

class AudioTest : public ::testing::Test {
protected:
    // The folder has to exist before the engine's options are built from it, which holds because
    // root is declared before engine and members are initialised in that order.
    AudioTest() : root(Root()), engine(Options(root)) { mb::InstallEngine(engine); }
    ~AudioTest() override {
        // The error code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    static fs::path Root() {
        // Seeded once per program and drawn from for each fixture, so tests, and programs running
        // side by side, get folders of their own.
        static std::mt19937_64 rng{std::random_device{}()};
        auto dir = fs::temp_directory_path() / ("mossbrew-audio-" + std::to_string(rng()));
        fs::create_directories(dir / "audio");
        return dir;
    }
    static mb::EngineOptions Options(const fs::path& root) {
        mb::EngineOptions o;
        o.assetRoot = root.string();
        return o;
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(root / rel, std::ios::binary) << bytes;
    }
    mb::AudioSource* Source(const std::string& name) {
        // Both lookups are used unchecked: the named object must be in the active scene and carry
        // an AudioSource.
        return engine.Find(name)->GetComponent<mb::AudioSource>();
    }
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i)
            engine.Frame(dt);
    }
    fs::path root;
    mb::Engine engine;
};

// Each case is written to disk and measured from there. The Opus case ends at position 96312 with
// a lead-in of 312, so 96000 / 48000 gives 2.0 s. A refused file has to give no clip and an error
// that holds its name.
TEST_F(AudioTest, ClipLengthsComeFromTheFileHeaders) {
    struct Case {
        const char* file;
        std::string bytes;
        double seconds; // < 0: refused
    } cases[] = {
        {"a.wav", Wav(1.5), 1.5},
        {"b.wav", Wav(0.25, 44100, 2), 0.25},
        {"c.ogg", Ogg(44100 * 3, 44100), 3.0},
        {"d.ogg", Ogg(48000 * 2 + 312, 48000, true, 312), 2.0},
        {"e.ogg", "OggS" + std::string(10, '\0'), -1},
        {"f.wav", "RIFF\0\0\0\0WAVEdata", -1},
        {"g.mp3", "ID3\x03" + std::string(100, '\0'), -1},
    };
    for (auto& c : cases) {
        Write(std::string("audio/") + c.file, c.bytes);
        std::string error;
        auto clip = mb::AudioClip::Probe((root / "audio" / c.file).string(), error);
        if (c.seconds < 0) {
            EXPECT_FALSE(clip) << c.file;
            EXPECT_NE(error.find(c.file), std::string::npos) << "the message names the file: " << error;
        } else {
            ASSERT_TRUE(clip) << c.file << ": " << error;
            EXPECT_NEAR(clip->duration, c.seconds, 1e-6) << c.file;
        }
    }
}

// Sound plays in real time, as the mixer does: on the pause and death screens (time scale 0) an
// effect still ends after its length instead of playing for ever.
TEST_F(AudioTest, SourcePlaysForItsClipsLengthOfRealTimeEvenWhilePaused) {
    Write("audio/Coin.wav", Wav(0.5));
    Write("audio/Music.ogg", Ogg(44100 * 2, 44100));
    json doc = {{"objects",
                 {{{"name", "Fx"},
                   {"components", {{{"type", "AudioSource"}, {"clip", "Coin"}, {"playOnAwake", false}}}}},
                  {{"name", "Music"},
                   {"components", {{{"type", "AudioSource"}, {"clip", "Music"}, {"loop", true}}}}}}}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("S", doc));
    auto* fx = Source("Fx");
    auto* music = Source("Music");
    EXPECT_TRUE(music->IsPlaying()) << "playOnAwake starts it at creation";
    EXPECT_FALSE(fx->IsPlaying());

    fx->Play();
    EXPECT_TRUE(fx->IsPlaying());
    // Still inside the 0.5 s clip; the two frames run at time scale 0 bring the real time to 0.6
    // s, past its end.
    Frames(4); // 0.4 s
    EXPECT_TRUE(fx->IsPlaying());
    engine.time.timeScale = 0;
    Frames(2); // game time stands still, the sound does not
    EXPECT_FALSE(fx->IsPlaying());
    fx->Play();
    Frames(4);
    EXPECT_TRUE(fx->IsPlaying()) << "started while paused, it plays its length";
    Frames(2);
    EXPECT_FALSE(fx->IsPlaying());
    engine.time.timeScale = 1;
    // Five more seconds, well beyond the two-second music clip, so only looping can keep it
    // playing.
    Frames(50);
    EXPECT_TRUE(music->IsPlaying()) << "a looping source plays on";

    music->SetClip("Coin");
    EXPECT_FALSE(music->IsPlaying()) << "a new clip stops the old one";
    EXPECT_EQ(music->ClipName(), "Coin");
    music->Play();
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioTest, MissingOrBrokenClipsPlaySilenceAndAreLoggedOnce) {
    Write("audio/Broken.ogg", "OggS garbage");
    json doc = {{"objects",
                 {{{"name", "A"},
                   {"components", {{{"type", "AudioSource"}, {"clip", "Nope"}, {"playOnAwake", false}}}}},
                  {{"name", "B"},
                   {"components", {{{"type", "AudioSource"}, {"clip", "Broken"}, {"playOnAwake", false}}}}},
                  {{"name", "C"}, {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}}}}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("S", doc));
    std::vector<std::string> errors;
    // The sink goes in after the scene is active, so only messages from the Play calls are
    // collected. It writes to a local vector and has to be replaced by the old sink before that
    // vector goes.
    auto old = mb::SetLogSink([&](bool isError, std::string_view m) {
        if (isError) errors.emplace_back(m);
    });
    for (const char* n : {"A", "B", "C"}) {
        // Played twice, so that the count of errors below shows whether the second attempt reports
        // the same clip again.
        Source(n)->Play();
        Source(n)->Play();
        EXPECT_FALSE(Source(n)->IsPlaying()) << n;
    }
    mb::SetLogSink(old);
    ASSERT_EQ(errors.size(), 2u) << "one message per bad clip; no clip at all is not an error";
    EXPECT_NE(errors[0].find("A: AudioSource: no sound audio/Nope"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Broken.ogg"), std::string::npos) << errors[1];
}

TEST_F(AudioTest, DisablingASourceStopsIt) {
    Write("audio/Long.wav", Wav(5));
    json doc = {
        {"objects", {{{"name", "A"}, {"components", {{{"type", "AudioSource"}, {"clip", "Long"}}}}}}}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("S", doc));
    // Confirms that the source did start at creation; otherwise the check after hiding would pass
    // without testing anything. No frame runs in between, so the five-second clip cannot have
    // ended by itself.
    ASSERT_TRUE(Source("A")->IsPlaying());
    engine.Find("A")->SetShown(false);
    EXPECT_FALSE(Source("A")->IsPlaying());
}

} // namespace
