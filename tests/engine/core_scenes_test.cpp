/*
 * Drives a real engine through scene loading: loads held back and allowed, parsing on a worker,
 * parsing ahead, refusal of damaged files, templates with overrides, and button bindings. The
 * fixture writes three small scenes into a temporary folder and opens First; a test then starts
 * loads and runs frames itself, so a load started with LoadSceneAsync can activate only in a frame
 * the test asks for. What came out is read from the active scene's name, the objects found in it
 * and the Probe components they carry. Tests that expect an error message swap in their own log
 * sink, and put the previous one back before looking at what it caught.
 */
#include "Probe.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using enginetest::Log;
using enginetest::Probe;
using nlohmann::json;

namespace {

// A folder of scene and template files written by the test itself.
class SceneFolder {
public:
    SceneFolder() : root(testing_support::MakeTempDir("scenes")) {
        // Write opens its file through an ofstream, which makes no folders; without these two the
        // text would be lost without an error.
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
    }
    ~SceneFolder() { std::filesystem::remove_all(root); }
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the engine looks at it. Writing a path again replaces the old text, which several tests use
    // to damage or change a scene.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
    void Scene(const std::string& name, const json& doc) { Write("scenes/" + name + ".json", doc.dump(2)); }
    std::filesystem::path root;
};

// The braces become a JSON object because each inner pair starts with text, while json::array
// keeps the components a list. ProbeNode("F", "first") gives {"name": "F", "components": [{"type":
// "Probe", "tag": "first"}]}.
json ProbeNode(const std::string& name, const std::string& tag) {
    return {{"name", name}, {"components", json::array({{{"type", "Probe"}, {"tag", tag}}})}};
}

// Begins each test with First open and with Second and Third ready to be loaded by name or by
// their place in the build list, counted from 0.
class LoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is reached without an engine or a fixture, so entries left by an earlier test
        // would otherwise still be in it.
        Log().clear();
        folder.Scene("First", {{"objects", json::array({ProbeNode("F", "first")})}});
        folder.Scene("Second", {{"objects", json::array({ProbeNode("S", "second")})}});
        folder.Scene("Third", {{"objects", json::array({ProbeNode("T", "third")})}});
        folder.Write("scenes/build.json", R"({"scenes": ["First", "Second", "Third"]})");
        mb::EngineOptions o;
        o.assetRoot = folder.root.string();
        engine = std::make_unique<mb::Engine>(o);
        mb::InstallEngine(*engine);
        // Has to come before the first scene is opened: the scenes name the Probe component, and a
        // component type the engine does not know makes a load fail.
        enginetest::RegisterProbe(*engine);
        // A fatal failure in SetUp makes the test framework skip the test's body, so the tests can
        // count on First being open.
        ASSERT_TRUE(engine->LoadBuildList());
        ASSERT_TRUE(engine->LoadSceneNow("First"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(1.0 / 30);
    }
    // Declared before the engine on purpose of order: members are destroyed last to first, so the
    // engine is gone before its asset folder is deleted.
    SceneFolder folder;
    std::unique_ptr<mb::Engine> engine;
};

TEST_F(LoadTest, ALoadHeldBackWaitsUntilAllowedThenReplacesTheScene) {
    auto load = engine->LoadSceneAsync("Second");
    ASSERT_TRUE(load);
    // Sixty frames of 1/30 s are two seconds of game time, all without permission to activate.
    Frames(60);
    EXPECT_EQ(engine->ActiveSceneName(), "First") << "activation is held back however long it takes";
    load->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
    EXPECT_TRUE(load->IsDone());
}

// Giving permission changes nothing by itself; the name is checked before the frame as well as
// after it to show that the scene is swapped inside Frame. The number 1 is Second, since the build
// list counts from 0.
TEST_F(LoadTest, AllowedAtOnceActivatesOnTheFollowingFrame) {
    auto load = engine->LoadSceneAsync(1);
    ASSERT_TRUE(load);
    load->allowSceneActivation = true;
    EXPECT_EQ(engine->ActiveSceneName(), "First");
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
}

// Physics steps per frame over a scene's first frames, counted from the frame that activates it.
std::vector<long long> StepsPerFrame(mb::Engine& e, int frames) {
    // Holds the growth of the step counter during each frame rather than the counter itself, so
    // that runs begun at different counts can be compared.
    std::vector<long long> out;
    for (int i = 0; i < frames; ++i) {
        long long before = e.time.fixedStepCount;
        e.Frame(1.0 / 30);
        out.push_back(e.time.fixedStepCount - before);
    }
    return out;
}

// Frames of 1/30 s against steps of 1/50 s leave a part-step over that cycles every three frames.
// However much the previous scene left, a loaded scene's frames step exactly as those of a scene
// opened before the first frame, and the activating frame is its first.
TEST_F(LoadTest, AScenesFramesStepAlikeHoweverItWasOpened) {
    ASSERT_TRUE(engine->LoadSceneNow("Second"));
    EXPECT_EQ(engine->ActiveSceneFrames(), 0);
    // Three frames last 0.1 s, which is five steps of 1/50 s, so six frames cover the cycle twice.
    std::vector<long long> opened = StepsPerFrame(*engine, 6);
    EXPECT_EQ(engine->ActiveSceneFrames(), 6);
    // By the arithmetic, one frame leaves 1/75 s over (1/30 less one step of 1/50), two leave
    // 1/150 s and three leave nothing. The three rounds therefore leave First at each point of the
    // cycle.
    for (int leftover = 1; leftover <= 3; ++leftover) {
        ASSERT_TRUE(engine->LoadSceneNow("First"));
        Frames(leftover);
        auto load = engine->LoadSceneAsync("Second");
        ASSERT_TRUE(load);
        load->allowSceneActivation = true;
        // Read before the frame that activates Second, so that this frame's steps are counted too.
        // The counter has to run on through the change of scene for the difference to mean
        // anything.
        long long before = engine->time.fixedStepCount;
        Frames(1);
        ASSERT_EQ(engine->ActiveSceneName(), "Second");
        EXPECT_EQ(engine->ActiveSceneFrames(), 1) << "the activating frame is the scene's first";
        std::vector<long long> loaded = {engine->time.fixedStepCount - before};
        // The activating frame and these five make six, the length of the run it is compared with.
        for (long long n : StepsPerFrame(*engine, 5))
            loaded.push_back(n);
        EXPECT_EQ(loaded, opened) << "after " << leftover << " frames of the previous scene";
    }
}

// The build list holds numbers 0 to 2, so 7 lies past its end and -1 before its start. A load that
// cannot begin is a null result, not a load that is cancelled later, and the two frames show that
// nothing was queued.
TEST_F(LoadTest, UnknownNamesAndNumbersStartNoLoad) {
    EXPECT_EQ(engine->LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_EQ(engine->LoadSceneAsync(7), nullptr);
    EXPECT_EQ(engine->LoadSceneAsync(-1), nullptr);
    Frames(2);
    EXPECT_EQ(engine->ActiveSceneName(), "First");
}

// Both loads are started while First is open. Permission decides their fate: Third is still held
// back when First goes, so it is cancelled, whereas TwoAllowedLoadsActivateInOrder shows an
// allowed load outliving the scene it was started in.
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

// A scene opened at once (the driver's load, a tool) replaces the one that held a load back; that
// load, broken or not, is dropped with it and blocks nothing after it.
TEST_F(LoadTest, LoadsHeldBackByASceneOpenedOverAreDropped) {
    // The text stops inside the list, so it cannot be parsed. The two frames give the engine the
    // chance to run into that while the load is still held back.
    folder.Write("scenes/Third.json", "{\"objects\": [");
    auto broken = engine->LoadSceneAsync("Third");
    Frames(2);
    ASSERT_TRUE(engine->LoadSceneNow("Second"));
    EXPECT_TRUE(broken->Cancelled());
    auto next = engine->LoadSceneAsync("First");
    next->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "First");
}

// One frame activates one scene, even with two loads allowed. The second load was also started
// under First, yet it survives First's removal and follows a frame later.
TEST_F(LoadTest, TwoAllowedLoadsActivateInOrder) {
    auto a = engine->LoadSceneAsync("Second");
    auto b = engine->LoadSceneAsync("Third");
    a->allowSceneActivation = b->allowSceneActivation = true;
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Second");
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Third");
}

// The game's path: files parsed on a worker thread while frames go on, activation still held
// back until allowed, and a damaged file cancelling its load with a message.
TEST_F(LoadTest, ThreadedLoadsParseOnAWorkerAndActivateOnlyWhenAllowed) {
    folder.Write("scenes/Third.json", "{\"objects\": [");
    // Shared pointers, because the executor and the work it hands out capture copies: the list and
    // its mutex live as long as the last of them, whichever ends first.
    auto parsedOn = std::make_shared<std::vector<std::thread::id>>();
    auto mutex = std::make_shared<std::mutex>();
    mb::EngineOptions o;
    o.assetRoot = folder.root.string();
    o.headless = false;
    mb::Executor threads = mb::ThreadExecutor();
    // Wraps the real thread executor, so the work still runs on its threads and the thread is
    // noted just before the work begins.
    o.executor = [=](std::function<void()> work) {
        return threads([=, work = std::move(work)] {
            {
                // The inner block gives the lock back before work() runs; otherwise one parse
                // would keep other workers waiting for its whole length.
                std::lock_guard lock(*mutex);
                parsedOn->push_back(std::this_thread::get_id());
            }
            work();
        });
    };
    mb::Engine threaded(o);
    mb::InstallEngine(threaded);
    enginetest::RegisterProbe(threaded);
    ASSERT_TRUE(threaded.LoadBuildList());
    ASSERT_TRUE(threaded.LoadSceneNow("First"));

    // Runs frames until done() holds, but at most 500 of them, so a load that never ends fails the
    // checks below instead of hanging the test. Frame time is made up and passes at once; the 2 ms
    // sleep gives the worker real time to parse.
    auto until = [&](auto done) {
        for (int i = 0; i < 500 && !done(); ++i) {
            threaded.Frame(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    auto load = threaded.LoadSceneAsync("Second");
    ASSERT_TRUE(load);
    for (int i = 0; i < 30; ++i)
        threaded.Frame(1.0 / 30);
    EXPECT_EQ(threaded.ActiveSceneName(), "First") << "held back while parsed";
    load->allowSceneActivation = true;
    until([&] { return load->IsDone(); });
    EXPECT_EQ(threaded.ActiveSceneName(), "Second");

    std::vector<std::string> messages;
    auto previous = mb::SetLogSink([&](bool, std::string_view m) { messages.emplace_back(m); });
    auto broken = threaded.LoadSceneAsync("Third");
    // Allowed at once, so that a missing activation can only come from the damaged file and not
    // from the load being held back.
    broken->allowSceneActivation = true;
    until([&] { return broken->Cancelled(); });
    // The sink holds a reference to the local messages, so it must be taken out before that list
    // goes away.
    mb::SetLogSink(previous);
    EXPECT_TRUE(broken->Cancelled());
    EXPECT_EQ(threaded.ActiveSceneName(), "Second");
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("scenes/Third.json: not valid JSON"), std::string::npos)
        << messages.front();

    std::lock_guard lock(*mutex);
    // One piece of work is expected for First, Second and Third alike, so the file opened by
    // LoadSceneNow counts too. The size is checked first because the loop below would pass on an
    // empty list.
    ASSERT_GE(parsedOn->size(), 3u);
    for (auto id : *parsedOn)
        EXPECT_NE(id, std::this_thread::get_id());
}

// The first scene is parsed while the window opens: LoadSceneNow takes that parse (the file is
// not read again), a damaged file fails there with its message, and a load of another scene reads
// its own file.
TEST_F(LoadTest, AFirstSceneParsedAheadIsTheOneLoadSceneNowOpens) {
    folder.Write("scenes/Third.json", "{\"objects\": [");
    mb::EngineOptions o;
    o.assetRoot = folder.root.string();
    o.headless = false; // parsed on a worker
    mb::Engine threaded(o);
    mb::InstallEngine(threaded);
    enginetest::RegisterProbe(threaded);
    ASSERT_TRUE(threaded.LoadBuildList());

    auto second = threaded.ParseAhead("Second");
    // Calling the result waits for the parse and gives its document. It must come before the file
    // is rewritten below, or the worker might read the new text and the test would prove nothing.
    auto doc = second();
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["objects"][0]["name"], "S");
    folder.Scene("Second", {{"objects", json::array({ProbeNode("Changed", "changed")})}});
    ASSERT_TRUE(threaded.LoadSceneNow("Second"));
    // The file already says Changed, so finding S shows that the scene came from the earlier
    // parse.
    EXPECT_TRUE(threaded.Find("S"));
    EXPECT_FALSE(threaded.Find("Changed"));
    // Taken once: the next load of it reads the file as it is now.
    ASSERT_TRUE(threaded.LoadSceneNow("Second"));
    EXPECT_TRUE(threaded.Find("Changed"));

    // First is parsed ahead but Second is opened. A parse kept without regard to its scene's name
    // would put First's object F on the screen here.
    threaded.ParseAhead("First");
    ASSERT_TRUE(threaded.LoadSceneNow("Second"));
    EXPECT_TRUE(threaded.Find("Changed"));

    std::vector<std::string> messages;
    auto previous = mb::SetLogSink([&](bool, std::string_view m) { messages.emplace_back(m); });
    auto broken = threaded.ParseAhead("Third");
    // A failed parse gives an empty result, and the load after it has to fail as well rather than
    // open something else.
    EXPECT_FALSE(broken());
    EXPECT_FALSE(threaded.LoadSceneNow("Third"));
    mb::SetLogSink(previous);
    EXPECT_TRUE(threaded.Find("Changed")) << "the scene open stays";
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("scenes/Third.json: not valid JSON"), std::string::npos)
        << messages.front();
}

// A FIFO where a scene or another asset should be would block a plain open forever; a directory
// would read as empty. Both are refused at once, naming the path.
TEST_F(LoadTest, SpecialFilesAtSceneAndAssetPathsAreRefusedWithoutWaiting) {
    // SetUp wrote an ordinary file here, and mkfifo fails when the name is taken.
    std::filesystem::remove(folder.root / "scenes/Second.json");
    ASSERT_EQ(mkfifo((folder.root / "scenes/Second.json").c_str(), 0600), 0);
    std::filesystem::remove(folder.root / "scenes/Third.json");
    std::filesystem::create_directories(folder.root / "scenes/Third.json");
    std::vector<std::string> messages;
    auto previous = mb::SetLogSink([&](bool, std::string_view m) { messages.emplace_back(m); });
    EXPECT_FALSE(engine->LoadSceneNow("Second"));
    auto load = engine->LoadSceneAsync("Third");
    load->allowSceneActivation = true;
    Frames(2);
    EXPECT_FALSE(engine->assets.ReadFile("scenes/Second.json"));
    mb::SetLogSink(previous);
    EXPECT_TRUE(load->Cancelled());
    EXPECT_EQ(engine->ActiveSceneName(), "First");
    // The messages are checked by position, in the order of the calls: LoadSceneNow on the FIFO,
    // the asynchronous load of the directory, then the plain asset read of the FIFO.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_NE(messages[0].find("scenes/Second.json is a FIFO, not a file"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("scenes/Third.json is a directory, not a file"), std::string::npos)
        << messages[1];
    EXPECT_NE(messages[2].find("Second.json is a FIFO"), std::string::npos) << messages[2];
}

// A damaged or hostile data file of gigabytes would be read whole before anything looked at it.
// Sparse files: the size on record is what is refused, so nothing is written or read.
TEST_F(LoadTest, DataFilesOverTheSizeLimitAreRefusedUnread) {
    std::filesystem::create_directories(folder.root / "Languages");
    // One file for each way in: a scene, a text resource and a template. The size is one byte over
    // the limit, the smallest that must be refused.
    for (const char* rel : {"scenes/Second.json", "Languages/Menu_en.txt", "templates/Big.json"}) {
        folder.Write(rel, "");
        std::filesystem::resize_file(folder.root / rel, mb::kMaxAssetFileBytes + 1);
    }
    // Third is itself tiny and valid; opening it fails only because it asks for the oversized
    // template.
    folder.Write("scenes/Third.json", R"({"objects": [{"template": "Big"}]})");
    std::vector<std::string> messages;
    auto previous = mb::SetLogSink([&](bool, std::string_view m) { messages.emplace_back(m); });
    EXPECT_FALSE(engine->LoadSceneNow("Second"));
    EXPECT_FALSE(engine->assets.ReadTextResource("Languages/Menu_en"));
    EXPECT_FALSE(engine->LoadSceneNow("Third"));
    mb::SetLogSink(previous);
    EXPECT_EQ(engine->ActiveSceneName(), "First");
    // Written out as numbers (16777216 is 16 times 1024 times 1024), so a change to
    // kMaxAssetFileBytes fails here until this text is changed with it.
    const std::string over = "is 16777217 bytes, more than the 16777216 it may be";
    for (const char* rel : {"scenes/Second.json", "Languages/Menu_en.txt", "templates/Big.json"}) {
        bool found = false;
        for (auto& m : messages)
            found = found || (m.find(std::string(rel) + " " + over) != std::string::npos);
        EXPECT_TRUE(found) << rel << " not refused by its size; first message: "
                           << (messages.empty() ? "(none)" : messages.front());
    }
}

// The window decodes the first scene's pictures on a worker while it opens, from this list.
TEST_F(LoadTest, PicturesNamedInListsTheFirstFramesPicturesEachOnce) {
    folder.Write("templates/Backdrop.json", R"({"objects": [{"name": "Sky",
        "components": [{"type": "SpriteRenderer", "sprite": "Sky"}],
        "children": [{"name": "Sun", "components": [{"type": "SpriteRenderer", "sprite": "Sun"}]},
                     {"name": "Card", "shown": false, "components": [{"type": "Image", "sprite": "Card"}]}]}]})");
    // Logo is named by two objects and must come out once; the sprite given as the number 5 is not
    // a name and is passed over without an error.
    json scene = json::parse(R"({"objects": [
        {"name": "Back", "template": "Backdrop", "overrides": {"Sky": {"SpriteRenderer": {"sprite": "Dusk"}}}},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Logo", "components": [{"type": "Image", "sprite": "Logo"}]},
            {"name": "Again", "components": [{"type": "Image", "sprite": "Logo"}]},
            {"name": "Bad", "components": [{"type": "Image", "sprite": 5}]}]}]})");
    // The flag is true for Dusk and Sun, drawn by a SpriteRenderer, and false for Logo, an Image
    // under the canvas.
    std::vector<std::pair<std::string, bool>> got;
    for (const mb::FirstPicture& p : mb::PicturesNamedIn(engine->assets, &scene))
        got.emplace_back(p.name, p.inScene);
    // The override's picture stands in for the template's own; the hidden card is not in the frame.
    std::vector<std::pair<std::string, bool>> expected = {{"Dusk", true}, {"Logo", false}, {"Sun", true}};
    EXPECT_EQ(got, expected);
    // With no scene document the list is empty, so a caller whose parse failed can hand over its
    // null pointer.
    EXPECT_TRUE(mb::PicturesNamedIn(engine->assets, nullptr).empty());
}

