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
// The ladders' windows at 30 frames a second.
int Frames(double seconds) {
    return mb::QualityLadder::FramesIn(seconds, kBudget);
}
const int kDown = Frames(mb::QualityLadder::kSecondsToStepDown);
const int kUp = Frames(mb::QualityLadder::kSecondsToStepUp);

void Feed(mb::FrameQuality& q, int frames, double ms, bool shadows = true) {
    for (int i = 0; i < frames; ++i)
        q.Frame(ms, kBudget, shadows);
}

TEST(FrameQuality, SlowFramesCoarsenTheShadowsBeforeTheSceneSize) {
    mb::FrameQuality q;
    Feed(q, mb::ShadowQuality::kCoarsest * kDown, kTight);
    EXPECT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    EXPECT_EQ(q.Scale().Current(), 1.0f) << "the size waits until the shadows are at their coarsest";
    Feed(q, kDown, kTight);
    EXPECT_EQ(q.Scale().Step(), 1) << "then two more slow seconds shrink the scene one step";
    Feed(q, 20 * kDown, kTight);
    EXPECT_EQ(q.Scale().Step(), mb::RenderScale::kCoarsest) << "and never past the smallest";
    EXPECT_GT(q.Scale().Current(), 0.4f);
}

TEST(FrameQuality, WithoutShadowsTheSizeStepsAtOnce) {
    mb::FrameQuality q;
    Feed(q, kDown, kTight, false);
    EXPECT_EQ(q.Scale().Step(), 1);
    EXPECT_EQ(q.Shadows().Step(), 0) << "shadows not drawn say nothing about their cost";
}

TEST(FrameQuality, FastFramesBringTheSizeBackBeforeTheShadows) {
    mb::FrameQuality q;
    Feed(q, (mb::ShadowQuality::kCoarsest + 2) * kDown, kTight);
    ASSERT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    ASSERT_EQ(q.Scale().Step(), 2);
    Feed(q, kUp, 10);
    EXPECT_EQ(q.Scale().Step(), 1);
    EXPECT_EQ(q.Shadows().Step(), mb::ShadowQuality::kCoarsest);
    Feed(q, 2 * kUp, 10);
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
        for (int i = 0; i < Frames(mb::QualityLadder::kSecondsFarOverToStepDown); ++i)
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
    Feed(q, 10 * kDown, 25);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep) << "frames within budget stay put";
    // A second for the short average to come down from 25 ms, then three seconds under half the budget.
    Feed(q, 30 + kUp, 10);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep - 1) << "a fast one is not held back";
}

TEST(QualityLadder, AStepUpThatProvesTooSlowGoesBackQuicklyAndIsNotTriedAgain) {
    // Over the budget, or in time but with no room left for a frame that costs more (a card
    // opening): 27 ms is 81% of it, which a step held for long may take, a trial may not.
    for (double finerMs : {40.0, 27.0}) {
        SCOPED_TRACE("the finer step's frames take " + std::to_string(finerMs) + " ms");
        mb::QualityLadder q(3);
        q.StartAt(2);
        q.Frame(10, kBudget);
        for (int i = 1; i < kUp; ++i)
            q.Frame(10, kBudget);
        ASSERT_EQ(q.Step(), 1) << "three fast seconds step up";
        // The short average needs a few frames to get there, then the trial ends within half a
        // second rather than two.
        int frames = 0;
        while (q.Step() == 1 && frames < kDown)
            q.Frame(finerMs, kBudget), ++frames;
        EXPECT_EQ(q.Step(), 2);
        EXPECT_LE(frames, Frames(mb::QualityLadder::kSecondsToStepBack) + 15)
            << "the trial took " << frames << " frames";
        for (int i = 0; i < kDown - 10; ++i)
            q.Frame(kTight, kBudget);
        EXPECT_EQ(q.Step(), 2) << "the step gone back to is no trial: it waits the two seconds";
        for (int i = 0; i < 3 * kUp; ++i)
            q.Frame(10, kBudget);
        EXPECT_EQ(q.Step(), 2) << "the step that proved too slow stays out of reach";
    }
}

TEST(QualityLadder, AStepHeldPastItsTrialKeepsFramesWithSomeRoomLeft) {
    mb::QualityLadder q(3);
    q.StartAt(2);
    for (int i = 0; i < kUp; ++i)
        q.Frame(10, kBudget);
    ASSERT_EQ(q.Step(), 1);
    for (int i = 0; i < Frames(mb::QualityLadder::kSecondsOfTrial); ++i)
        q.Frame(20, kBudget);
    ASSERT_EQ(q.Step(), 1) << "60% of the budget passes the trial";
    for (int i = 0; i < 3 * kDown; ++i)
        q.Frame(27, kBudget);
    EXPECT_EQ(q.Step(), 1) << "81%, in time, is no reason to step down once the step has held";
}

TEST(QualityLadder, LongAfterAStepUpFramesJustOverTheBudgetStillWaitTheTwoSeconds) {
    mb::QualityLadder q(3);
    q.StartAt(2);
    for (int i = 0; i < kUp; ++i)
        q.Frame(10, kBudget);
    ASSERT_EQ(q.Step(), 1);
    for (int i = 0; i < Frames(mb::QualityLadder::kSecondsOfTrial); ++i)
        q.Frame(20, kBudget);
    for (int i = 0; i < kDown - 10; ++i)
        q.Frame(kTight, kBudget);
    EXPECT_EQ(q.Step(), 1) << "a step that held through its trial is judged by the two seconds";
    for (int i = 0; i < 40; ++i)
        q.Frame(kTight, kBudget);
    EXPECT_EQ(q.Step(), 2);
}

