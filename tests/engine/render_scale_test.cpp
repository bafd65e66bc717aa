// The scene's drawn size and the shadows' step share one frame budget: coarser shadows go
// first, the size follows only once they can go no coarser (or are not drawn), and on the way
// back the size returns before the shadows do. A run of frames far over the budget, or late
// frames coming often, step down at once; a lone hitch does not.
#include "engine/render/RenderScale.h"

#include <gtest/gtest.h>

namespace {

constexpr double kBudget = 1000.0 / 30;
// Over 90% of the budget, yet each frame in time: only the two seconds' rule sees these.
constexpr double kTight = 32;

void Feed(mb::FrameQuality& q, int frames, double ms, bool shadows = true) {
    for (int i = 0; i < frames; ++i)
        q.Frame(ms, kBudget, shadows);
}

TEST(FrameQuality, SlowFramesCoarsenTheShadowsBeforeTheSceneSize) {
    mb::FrameQuality q;
    Feed(q, mb::ShadowQuality::kCoarsest * mb::QualityLadder::kFramesToStepDown, kTight);
    EXPECT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    EXPECT_EQ(q.Scale().Current(), 1.0f) << "the size waits until the shadows are at their coarsest";
    Feed(q, mb::QualityLadder::kFramesToStepDown, kTight);
    EXPECT_EQ(q.Scale().Step(), 1) << "then two more slow seconds shrink the scene one step";
    Feed(q, 20 * mb::QualityLadder::kFramesToStepDown, kTight);
    EXPECT_EQ(q.Scale().Step(), mb::RenderScale::kCoarsest) << "and never past the smallest";
    EXPECT_GT(q.Scale().Current(), 0.4f);
}

TEST(FrameQuality, WithoutShadowsTheSizeStepsAtOnce) {
    mb::FrameQuality q;
    Feed(q, mb::QualityLadder::kFramesToStepDown, kTight, false);
    EXPECT_EQ(q.Scale().Step(), 1);
    EXPECT_EQ(q.Shadows().Step(), 0) << "shadows not drawn say nothing about their cost";
}

TEST(FrameQuality, FastFramesBringTheSizeBackBeforeTheShadows) {
    mb::FrameQuality q;
    Feed(q, (mb::ShadowQuality::kCoarsest + 2) * mb::QualityLadder::kFramesToStepDown, kTight);
    ASSERT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    ASSERT_EQ(q.Scale().Step(), 2);
    Feed(q, mb::QualityLadder::kFramesToStepUp, 10);
    EXPECT_EQ(q.Scale().Step(), 1);
    EXPECT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    Feed(q, 2 * mb::QualityLadder::kFramesToStepUp, 10);
    EXPECT_EQ(q.Scale().Step(), 0);
    EXPECT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest - 1)
        << "the shadows' turn comes once the scene is at full size";
}

TEST(QualityLadder, FramesFarOverTheBudgetStepDownWithinAQuarterSecondButOneHitchDoesNot) {
    struct Case {
        const char* what;
        double slowMs;
        int every; // one slow frame in `every`; 1: all slow
        int expectedStep;
    };
    const Case cases[] = {
        {"a run of frames at twice the budget", 2 * kBudget, 1, 1},
        {"a hitch of ten budgets among fast frames", 10 * kBudget, 8, 0},
        {"frames just over the budget, every one late", 1.2 * kBudget, 1, 1},
        {"frames over 90% of the budget but in time wait the two seconds", kTight, 1, 0},
    };
    for (const Case& c : cases) {
        mb::QualityLadder q(3);
        for (int i = 0; i < mb::QualityLadder::kFramesFarOverToStepDown; ++i)
            q.Frame(i % c.every == c.every - 1 || c.every == 1 ? c.slowMs : 10, kBudget);
        EXPECT_EQ(q.Step(), c.expectedStep) << c.what;
    }
}