// A document nested deeper than any reader may go (one the reader would refuse, handed over from
// elsewhere) is read down to the limit and no further, on a worker's stack as on the main one.
TEST_F(LoadTest, PicturesNamedInStopsAtTheDepthLimit) {
    // Puts the picture Deep inside the given number of nested lists, next to a picture Shallow
    // that lies near the top and must be found at either depth.
    auto nested = [](int depth) {
        return "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Image\", \"sprite\": "
               "\"Shallow\"}], \"x\": " +
               std::string(static_cast<size_t>(depth), '[') + "{\"sprite\": \"Deep\"}" +
               std::string(static_cast<size_t>(depth), ']') + "}]}";
    };
    for (int depth : {50, 100000}) {
        SCOPED_TRACE(depth);
        // Parsed by the JSON library directly, which does not apply the engine's depth limit, so
        // the document can be deeper than one read from a scene file.
        json doc = json::parse(nested(depth));
        std::vector<std::string> names;
        // The join comes before names is read, so the two threads do not touch it at the same
        // time.
        std::thread([&] {
            for (const mb::FirstPicture& p : mb::PicturesNamedIn(engine->assets, &doc))
                names.push_back(p.name);
        }).join();
        std::vector<std::string> expected = {"Shallow"};
        // An object, a list and an object surround the brackets, so with 50 of them Deep's own
        // object is at level 54. The depth of 100000 is far past the limit, where a walk that
        // called itself for each level could run out of stack.
        if (depth < mb::kMaxSceneDepth) expected.push_back("Deep");
        EXPECT_EQ(names, expected);
    }
}

