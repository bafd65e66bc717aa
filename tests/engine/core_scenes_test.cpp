#include "Probe.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <fstream>

using enginetest::Log;
using enginetest::Probe;
using nlohmann::json;

namespace {

// A folder of scene and template files written by the test itself.
class SceneFolder {
public:
    SceneFolder() : root(testing_support::MakeTempDir("scenes")) {
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    ~SceneFolder() { std::filesystem::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    void Scene(const std::string& name, const json& doc) { Write("scenes/" + name + ".json", doc.dump(2)); }
    std::filesystem::path root;
};

json ProbeNode(const std::string& name, const std::string& tag) {
    return {{"name", name}, {"components", json::array({{{"type", "Probe"}, {"tag", tag}}})}};
}

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        enginetest::RegisterProbe();
        mb::RegisterEngineClasses(mb::ClassRegistry::Instance());
        Log().clear();
        folder.Scene("First", {{"objects", json::array({ProbeNode("F", "first")})}});
        folder.Scene("Second", {{"objects", json::array({ProbeNode("S", "second")})}});
        folder.Scene("Third", {{"objects", json::array({ProbeNode("T", "third")})}});
        folder.Write("scenes/build.json", R"({"scenes": ["First", "Second", "Third"]})");
        mb::EngineOptions o;
        o.assetRoot = folder.root.string();
        engine = std::make_unique<mb::Engine>(o);
        ASSERT_TRUE(engine->LoadBuildList());
        ASSERT_TRUE(engine->LoadSceneNow("First"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0 / 30);
    }
    SceneFolder folder;
    std::unique_ptr<mb::Engine> engine;
};

TEST_F(LoadTest, ALoadHeldBackWaitsUntilAllowedThenReplacesTheScene) {
    auto load = engine->LoadSceneAsync("Second");
    ASSERT_TRUE(load);
    Frames(60);
    EXPECT_EQ(engine->ActiveSceneName(), "First") << "activation is held back however long it takes";
    load->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
    EXPECT_TRUE(load->IsDone());
}

TEST_F(LoadTest, AllowedAtOnceActivatesOnTheFollowingFrame) {
    auto load = engine->LoadSceneAsync(1);
    ASSERT_TRUE(load);
    load->allowSceneActivation = true;
    EXPECT_EQ(engine->ActiveSceneName(), "First");
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
}

TEST_F(LoadTest, UnknownNamesAndNumbersStartNoLoad) {
    EXPECT_EQ(engine->LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(engine->LoadSceneAsync(7), nullptr);
    EXPECT_EQ(engine->LoadSceneAsync(-1), nullptr);
    Frames(2);
    EXPECT_EQ(engine->ActiveSceneName(), "First");
}

TEST_F(LoadTest, ASecondLoadStartedWhileTheFirstActivatesIsDroppedWithItsScene) {
    auto first = engine->LoadSceneAsync("Second");
    first->allowSceneActivation = true;
    auto second = engine->LoadSceneAsync("Third"); // held back by the scene that is about to go
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
    EXPECT_TRUE(second->Cancelled());
    // The new scene's own loads are not blocked by the orphan.
    auto third = engine->LoadSceneAsync("Third");
    third->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Third");
}

TEST_F(LoadTest, TwoAllowedLoadsActivateInOrder) {
    auto a = engine->LoadSceneAsync("Second");
    auto b = engine->LoadSceneAsync("Third");
    a->allowSceneActivation = b->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Third");
}

TEST_F(LoadTest, TemplatesWithOverrides) {
    folder.Write("templates/Pair.json", R"({"objects": [{"name": "Root",
        "components": [{"type": "Probe", "tag": "root", "number": 1, "other": "Root/Child"}],
        "children": [{"name": "Child", "components": [{"type": "Probe", "tag": "child"}]}]}]})");
    json doc = {{"objects",
                 json::array({{{"template", "Pair"},
                               {"name", "Renamed"},
                               {"transform", {{"position", {1, 2, 3}}}},
                               {"overrides",
                                {{"Renamed/Child", {{"Probe", {{"tag", "overridden"}}}, {"shown", false}}}}}},
                              {{"template", "Pair"}}})}};
    ASSERT_TRUE(engine->ActivateSceneFromJson("T", doc));
    mb::Object* renamed = engine->Find("Renamed");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->transform.localPosition, mb::Vec3(1, 2, 3));
    mb::Object* child = engine->Find("Renamed/Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetComponent<Probe>()->tag, "overridden");
    EXPECT_FALSE(child->Shown());
    EXPECT_EQ(engine->Find("Root/Child")->GetComponent<Probe>()->tag, "child")
        << "the second copy is untouched";
    EXPECT_EQ(renamed->GetComponent<Probe>()->number, 1);

    mb::Object& made = engine->Instantiate({"Pair"}, {5, 0, 0});
    EXPECT_EQ(made.transform.localPosition, mb::Vec3(5, 0, 0));
    EXPECT_NE(made.GetComponent<Probe>(), nullptr);
}