// Frames in time on average but often late stutter: the step goes down within a few seconds;
// late frames a second or more apart are passing hitches.
TEST(QualityLadder, OftenLateFramesStepDownButSparseOnesDoNot) {
    struct Case {
        const char* what;
        int lateEvery; // one frame in this many is 36 ms, the others 22
        bool steps;    // within three seconds
    } cases[] = {
        {"one frame in four late", 4, true},
        {"one in twelve late", 12, true},
        {"one late frame every second", 30, false},
    };
    for (const Case& c : cases) {
        mb::QualityLadder q(3);
        int frames = 0;
        while (q.Step() == 0 && frames < 20 * 30)
            q.Frame(++frames % c.lateEvery == 0 ? 36 : 22, kBudget);
        EXPECT_EQ(q.Step() == 1 && frames <= 3 * 30, c.steps) << c.what << ": " << frames << " frames";
    }
}

TEST(FrameQuality, ASoftwareRendererStartsCoarseAndStepsUpWhenItsFramesAllow) {
    mb::FrameQuality q;
    q.StartForSoftwareRenderer();
    EXPECT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep);
    Feed(q, 10 * mb::QualityLadder::kFramesToStepDown, 25);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep) << "frames within budget stay put";
    // A second for the short average to come down from 25 ms, then ten seconds under half the budget.
    Feed(q, 30 + mb::QualityLadder::kFramesToStepUp, 10);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep - 1) << "a fast one is not held back";
}

TEST(QualityLadder, AStepUpThatProvesTooSlowGoesBackQuicklyAndIsNotTriedAgain) {
    mb::QualityLadder q(3);
    q.StartAt(2);
    q.Frame(10, kBudget);
    for (int i = 1; i < mb::QualityLadder::kFramesToStepUp; ++i)
        q.Frame(10, kBudget);
    ASSERT_EQ(q.Step(), 1) << "ten fast seconds step up";
    // The finer step costs more than the budget allows: the short average needs a few frames to
    // get there, then the trial ends within half a second rather than two.
    int frames = 0;
    while (q.Step() == 1 && frames < mb::QualityLadder::kFramesToStepDown)
        q.Frame(40, kBudget), ++frames;
    EXPECT_EQ(q.Step(), 2);
    EXPECT_LE(frames, mb::QualityLadder::kFramesToStepBack + 5) << "the trial took " << frames << " frames";
    for (int i = 0; i < mb::QualityLadder::kFramesToStepDown - 10; ++i)
        q.Frame(kTight, kBudget);
    EXPECT_EQ(q.Step(), 2) << "the step gone back to is no trial: it waits the two seconds";
    for (int i = 0; i < 3 * mb::QualityLadder::kFramesToStepUp; ++i)
        q.Frame(10, kBudget);
    EXPECT_EQ(q.Step(), 2) << "the step that proved too slow stays out of reach";
}

TEST(QualityLadder, LongAfterAStepUpFramesJustOverTheBudgetStillWaitTheTwoSeconds) {
    mb::QualityLadder q(3);
    q.StartAt(2);
    for (int i = 0; i < mb::QualityLadder::kFramesToStepUp; ++i)
        q.Frame(10, kBudget);
    ASSERT_EQ(q.Step(), 1);
    for (int i = 0; i < mb::QualityLadder::kFramesToStepUp; ++i)
        q.Frame(20, kBudget);
    for (int i = 0; i < mb::QualityLadder::kFramesToStepDown - 10; ++i)
        q.Frame(kTight, kBudget);
    EXPECT_EQ(q.Step(), 1) << "a step that held for ten seconds is no trial any more";
    for (int i = 0; i < 40; ++i)
        q.Frame(kTight, kBudget);
    EXPECT_EQ(q.Step(), 2);
}

TEST(FrameQuality, APauseBreaksARunOfSlowFrames) {
    mb::FrameQuality q;
    q.StartForSoftwareRenderer();
    Feed(q, mb::QualityLadder::kFramesToStepDown - 10, kTight);
    for (int i = 0; i < 100; ++i)
        q.Paused();
    Feed(q, mb::QualityLadder::kFramesToStepDown - 10, kTight);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep)
        << "two runs of 50 slow frames, not one of 100";
    Feed(q, 10, kTight);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep + 1);
}

} // namespace