TEST_F(LoadTest, TemplatesWithOverrides) {
    folder.Write("templates/Pair.json", R"({"objects": [{"name": "Root",
        "components": [{"type": "Probe", "tag": "root", "number": 1, "other": "Root/Child"}],
        "children": [{"name": "Child", "components": [{"type": "Probe", "tag": "child"}]}]}]})");
    // Two copies of one template: the first is renamed, moved and overridden, the second taken as
    // it is. The override's path begins with the new name, Renamed/Child, and \"shown\" stands
    // beside the component because it belongs to the object.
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
    // The second copy keeps the template's name, so its child is still found under Root.
    EXPECT_EQ(engine->Find("Root/Child")->GetComponent<Probe>()->tag, "child")
        << "the second copy is untouched";
    // The number was not overridden, so the template's value of 1 must still be there.
    EXPECT_EQ(renamed->GetComponent<Probe>()->number, 1);

    // A copy made in code gets its position from the call, here on the template's top object.
    mb::Object& made = engine->Instantiate({"Pair"}, {5, 0, 0});
    EXPECT_EQ(made.transform.localPosition, mb::Vec3(5, 0, 0));
    EXPECT_NE(made.GetComponent<Probe>(), nullptr);
}

// A scene that overrides a template's list of references reads the list again into new storage;
// the template's own references must neither land in freed memory nor come back over the
// scene's values (a null override included).
TEST_F(LoadTest, OverriddenReferenceListsAndFieldsKeepTheScenesValues) {
    // With 64 references the list is long enough to need storage of its own, which is what an
    // override replaces.
    json children = json::array(), own = json::array();
    for (int i = 0; i < 64; ++i) {
        children.push_back({{"name", "C" + std::to_string(i)}});
        own.push_back("Crowd/C" + std::to_string(i));
    }
    json templ = {
        {"objects",
         json::array(
             {{{"name", "Crowd"},
               {"components",
                json::array({{{"type", "Probe"}, {"tag", "crowd"}, {"other", "Crowd/C1"}, {"list", own}}})},
               {"children", children}}})}};
    folder.Write("templates/Crowd.json", templ.dump());
    struct Case {
        const char* name;
        json overrideList;
        size_t expectedSize;
    };
    // The lengths matter: 64 matches the template's list, 2 leaves 62 of its places without an
    // entry, and 0 leaves none to write to. A template reference resolved late would show up as a
    // child of Crowd instead of Target.
    std::vector<Case> cases = {
        {"as long", json::array(), 64},
        {"shorter", json::array({"Target", "Target"}), 2},
        {"empty", json::array(), 0},
    };
    // Fills the first case, declared empty above, up to the template's own length.
    for (int i = 0; i < 64; ++i)
        cases[0].overrideList.push_back("Target");
    for (auto& c : cases) {
        json doc = {
            {"objects",
             json::array({{{"name", "Target"}},
                          {{"template", "Crowd"},
                           {"overrides",
                            {{"Crowd", {{"Probe", {{"list", c.overrideList}, {"other", nullptr}}}}}}}}})}};
        std::vector<mb::SceneError> errors;
        // The errors are collected so that a failure prints the first reason along with the case's
        // name.
        ASSERT_TRUE(engine->ActivateSceneFromJson("T", doc, &errors))
            << c.name << ": " << (errors.empty() ? "" : errors.front().ToString());
        auto* probe = engine->Find("Crowd")->GetComponent<Probe>();
        mb::Object* target = engine->Find("Target");
        ASSERT_EQ(probe->list.size(), c.expectedSize) << c.name;
        for (auto& r : probe->list)
            EXPECT_EQ(r.get(), target) << c.name;
        EXPECT_EQ(probe->other.get(), nullptr) << c.name << ": the override to none stands";
    }
    // Without an override the template's own references resolve, inside a copy made in code too.
    mb::Object& made = engine->Instantiate({"Crowd"});
    // The scene of the last case is still open, with its Crowd's list emptied; that override must
    // not have changed the template this copy is made from.
    auto* probe = made.GetComponent<Probe>();
    ASSERT_EQ(probe->list.size(), 64u);
    EXPECT_EQ(probe->list[63]->Name(), "C63");
    EXPECT_EQ(probe->other->Name(), "C1");
}