TEST_F(LoadTest, BadFilesAreReportedWithFileObjectAndFieldAndChangeNothing) {
    struct Case {
        const char* name;
        std::string text;
        std::string expect;
    } cases[] = {
        {"not json", "{ \"objects\": [ ", "scenes/Bad.json: not valid JSON"},
        {"no objects", R"({"things": []})", "\"objects\" list"},
        {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "scenes/Bad.json: A: Nope: unknown component type 'Nope'"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "colour": 1}]}]})",
         "scenes/Bad.json: A: Probe.colour: unknown field 'colour' of Probe"},
        {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": "five"}]}]})",
         "scenes/Bad.json: A: Probe.number: expected an integer, got text"},
        {"float for int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 1.5}]}]})",
         "expected an integer, got a number"},
        {"int out of range",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "number": 18446744073709551615}]}]})",
         "A: Probe.number: integer 18446744073709551615 is out of range"},
        {"dangling reference",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "other": "A/C"}]}]}]})",
         "scenes/Bad.json: A/B: Probe.other: dangling reference: no object at 'A/C'"},
        {"dangling in list",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "list": ["A", "Z"]}]}]})",
         "A: Probe.list: dangling reference: no object at 'Z'"},
        {"missing handler",
         R"({"objects": [{"name": "A", "components": [{"type": "UIRect"}, {"type": "Button", "onClick": {"call": "Probe.Pokey"}}]}]})",
         "A: Button.onClick: binding to missing handler 'Probe.Pokey'"},
        {"wrong handler argument",
         R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": {"call": "Probe.Count", "arg": "x"}}]}]})",
         "handler Probe.Count takes integer, the binding gives text"},
        {"unknown template", R"({"objects": [{"template": "Ghost"}]})", "no template 'Ghost'"},
        {"self-including template", R"({"objects": [{"template": "Loop"}]})", "nested too deeply"},
        {"nameless object", R"({"objects": [{"components": []}]})", "needs a non-empty \"name\""},
        {"name not text", R"({"objects": [{"name": 5}]})", "needs a non-empty \"name\""},
        {"template name not text", R"({"objects": [{"template": "Loop", "name": ["A"]}]})",
         "Loop: name: 'name' on a template instance needs a template with exactly one top-level object"},
    };
    folder.Write("templates/Loop.json", R"({"objects": [{"template": "Loop"}]})");
    folder.Write("scenes/build.json", R"({"scenes": ["First", "Bad"]})");
    ASSERT_TRUE(engine->LoadBuildList());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("scenes/Bad.json", c.text);
        std::vector<std::string> messages;
        auto previous = mb::SetLogSink([&](bool, std::string_view m) { messages.emplace_back(m); });
        EXPECT_FALSE(engine->LoadSceneNow("Bad"));
        auto load = engine->LoadSceneAsync("Bad");
        ASSERT_TRUE(load);
        load->allowSceneActivation = true;
        Frames(2);
        mb::SetLogSink(previous);
        EXPECT_EQ(engine->ActiveSceneName(), "First");
        bool found = false;
        for (auto& m : messages)
            found = found || m.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << "expected a message containing: " << c.expect
                           << "\nfirst message: " << (messages.empty() ? "(none)" : messages.front());
    }
}

TEST_F(LoadTest, BindingsCallTheirHandlerWithTheArgument) {
    json doc = json::parse(R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe", "tag": "t"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Say", "components": [{"type": "UIRect"},
                {"type": "Button", "onClick": {"call": "Probe.Say", "arg": "hello"}}]},
            {"name": "Count", "components": [{"type": "UIRect"},
                {"type": "Button", "onClick": {"call": "Probe.Count", "arg": 3}}]}]}]})");
    ASSERT_TRUE(engine->ActivateSceneFromJson("B", doc));
    engine->Find("Canvas/Say")->GetComponent<mb::Button>()->Press();
    engine->Find("Canvas/Count")->GetComponent<mb::Button>()->Press();
    EXPECT_EQ(Log().back(), "t says hello");
    EXPECT_EQ(engine->FindObjectOfType<Probe>()->number, 3);
}

} // namespace
