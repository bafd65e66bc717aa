// `print stats`'s fps: frames presented per second over the latest frames held, the first
// frame's own presenting not counted, and the oldest frames going as new ones come.
#include "engine/core/FrameStats.h"

#include <gtest/gtest.h>

namespace {

TEST(PresentRate, CountsThePresentedFramesOverTheTimeTheHeldFramesTook) {
    struct Case {
        const char* what;
        size_t capacity;
        int frames;
        double frameSeconds;
        int presentEvery; // 0: none
        double fps;
    };
    const Case cases[] = {
        {"every frame at 30 a second", 100, 60, 1.0 / 30, 1, 30},
        {"every frame at 60 a second, the window full", 100, 500, 1.0 / 60, 1, 60},
        {"one frame in three at 60 a second", 301, 301, 1.0 / 60, 3, 20},
        {"a still menu presents nothing", 100, 90, 1.0 / 30, 0, 0},
        {"one frame is no rate", 100, 1, 1.0 / 30, 1, 0},
    };
    for (const Case& c : cases) {
        mb::PresentRate rate(c.capacity);
        for (int i = 0; i < c.frames; ++i)
            rate.Frame(i * c.frameSeconds, c.presentEvery > 0 && i % c.presentEvery == 0);
        EXPECT_NEAR(rate.PerSecond(), c.fps, 0.01) << c.what;
    }
}

TEST(PresentRate, OnlyTheLatestFramesCount) {
    mb::PresentRate rate(60);
    for (int i = 0; i < 600; ++i)
        rate.Frame(i / 30.0, true);
    for (int i = 600; i < 660; ++i)
        rate.Frame(i / 30.0, false);
    EXPECT_EQ(rate.PerSecond(), 0) << "the presented frames have all left the window";
    rate.Restart();
    for (int i = 0; i < 30; ++i)
        rate.Frame(100 + i / 60.0, true);
    EXPECT_NEAR(rate.PerSecond(), 60, 0.01) << "after a restart only the new frames count";
}

} // namespace
