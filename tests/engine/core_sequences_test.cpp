/*
 * Runs coroutine sequences on a component of a live engine and checks when they advance and when
 * their frames are freed. Each step writes to a shared log, which the fixture empties, and the
 * tests then drive time by hand, a thirtieth of a second per frame. A flag in the component
 * mirrors the life of the coroutine's frame, so a test can tell a sequence that was destroyed from
 * one that merely stands still. Other tests end sequences from outside or run many at once.
 */
#include "Probe.h"

#include <gtest/gtest.h>

#include <memory>

using enginetest::Log;

namespace {

// Lives as a local of the coroutine, so its destructor runs both when the body ends and when a
// suspended frame is destroyed. It writes through the pointer at that moment, so the flag must
// outlive the frame.
struct FrameGuard {
    bool* alive;
    explicit FrameGuard(bool* a) : alive(a) { *alive = true; }
    ~FrameGuard() { *alive = false; }
};

class Sequencer : public mb::Behaviour {
public:
    bool frameAlive = false;
    mb::Sequence Steps() {
        FrameGuard guard(&frameAlive);
        Log().push_back("step 0");
        co_await mb::Wait(0.5);
        Log().push_back("step 1");
        co_await mb::NextFrame();
        Log().push_back("step 2");
    }
    // Waits, as a usage report does, on something shared with another thread.
    mb::Sequence AwaitShared(std::shared_ptr<int> held) {
        // The test passes 1, so the condition stays false. The lambda's copy of the pointer lives
        // in the suspended frame and is freed with it.
        mb::WaitUntil never([held] { return *held < 0; });
        co_await never;
    }
};

class SequenceTest : public ::testing::Test {
public:
    void SetUp() override {
        Log().clear();
        obj = &engine.CreateObject("S");
        seq = &obj->AddComponent<Sequencer>();
        engine.Frame(1.0 / 30);
    }
    mb::Engine engine;
    mb::Object* obj = nullptr;
    Sequencer* seq = nullptr;
};

TEST_F(SequenceTest, FirstStepRunsAtOnceThenWaitsInGameTime) {
    seq->StartSequence(seq->Steps());
    EXPECT_EQ(Log(), std::vector<std::string>{"step 0"});
    // 14 / 30 s falls short of the wait and the 15th frame reaches 0.5 s; the frame after that
    // serves NextFrame.
    for (int i = 0; i < 14; ++i)
        engine.Frame(1.0 / 30);
    EXPECT_EQ(Log().size(), 1u) << "0.467 s is not yet 0.5 s";
    engine.Frame(1.0 / 30);
    EXPECT_EQ(Log().back(), "step 1");
    engine.Frame(1.0 / 30);
    EXPECT_EQ(Log().back(), "step 2");
    EXPECT_FALSE(seq->frameAlive) << "a finished sequence releases its frame";
}

TEST_F(SequenceTest, WaitsStandStillWhileTheTimeScaleIsZero) {
    seq->StartSequence(seq->Steps());
    engine.time.timeScale = 0;
    for (int i = 0; i < 100; ++i)
        engine.Frame(1.0 / 30);
    EXPECT_EQ(Log().size(), 1u);
    engine.time.timeScale = 1;
    for (int i = 0; i < 15; ++i)
        engine.Frame(1.0 / 30);
    EXPECT_EQ(Log().back(), "step 1");
}

TEST_F(SequenceTest, EndsWithItsBehaviour) {
    struct Case {
        const char* name;
        std::function<void(SequenceTest&)> end;
    } cases[] = {
        {"object destroyed", [](SequenceTest& t) { t.obj->Destroy(); }},
        {"object hidden", [](SequenceTest& t) { t.obj->SetShown(false); }},
        {"scene replaced",
         [](SequenceTest& t) {
             t.engine.ActivateSceneFromJson("Next", {{"objects", nlohmann::json::array()}});
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        obj = &engine.CreateObject("S");
        seq = &obj->AddComponent<Sequencer>();
        engine.Frame(1.0 / 30);
        seq->StartSequence(seq->Steps());
        bool* alive = &seq->frameAlive;
        // Keeps the component's memory after its object is gone, since alive points into it.
        auto keep = seq->SharedFromThis();
        c.end(*this);
        engine.Frame(1.0 / 30);
        EXPECT_FALSE(*alive);
        // A full second, twice the wait, in which a surviving sequence would log step 1.
        for (int i = 0; i < 30; ++i)
            engine.Frame(1.0 / 30);
        EXPECT_EQ(Log(), std::vector<std::string>{"step 0"});
    }
}

// A report's request is shared with the worker thread that sends it; a sequence ended while it
// waits must give its share back exactly once, or the last owner frees it twice.
TEST_F(SequenceTest, ASequenceEndedWhileWaitingReleasesWhatItsWaitHolds) {
    auto held = std::make_shared<int>(1);
    seq->StartSequence(seq->AwaitShared(held));
    engine.Frame(1.0 / 30);
    EXPECT_GT(held.use_count(), 1);
    engine.ActivateSceneFromJson("Next", {{"objects", nlohmann::json::array()}});
    engine.Frame(1.0 / 30);
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(SequenceTest, AThousandSequencesOnManyBehavioursAllFinish) {
    std::vector<Sequencer*> all;
    for (int i = 0; i < 100; ++i) {
        auto& s = engine.CreateObject("S" + std::to_string(i)).AddComponent<Sequencer>();
        all.push_back(&s);
    }
    engine.Frame(1.0 / 30);
    Log().clear();
    for (auto* s : all)
        for (int k = 0; k < 10; ++k)
            s->StartSequence(s->Steps());
    // 15 frames for the wait, one for NextFrame and four to spare.
    for (int i = 0; i < 20; ++i)
        engine.Frame(1.0 / 30);
    EXPECT_EQ(std::count(Log().begin(), Log().end(), "step 2"), 1000);
    for (auto* s : all)
        EXPECT_EQ(s->RunningSequences(), 0u);
}

} // namespace
