#pragma once
// One menu screen on its shipped scene, in a game folder of the test's own: the scene and its
// language files, and stand-in scenes holding only a loader for where its controls lead, so a load
// shows as the scene that became active. Every case starts as a fresh run with a new record.
#include "flow/FlowFixture.h"
#include "game/state/Progression.h"
#include "game/state/Save.h"
#include "game/state/SaveLoad.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace menus_test {

// The progress flags in level-selection order: each block's five levels, then its potion.
inline const std::vector<bool Save::*> kSlotFlags = [] {
    std::vector<bool Save::*> flags;
    for (const progression::Step& step : progression::kSteps)
        flags.push_back(step.flag);
    return flags;
}();

// The ingredient flag of a level, from 1.
inline bool Save::*LevelFlag(int level) {
    return progression::kLevels[level - 1].flag;
}

// `names`, then every level scene.
inline std::vector<std::string> WithLevels(std::vector<std::string> names) {
    for (const progression::LevelRow& row : progression::kLevels)
        names.push_back(row.scene);
    return names;
}

class ScreenFixture : public ::testing::Test {
protected:
    void TearDown() override {
        game.reset();
        flow_test::ResetGameState();
    }

    // The shipped scene and its language files ("Languages/<prefix>_<lang>.txt").
    void CopyShipped(const std::string& scene, const std::string& languagePrefix,
                     std::initializer_list<const char*> languages = {"en", "cz", "it"}) {
        assets.Copy("scenes/" + scene + ".json");
        for (const char* lang : languages)
            assets.Copy("Languages/" + languagePrefix + "_" + lang + ".txt");
    }
    // The build list: the scenes the folder holds already, then `standIns`, written here as
    // scenes with nothing but a loader.
    void WriteBuild(const std::vector<std::string>& scenes, const std::vector<std::string>& standIns) {
        std::string build = R"({"scenes": [)";
        const char* separator = "";
        for (const auto& name : scenes) {
            build += separator + ("\"" + name + "\"");
            separator = ", ";
        }
        for (const auto& name : standIns) {
            build += separator + ("\"" + name + "\"");
            separator = ", ";
            assets.Write(
                "scenes/" + name + ".json",
                R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingSceneScript"}]}]})");
        }
        assets.Write("scenes/build.json", build + "]}");
    }
    // A new run of the game with a new record.
    void Boot(uint64_t seed = 5489u) {
        game.reset();
        flow_test::ResetGameState();
        game = std::make_unique<testing_support::Harness>(assets.root.string(), seed);
        SaveLoad::SetDataDirectory(game->dataDir);
        SaveLoad::AddToList(std::make_unique<Save>());
        Save::current = &SaveLoad::GetSave();
    }
    // The scene made active now, with its first frame run.
    void Load(const std::string& scene) {
        ASSERT_TRUE(game->engine.LoadSceneNow(scene));
        game->Frames(1);
    }

    std::string Scene() { return game->engine.ActiveSceneName(); }
    bool Shown(const std::string& path) { return game->Shown(path); }
    std::string Label(const std::string& path) { return game->Label(path); }
    void Tap(const std::string& path) {
        std::string error;
        EXPECT_TRUE(game->Tap(path, &error)) << path << ": " << error;
    }

    flow_test::TempAssets assets;
    std::unique_ptr<testing_support::Harness> game;
};

} // namespace menus_test
