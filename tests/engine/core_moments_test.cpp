/*
 * Checks when the engine gives behaviours their moments and how objects are looked up, using
 * scenes built in memory. Most tests activate a scene of probes, run frames by hand with a chosen
 * length and compare the shared log with the exact order expected. The log is cleared in the
 * middle of a test where the setup's own moments would hide the ones under test.
 */
#include "Probe.h"
#include "engine/classes/EngineClasses.h"

#include <gtest/gtest.h>

using enginetest::Log;
using enginetest::Probe;
using nlohmann::json;

namespace {

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before any scene is activated, because the scenes name the type as
        // text. Clearing the log removes what earlier tests in the same program left in it.
        enginetest::RegisterProbe(engine);
        mb::InstallEngine(engine);
        Log().clear();
    }
    static json ProbeObject(const std::string& name, const std::string& tag, json extra = json::object()) {
        json c = {{"type", "Probe"}, {"tag", tag}};
        c.update(extra);
        return {{"name", name}, {"components", json::array({c})}};
    }
    mb::Engine engine;
};

// The expected order has two parts: every enable comes before the first create, and each pass goes
// parent, child, then next top-level object. Frame moments are switched on only after activation,
// and the one frame of 0.02 s holds exactly one fixed step, which runs for all probes before any
// update.
TEST_F(CoreTest, EveryCreationOfANewSceneRunsBeforeItsFirstFrame) {
    json a = ProbeObject("A", "a");
    a["children"] = json::array({ProbeObject("B", "b")});
    json doc = {{"objects", json::array({a, ProbeObject("C", "c")})}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", doc));
    for (auto* p : engine.FindObjectsOfType<Probe>())
        p->logFrames = true;
    engine.Frame(0.02);
    std::vector<std::string> expected = {"enable a", "enable b", "enable c", "create a",
                                         "create b", "create c", "fixed a",  "fixed b",
                                         "fixed c",  "update a", "update b", "update c"};
    EXPECT_EQ(Log(), expected);
}

// No frame is run after the second activation, so the whole exchange has to happen inside that
// call: the old scene's disable and destroy first, then the new scene's enable and create. The
// kept object logs nothing, as it is neither disabled nor enabled again.
TEST_F(CoreTest, ReplacedSceneIsDisabledAndDestroyedButKeptObjectsSurvive) {
    json doc = {{"objects", json::array({ProbeObject("Old", "old"), ProbeObject("Keep", "keep")})}};
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", doc));
    engine.KeepAcrossLoads(*engine.Find("Keep"));
    Log().clear();
    ASSERT_TRUE(engine.ActivateSceneFromJson("Two", {{"objects", json::array({ProbeObject("New", "new")})}}));
    std::vector<std::string> expected = {"disable old", "destroy old", "enable new", "create new"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(engine.ActiveSceneName(), "Two");
    ASSERT_NE(engine.Find("Keep"), nullptr);
    EXPECT_EQ(engine.Find("Old"), nullptr);
}

// A behaviour whose last moments look for a kept object, as a level's heroine reaches the audio
// manager when her scene is left.
class Farewell : public mb::Behaviour {
public:
    // One moment looks up by name and the other by type, so both kinds of lookup are tried while
    // the scene is being taken down.
    void OnDisable() override { Log().push_back(FindByName("Keep") ? "found keep" : "no keep"); }
    void OnDestroy() override {
        Log().push_back(engine().FindObjectOfType<Probe>() ? "found probe" : "no probe");
    }
};

TEST_F(CoreTest, LastMomentsOfAReplacedSceneCanStillLookThingsUp) {
    ASSERT_TRUE(
        engine.ActivateSceneFromJson("One", {{"objects", json::array({ProbeObject("Keep", "keep")})}}));
    engine.KeepAcrossLoads(*engine.Find("Keep"));
    // Added by its C++ type, which needs no entry in the registry; only types named in scene files
    // do.
    engine.CreateObject("Leaving").AddComponent<Farewell>();
    engine.Frame(0.02);
    Log().clear();
    ASSERT_TRUE(engine.ActivateSceneFromJson("Two", {{"objects", json::array()}}));
    std::vector<std::string> expected = {"found keep", "found probe"};
    EXPECT_EQ(Log(), expected);
}

TEST_F(CoreTest, HiddenObjectsAreCreatedWhenFirstShown) {
    json hidden = ProbeObject("H", "h");
    hidden["shown"] = false;
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", {{"objects", json::array({hidden})}}));
    engine.Frame(0.02);
    // Neither enable nor create may run while the object is hidden, even over a whole frame.
    EXPECT_TRUE(Log().empty());
    engine.Find("H")->SetShown(true);
    engine.Frame(0.02);
    std::vector<std::string> expected = {"enable h", "create h"};
    EXPECT_EQ(Log(), expected);
    engine.Find("H")->SetShown(false);
    // Checked without another frame: hiding disables at once, unlike Destroy, whose moments wait.
    EXPECT_EQ(Log().back(), "disable h");
}

TEST_F(CoreTest, DestroyIsDeferredToTheEndOfTheFrame) {
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", {{"objects", json::array({ProbeObject("A", "a")})}}));
    engine.Frame(0.02);
    mb::Object* a = engine.Find("A");
    mb::Ref<mb::Object> ref(a);
    Log().clear();
    // The raw pointer must not be used once the next frame has run, so the checks after it go
    // through the log and a fresh lookup.
    a->Destroy();
    EXPECT_FALSE(ref) << "a destroyed object reads as none at once";
    EXPECT_TRUE(Log().empty()) << "but its moments run only at the end of the frame";
    engine.Frame(0.02);
    std::vector<std::string> expected = {"disable a", "destroy a"};
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(CoreTest, FixedStepsFollowGameTimeWithBoundedCatchUp) {
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", {{"objects", json::array({ProbeObject("A", "a")})}}));
    auto* p = engine.FindObjectOfType<Probe>();
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0 / 30);
    EXPECT_EQ(p->fixedSteps, 50) << "one second of frames is 50 steps of 0.02 s";
    // Uncapped, five seconds would be 250 steps.
    engine.Frame(5.0);
    EXPECT_EQ(p->fixedSteps, 50 + engine.time.maxStepsPerFrame) << "a long frame is capped";
    engine.time.timeScale = 0;
    // Taken right after the capped frame, so this also shows that the time the cap cut off is not
    // caught up during the paused frames.
    int before = p->fixedSteps;
    for (int i = 0; i < 30; ++i)
        engine.Frame(1.0 / 30);
    EXPECT_EQ(p->fixedSteps, before) << "no physics while time stands still";
}

TEST_F(CoreTest, MainThreadQueueRunsPostedWorkBetweenFrames) {
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", {{"objects", json::array()}}));
    std::atomic<int> ran{0};
    std::thread t([&] { engine.mainThread.Post([&] { ran = 1; }); });
    // Joining first makes the next check meaningful: the work has certainly been posted, and it
    // still has not run until a frame takes it.
    t.join();
    EXPECT_EQ(ran, 0);
    engine.Frame(0.02);
    EXPECT_EQ(ran, 1);
}

TEST_F(CoreTest, LookupsByPathNameAndTypeAndRename) {
    json a = ProbeObject("Canvas", "c");
    a["children"] = json::array({{{"name", "Page1"}, {"children", json::array({{{"name", "Heading"}}})}}});
    ASSERT_TRUE(engine.ActivateSceneFromJson("One", {{"objects", json::array({a})}}));
    mb::Object* h = engine.Find("Canvas/Page1/Heading");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Path(), "Canvas/Page1/Heading");
    EXPECT_EQ(engine.FindByName("Heading"), h);
    // A path has to match at every level; the heading under Page1 is no answer for Page2.
    EXPECT_EQ(engine.Find("Canvas/Page2/Heading"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Probe>()->tag, "c");
    // Paths follow the current names, so renaming makes the old path stop working at once.
    h->SetName("Title");
    EXPECT_EQ(engine.Find("Canvas/Page1/Title"), h);
    EXPECT_EQ(engine.Find("Canvas/Page1/Heading"), nullptr);
}

} // namespace
