/*
 * Asks a running game for a scene that is absent, cut short or built from an unknown component,
 * and checks what the player then sees. Each case writes its own asset folder, opens a working
 * Start scene, requests the bad one and lets it activate only after a few frames. The same fault
 * has to appear on the error screen and in the log, with Start still the active scene.
 */
#include "FlowFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/flow/ErrorScreen.h"

#include <gtest/gtest.h>

namespace {

// A screen whose next scene is missing or damaged: instead of the black of the faded-out screen
// for ever, the player reads what went wrong, in their language, and the back key quits.
TEST(ErrorScreen, ASceneThatCannotOpenIsNamedOnScreenWithItsFault) {
    struct Case {
        const char* scene;
        const char* file; // empty: none
        // A fragment that must occur both in the Detail text and in a logged error, so rewording
        // either one breaks the case.
        const char* detail;
    };
    const Case cases[] = {
        {"Gone", "", "scenes/Gone.json: no such scene file"},
        {"Damaged", R"({"objects": [)", "scenes/Damaged.json: not valid JSON"},
        {"Wrong", R"({"objects": [{"name": "Thing", "components": [{"type": "Nonsuch"}]}]})",
         "scenes/Wrong.json: Thing: Nonsuch: unknown component type 'Nonsuch'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        flow_test::ResetGameState();
        flow_test::TempAssets assets;
        assets.Copy("Languages/Menu_it.txt");
        assets.Copy("Languages/Menu_en.txt");
        // The bad scene is listed even when it has no file, so the listing is not what is at
        // fault.
        assets.Write("scenes/build.json", std::string(R"({"scenes": ["Start", ")") + c.scene + "\"]}");
        assets.Write("scenes/Start.json", R"({"objects": [{"name": "Screen"}]})");
        if (*c.file) assets.Write(std::string("scenes/") + c.scene + ".json", c.file);
        // Declared after assets, so the game is torn down before its folder is removed.
        testing_support::Harness game(assets.root.string());
        Save record;
        record.lang = "it";
        Save::current = &record;
        ASSERT_TRUE(game.engine.LoadSceneNow("Start"));
        std::vector<std::string> errors;
        auto previous = mb::SetLogSink([&](bool isError, std::string_view m) {
            if (isError) errors.emplace_back(m);
        });
        auto load = game.engine.LoadSceneAsync(c.scene);
        ASSERT_TRUE(load);
        game.Frames(3);
        EXPECT_EQ(game.Find("ErrorScreen"), nullptr) << "nothing is said while the load is held back";
        // The fault is reported only once activation is allowed, and a single frame is enough for
        // that.
        load->allowSceneActivation = true;
        game.Frames(1);
        mb::SetLogSink(previous);

        EXPECT_EQ(game.engine.ActiveSceneName(), "Start");
        mb::Object* screen = game.Find("ErrorScreen");
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->ShownInTree());
        auto text = [&](const char* path) {
            mb::Object* o = game.Find(std::string("ErrorScreen/Panel/") + path);
            // A missing object yields a text that no check expects, so the case fails with a
            // readable message instead of crashing.
            return o ? o->GetComponent<mb::Text>()->text : std::string("<none>");
        };
        EXPECT_EQ(text("Title"), "Questa schermata non si è potuta aprire");
        EXPECT_NE(text("Detail").find(c.detail), std::string::npos) << text("Detail");
        EXPECT_EQ(text("Hint"), "Premi indietro per uscire");
        bool logged = false;
        for (auto& e : errors)
            logged = logged || e.find(c.detail) != std::string::npos;
        EXPECT_TRUE(logged);

        EXPECT_FALSE(game.app().QuitRequested());
        // Back takes effect in the next frame, hence the single step before the second check.
        game.Back();
        game.Frames(1);
        EXPECT_TRUE(game.app().QuitRequested());
        // record is a local of this pass, so the global pointer has to be cleared before it goes.
        Save::current = nullptr;
    }
}

} // namespace