TEST(FrameQuality, APauseBreaksARunOfSlowFrames) {
    mb::FrameQuality q;
    q.StartForSoftwareRenderer();
    Feed(q, kDown - 10, kTight);
    for (int i = 0; i < 100; ++i)
        q.Paused();
    Feed(q, kDown - 10, kTight);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep)
        << "two runs of 50 slow frames, not one of 100";
    Feed(q, 10, kTight);
    EXPECT_EQ(q.Scale().Step(), mb::FrameQuality::kSoftwareScaleStep + 1);
}

// How soon a ladder climbs, at either frame rate: after three seconds under half the budget with
// hardly a frame over three quarters of it, after one under a quarter with hardly any over half,
// and not at all while frames come near the budget often or are late. Falling back is as quick
// at 60 as at 30.
TEST(QualityLadder, ClimbsSoonerTheFurtherInsideTheBudgetAndFallsBackAsQuicklyAtEitherRate) {
    struct Case {
        const char* what;
        int fps;
        double ms;          // every frame's work
        double otherMs;     // one frame in `every` takes this instead
        int every;          // 0: none
        int startStep;      // of three
        double stepSeconds; // when the step moves (0: not within 20 seconds)
        bool atMost;        // or sooner (late frames coming often step down too)
        int toStep;
    };
    const Case cases[] = {
        {"30 fps, a third of the budget", 30, 11, 0, 0, 2, 3, false, 1},
        {"30 fps, a seventh of the budget", 30, 5, 0, 0, 2, 1, false, 1},
        {"30 fps, three fifths of the budget", 30, 20, 0, 0, 2, 0, false, 2},
        {"30 fps, fast with a stall near the budget once a second", 30, 5, 28, 30, 2, 1, false, 1},
        {"30 fps, fast but near the budget every fourth frame", 30, 5, 28, 4, 2, 0, false, 2},
        {"30 fps, fast but late once a second", 30, 5, 40, 30, 2, 0, false, 2},
        {"60 fps, a third of the budget", 60, 5.5, 0, 0, 2, 3, false, 1},
        {"60 fps, a sixth of the budget", 60, 2.8, 0, 0, 2, 1, false, 1},
        {"60 fps, three fifths of the budget", 60, 10, 0, 0, 2, 0, false, 2},
        {"60 fps, fast with a stall near the budget once a second", 60, 2.8, 14, 60, 2, 1, false, 1},
        {"60 fps, fast but near the budget every fourth frame", 60, 2.8, 14, 4, 2, 0, false, 2},
        {"60 fps, fast but late once a second", 60, 2.8, 20, 60, 2, 0, false, 2},
        {"60 fps, over 90% of the budget", 60, 15.5, 0, 0, 0, 2, false, 1},
        {"60 fps, twice the budget", 60, 33, 0, 0, 0, 0.25, true, 1},
        {"30 fps, twice the budget", 30, 66, 0, 0, 0, 0.25, true, 1},
    };
    for (const Case& c : cases) {
        const double budget = 1000.0 / c.fps;
        mb::QualityLadder q(3);
        q.StartAt(c.startStep);
        int frames = 0;
        while (q.Step() == c.startStep && frames < 20 * c.fps) {
            ++frames;
            q.Frame(c.every > 0 && frames % c.every == 0 ? c.otherMs : c.ms, budget);
        }
        if (c.stepSeconds == 0) {
            EXPECT_EQ(q.Step(), c.startStep) << c.what;
            continue;
        }
        EXPECT_EQ(q.Step(), c.toStep) << c.what;
        EXPECT_LE(frames, c.stepSeconds * c.fps + 1) << c.what;
        if (!c.atMost) {
            EXPECT_GE(frames, c.stepSeconds * c.fps - 1) << c.what;
        }
    }
}

// With cores to spare a software renderer's frames stay far inside the budget at every step: it
// climbs from its coarse start to the full size and the finest shadows within seconds.
TEST(FrameQuality, FarInsideTheBudgetTheWholeLadderIsClimbedWithinSeconds) {
    for (int fps : {30, 60}) {
        mb::FrameQuality q;
        q.StartForSoftwareRenderer();
        int frames = 0;
        while ((!q.Scale().AtFinest() || !q.Shadows().AtFinest()) && frames < 60 * fps) {
            q.Frame(0.15 * 1000.0 / fps, 1000.0 / fps, true);
            ++frames;
        }
        EXPECT_TRUE(q.Scale().AtFinest() && q.Shadows().AtFinest()) << fps << " fps";
        const int steps = mb::FrameQuality::kSoftwareScaleStep + mb::ShadowQuality::kCoarsest;
        EXPECT_LE(frames, (steps + 1) * fps)
            << fps << " fps: a second a step, and the frame after a shadow step";
    }
}

TEST(FrameQuality, StartsWhereItIsToldAndStepsOnFromThere) {
    mb::FrameQuality q;
    q.StartAt(1, 2);
    EXPECT_EQ(q.Scale().Step(), 1);
    EXPECT_EQ(q.Shadows().Step(), 2);
    q.StartAt(99, -4);
    EXPECT_EQ(q.Scale().Step(), mb::RenderScale::kCoarsest) << "out of range clamps";
    EXPECT_EQ(q.Shadows().Step(), 0);
    q.StartAt(1, 2);
    Feed(q, kUp, 10);
    EXPECT_EQ(q.Scale().Step(), 0) << "the size first";
    EXPECT_EQ(q.Shadows().Step(), 2);
}

} // namespace
