// The shadows' quality step follows the frames' cost: sustained slow frames step down, a long
// run of fast ones steps back up, a step that proved too slow is not tried again, and single
// slow frames or frames without shadows change nothing.
#include "engine/render/ShadowQuality.h"

#include <gtest/gtest.h>

namespace {

constexpr double kBudget = 1000.0 / 30;
// Over 90% of the budget, yet each frame in time: only the two seconds' rule sees these.
constexpr double kTight = 32;
const int kDown = mb::QualityLadder::FramesIn(mb::QualityLadder::kSecondsToStepDown, kBudget);
const int kUp = mb::QualityLadder::FramesIn(mb::QualityLadder::kSecondsToStepUp, kBudget);

void Feed(mb::ShadowQuality& q, int frames, double ms) {
    for (int i = 0; i < frames; ++i)
        q.Frame(ms, kBudget);
}

TEST(ShadowQuality, SustainedSlowFramesStepDownOneStepAtATimeToTheCoarsest) {
    mb::ShadowQuality q;
    Feed(q, kDown - 1, kTight);
    EXPECT_EQ(q.Step(), 0) << "a little under two seconds is not yet a slow machine";
    Feed(q, 1, kTight);
    EXPECT_EQ(q.Step(), 1);
    EXPECT_EQ(q.Current().mapSize, 1024);
    Feed(q, 10 * kDown, kTight);
    EXPECT_EQ(q.Step(), mb::ShadowQuality::kCoarsest) << "and never past the coarsest step";
    EXPECT_EQ(q.Current().taps, 1);
}

TEST(ShadowQuality, OneSlowFrameAmongFastOnesChangesNothing) {
    mb::ShadowQuality q;
    for (int i = 0; i < 600; ++i)
        q.Frame(i % 50 == 0 ? 200 : 20, kBudget);
    EXPECT_EQ(q.Step(), 0);
}

TEST(ShadowQuality, FastFramesStepBackUpButNotToAStepThatWasTooSlow) {
    mb::ShadowQuality q;
    Feed(q, kDown, kTight);
    Feed(q, kDown, kTight);
    ASSERT_EQ(q.Step(), 2);
    Feed(q, kUp, 10);
    EXPECT_EQ(q.Step(), 1) << "three seconds of fast frames try the finer step";
    // The finer step is slow again soon after: back down, and it stays there.
    Feed(q, kDown, kTight);
    EXPECT_EQ(q.Step(), 2);
    Feed(q, 3 * kUp, 10);
    EXPECT_EQ(q.Step(), 2);
}

TEST(ShadowQuality, FramesWithoutShadowsDoNotCount) {
    mb::ShadowQuality q;
    for (int i = 0; i < 10 * kDown; ++i) {
        if (i % 30 == 29)
            q.FrameWithoutShadows();
        else
            q.Frame(kTight, kBudget);
    }
    EXPECT_EQ(q.Step(), 0) << "runs of slow shadowed frames broken up by shadowless ones";
}

} // namespace