TEST_F(LoadTest, BadFilesAreReportedWithFileObjectAndFieldAndChangeNothing) {
    // Each case holds a scene's text and a piece of the message it must cause. Values are refused
    // rather than bent to fit: 1.5 is not cut to 1, and 18446744073709551615, the largest unsigned
    // 64-bit number, is reported as out of range instead of wrapping round to -1.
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
        // 60 KB nesting 30,000 deep: refused as it is read, before any reader walks it.
        {"nested past the limit",
         "{\"objects\": [" + std::string(30000, '[') + std::string(30000, ']') + "]}",
         "scenes/Bad.json: nested more than 64 levels deep (line 1)"},
        {"brackets in text do not count",
         R"({"objects": [{"name": ")" + std::string(100, '[') + R"(", "x": 1}]})", "unknown object key 'x'"},
        {"template nested past the limit", R"({"objects": [{"template": "Deep"}]})",
         "templates/Deep.json: nested more than 64 levels deep (line 2)"},
        {"nameless object", R"({"objects": [{"components": []}]})", "needs a non-empty \"name\""},
        {"name not text", R"({"objects": [{"name": 5}]})", "needs a non-empty \"name\""},
        {"template name not text", R"({"objects": [{"template": "Loop", "name": ["A"]}]})",
         "Loop: name: 'name' on a template instance needs a template with exactly one top-level object"},
    };
    folder.Write("templates/Loop.json", R"({"objects": [{"template": "Loop"}]})");
    folder.Write("templates/Deep.json",
                 "{\"objects\":\n" + std::string(64, '[') + std::string(64, ']') + "}");
    // Bad has to be in the build list, since LoadSceneAsync gives null for a name it does not know
    // and the assertion on the load below would stop the test.
    folder.Write("scenes/build.json", R"({"scenes": ["First", "Bad"]})");
    ASSERT_TRUE(engine->LoadBuildList());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("scenes/Bad.json", c.text);
        std::vector<std::string> messages;
        auto previous = mb::SetLogSink([&](bool, std::string_view m) { messages.emplace_back(m); });
        // The same damage is met by both ways of loading, at once and over frames. Their messages
        // go into one list, and a match from either is enough.
        EXPECT_FALSE(engine->LoadSceneNow("Bad"));
        auto load = engine->LoadSceneAsync("Bad");
        ASSERT_TRUE(load);
        load->allowSceneActivation = true;
        Frames(2);
        mb::SetLogSink(previous);
        // First must stay open after a refused load, which also gives the next case the same
        // start.
        EXPECT_EQ(engine->ActiveSceneName(), "First");
        bool found = false;
        for (auto& m : messages)
            found = found || m.find(c.expect) != std::string::npos;
        EXPECT_TRUE(found) << "expected a message containing: " << c.expect
                           << "\nfirst message: " << (messages.empty() ? "(none)" : messages.front());
    }
}

