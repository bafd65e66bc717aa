// The video player's clock and end-of-playback event, and frame decoding on the worker thread.
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoFile.h"
#include "engine/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Plays a generated clip through a VideoPlayer in a real engine. The clip is shared by the whole
// suite, while each test calls Open to build its own engine and scene around it and then steps the
// clock by hand with Frame. The count in ends belongs to the test and is not reset by a second
// Open.
class VideoTest : public ::testing::Test {
protected:
    // One 1.5 s clip of ffmpeg's test pattern, 10 frames a second, made once for the suite.
    static void SetUpTestSuite() {
        static std::mt19937_64 rng{std::random_device{}()};
        // The random number keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("mossbrew-video-" + std::to_string(rng()));
        fs::create_directories(root / "video");
        std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc=duration=1.5:size=160x90:rate=10 -c:v mpeg4 " +
            (root / "video" / "Test.mp4").string();
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "ffmpeg (from scripts/setup-deps) makes the test clip";
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        // The overload with an error code does not throw, so a failed removal cannot break the
        // teardown.
        fs::remove_all(root, ec);
    }
    void Open(bool headless, json player) {
        mb::EngineOptions o;
        o.assetRoot = root.string();
        o.headless = headless;
        engine = std::make_unique<mb::Engine>(o);
        mb::InstallEngine(*engine);
        player["type"] = "VideoPlayer";
        // The JSON library reads a brace list of name and value pairs as an object and other lists
        // as arrays; the extra braces make objects an array holding one object.
        json doc = {{"objects", {{{"name", "Video"}, {"components", {player}}}}}};
        ASSERT_TRUE(engine->ActivateSceneFromJson("V", doc));
        // Needed after each Open, because the old engine and its player are gone by now.
        vp = engine->Find("Video")->GetComponent<mb::VideoPlayer>();
        // Added once the scene is already active, so an end raised during activation would not be
        // counted.
        vp->AddEndReached([this](mb::VideoPlayer& p) {
            ++ends;
            EXPECT_EQ(&p, vp);
        });
    }
    static fs::path root;
    std::unique_ptr<mb::Engine> engine;
    mb::VideoPlayer* vp = nullptr;
    int ends = 0;
};
fs::path VideoTest::root;

TEST_F(VideoTest, ProbeReadsTheDuration) {
    std::string error;
    auto info = mb::VideoFile::Probe((root / "video" / "Test.mp4").string(), error);
    ASSERT_TRUE(info) << error;
    EXPECT_NEAR(info->duration, 1.5, 0.05);
    EXPECT_EQ(info->width, 160);
    EXPECT_FALSE(mb::VideoFile::Probe((root / "video" / "None.mp4").string(), error));
}

TEST_F(VideoTest, EndIsReachedOnceAfterTheClipInUnscaledTime) {
    Open(true, {{"clip", "Test.mp4"}});
    EXPECT_TRUE(vp->IsPlaying()) << "starts by itself";
    engine->time.timeScale = 0; // a paused game does not hold the video up
    // Fourteen steps reach 1.4 s, just short of the 1.5 s clip, and three more reach 1.7 s. The
    // exact end is avoided because repeated steps of 0.1 gather rounding errors.
    for (int i = 0; i < 14; ++i)
        engine->Frame(0.1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(vp->IsPlaying());
    for (int i = 0; i < 3; ++i)
        engine->Frame(0.1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(vp->IsPlaying());
    for (int i = 0; i < 30; ++i)
        engine->Frame(0.1);
    EXPECT_EQ(ends, 1) << "raised once";
}

TEST_F(VideoTest, LoopingAndHeldBackPlayersNeverEnd) {
    Open(true, {{"clip", "Test.mp4"}, {"isLooping", true}});
    for (int i = 0; i < 40; ++i)
        engine->Frame(0.1);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(vp->IsPlaying());
    // Two full rounds take 3.0 s, which leaves 1.0 s; the tolerance allows for a clip length that
    // is slightly off.
    EXPECT_NEAR(vp->Time(), 1.0, 0.06); // 4.0 s into a 1.5 s loop

    Open(true, {{"clip", "Test.mp4"}, {"playOnAwake", false}});
    // Two seconds would be enough to finish the clip, so a player that had started by itself would
    // show up in ends.
    for (int i = 0; i < 20; ++i)
        engine->Frame(0.1);
    EXPECT_FALSE(vp->IsPlaying());
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoTest, AClipThatCannotPlayEndsAtOnceWithAMessage) {
    std::vector<std::string> errors;
    auto old = mb::SetLogSink([&](bool isError, std::string_view m) {
        if (isError) errors.emplace_back(m);
    });
    Open(true, {{"clip", "Missing.mp4"}});
    // Put back before the first ASSERT, which may leave the test early while the sink still refers
    // to the local errors.
    mb::SetLogSink(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Missing.mp4"), std::string::npos);
    engine->Frame(0.1);
    // The failure is logged while the scene opens, but the event waits for the first frame, when
    // the handler is in place.
    EXPECT_EQ(ends, 1) << "a scene waiting for its video moves on";
    engine->Frame(0.1);
    EXPECT_EQ(ends, 1);
}

TEST_F(VideoTest, WindowedPlayerDecodesThePictureThatIsDue) {
    Open(false, {{"clip", "Test.mp4"}});
    const mb::VideoFrame* got = nullptr;
    // Below any real time, so a first picture stamped 0 would still count as newer.
    double lastTime = -1;
    int pictures = 0;
    for (int i = 0; i < 14; ++i) {
        engine->Frame(0.1);
        // The worker runs ahead; give it a moment, as the next frame's drawing would.
        for (int tries = 0; tries < 200; ++tries) {
            if ((got = vp->TakeFrame())) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_NE(got, nullptr) << "frame " << i;
        EXPECT_EQ(got->width, 160);
        EXPECT_EQ(got->height, 90);
        EXPECT_EQ(got->rgba.size(), 160u * 90u * 4u);
        EXPECT_LE(got->time, vp->Time() + 1e-3) << "never a picture from the future";
        EXPECT_GT(got->time, lastTime);
        lastTime = got->time;
        ++pictures;
    }
    EXPECT_EQ(pictures, 14);
    // Pictures are due every 0.1 s, so after 14 steps the newest one is stamped 1.4.
    EXPECT_NEAR(lastTime, 1.4, 0.01);
}

} // namespace
