/*
 * Checks the two-step scene change of LoadingSceneScript: LoadScene requests a scene and holds it
 * back, and AllowLoad, run as a sequence, permits its activation on a following frame. The fixture
 * builds three small scenes and starts in "Start", so the active scene name and the marker objects
 * show which load went through. Tests step frames by hand to look at the state between request,
 * permission and activation.
 */
#include "FlowFixture.h"
#include "game/flow/LoadingSceneScript.h"

#include <gtest/gtest.h>

namespace {

using flow_test::TempAssets;

// Three scenes, each with its loader and a marker object named after the scene.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        flow_test::ResetGameState();
        // The order gives the build numbers: Start is 0, A is 1 and B is 2.
        assets.Write("scenes/build.json", R"({"scenes": ["Start", "A", "B"]})");
        for (const char* name : {"Start", "A", "B"})
            assets.Write(
                std::string("scenes/") + name + ".json",
                std::string(
                    R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingSceneScript"}]},)") +
                    R"({"name": "Marker)" + name + R"("}]})");
        game = std::make_unique<testing_support::Harness>(assets.root.string());
        ASSERT_TRUE(game->engine.LoadSceneNow("Start"));
    }
    // Looks the loader up on every call, because a scene change replaces it and a kept reference
    // would dangle. The active scene must contain one.
    LoadingSceneScript& Loader() { return *game->engine.FindObjectOfType<LoadingSceneScript>(); }
    // The sequence's first step runs inside StartSequence, so the permission counts at once,
    // without a frame in between.
    void Allow() { Loader().StartSequence(Loader().AllowLoad()); }
    std::string Active() { return game->engine.ActiveSceneName(); }

    TempAssets assets;
    std::unique_ptr<testing_support::Harness> game;
};

TEST_F(LoaderTest, FirstRequestWinsUntilAllowed) {
    Loader().LoadScene(std::string("A"));
    // Dropped, because the request for "A" is still pending; otherwise "B" would be active at the
    // end.
    Loader().LoadScene(std::string("B"));
    game->Frames(3);
    EXPECT_EQ(Active(), "Start") << "activation is held back until AllowLoad";
    Allow();
    game->Frames(1);
    EXPECT_EQ(Active(), "A");
}

TEST_F(LoaderTest, LoadThenAllowInOneHandlerActivatesOnTheNextFrame) {
    Loader().LoadScene(std::string("B"));
    Allow();
    EXPECT_EQ(Active(), "Start");
    game->Frames(1);
    EXPECT_EQ(Active(), "B");
    EXPECT_NE(game->Find("MarkerB"), nullptr);
    EXPECT_EQ(game->Find("MarkerStart"), nullptr) << "the old scene is replaced entirely";
}

// The result is the reverse of what the name suggests: true means a new request would be accepted.
TEST_F(LoaderTest, IsLoadingSomethingIsTrueOnlyWhileIdle) {
    EXPECT_TRUE(Loader().IsLoadingSomething()) << "fresh loader";
    Loader().LoadScene(std::string("A"));
    EXPECT_FALSE(Loader().IsLoadingSomething()) << "between LoadScene and AllowLoad";
    Allow();
    EXPECT_TRUE(Loader().IsLoadingSomething()) << "idle again once activation is permitted";
}

// Permission frees the loader before the scene has changed, so "B" is accepted as a new pending
// load. "A" still activates on the next frame.
TEST_F(LoaderTest, ALoadInTheGapAfterAllowStartsASecondLoad) {
    Loader().LoadScene(std::string("A"));
    Allow();
    Loader().LoadScene(std::string("B"));
    EXPECT_FALSE(Loader().IsLoadingSomething());
    game->Frames(1);
    EXPECT_EQ(Active(), "A") << "the permitted load activates first";
}

TEST_F(LoaderTest, UnknownNamesStartNothing) {
    // Names must match exactly: "a" differs from "A" in case, and "Start " has a trailing space.
    for (const char* name : {"Nowhere", "", "a", "Start "}) {
        Loader().LoadScene(std::string(name));
        EXPECT_TRUE(Loader().IsLoadingSomething()) << "'" << name << "'";
    }
    // Only 0 to 2 are valid build numbers here, so 7 and -1 lie beyond either end.
    Loader().LoadScene(7);
    Loader().LoadScene(-1);
    EXPECT_TRUE(Loader().IsLoadingSomething());
    Allow();
    game->Frames(3);
    EXPECT_EQ(Active(), "Start");
    // After the failed requests a real one still goes through.
    Loader().LoadScene(std::string("A"));
    Allow();
    game->Frames(1);
    EXPECT_EQ(Active(), "A");
}

TEST_F(LoaderTest, AllowWithNothingPendingDoesNothing) {
    Allow();
    game->Frames(3);
    EXPECT_EQ(Active(), "Start");
    EXPECT_TRUE(Loader().IsLoadingSomething());
}

TEST_F(LoaderTest, LoadByBuildNumber) {
    Loader().LoadScene(2);
    Allow();
    game->Frames(1);
    EXPECT_EQ(Active(), "B");
}

TEST_F(LoaderTest, AllowAfterAWaitOfGameTime) {
    Loader().LoadScene(std::string("A"));
    Loader().StartSequence(Loader().AllowLoad(1.0f));
    // The wait is 1.0 s: after 0.9 s the old scene must remain, and at 1.1 s in total the new one
    // must be active.
    game->Seconds(0.9);
    EXPECT_EQ(Active(), "Start");
    game->Seconds(0.2);
    EXPECT_EQ(Active(), "A");
}

TEST_F(LoaderTest, DelayedAllowOfADestroyedLoaderDoesNothing) {
    // A caller's delayed AllowLoad whose loader is destroyed before the wait ends does nothing.
    auto* caller = &game->Find("MarkerStart")->AddComponent<LoadingSceneScript>();
    Loader().LoadScene(std::string("A"));
    // The sequence runs on the caller, so destroying the other loader does not end it. Its wait
    // finishes at 0.5 s, when the loader it would act on is gone.
    caller->StartSequence(Loader().AllowLoad(0.5f));
    game->Find("Loader")->Destroy();
    game->Seconds(1.0);
    EXPECT_EQ(Active(), "Start");
}

TEST_F(LoaderTest, ReloadCurrentSceneBuildsItAgain) {
    mb::Object* before = game->Find("MarkerStart");
    EXPECT_EQ(Loader().GetCurrentSceneName(), "Start");
    // Needs no separate AllowLoad, unlike LoadScene; one frame is enough.
    Loader().ReloadCurrentScene();
    game->Frames(1);
    EXPECT_EQ(Active(), "Start");
    mb::Object* after = game->Find("MarkerStart");
    ASSERT_NE(after, nullptr);
    // Only the addresses are compared. The old object no longer exists, so it must not be
    // dereferenced.
    EXPECT_NE(after, before);
}

TEST_F(LoaderTest, HandlersAreBindable) {
    const mb::ClassInfo* info = game->engine.registry.Find("LoadingSceneScript");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->FindHandler("LoadScene"), nullptr);
    // LoadScene also takes a build number, but the handler bound under this name is the one with
    // text.
    EXPECT_EQ(info->FindHandler("LoadScene")->arg, mb::ArgKind::Text);
    ASSERT_NE(info->FindHandler("ReloadCurrentScene"), nullptr);
    EXPECT_EQ(info->FindHandler("ReloadCurrentScene")->arg, mb::ArgKind::None);
}

} // namespace