TEST_F(LoadTest, BindingsCallTheirHandlerWithTheArgument) {
    // The bindings name a class and a handler but no object; the scene's one Probe, on Target, is
    // the one that receives both calls. One argument is text and the other an integer, matching
    // what each handler takes.
    json doc = json::parse(R"({"objects": [
        {"name": "Target", "components": [{"type": "Probe", "tag": "t"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Say", "components": [{"type": "UIRect"},
                {"type": "Button", "onClick": {"call": "Probe.Say", "arg": "hello"}}]},
            {"name": "Count", "components": [{"type": "UIRect"},
                {"type": "Button", "onClick": {"call": "Probe.Count", "arg": 3}}]}]}]})");
    ASSERT_TRUE(engine->ActivateSceneFromJson("B", doc));
    // Press is called directly, so the test needs no pointer input, layout or frame.
    engine->Find("Canvas/Say")->GetComponent<mb::Button>()->Press();
    engine->Find("Canvas/Count")->GetComponent<mb::Button>()->Press();
    // The last entry is still the one from Say, although Count was called after it; Count's effect
    // is seen in the number instead.
    EXPECT_EQ(Log().back(), "t says hello");
    EXPECT_EQ(engine->FindObjectOfType<Probe>()->number, 3);
}

} // namespace
