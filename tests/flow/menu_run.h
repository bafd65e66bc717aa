#pragma once
// One run of the real game from its start-up scene, headless, with the shipped scenes: what the
// player sees on the menu and video screens and what reached the save file, the music, the
// banner and the game services.
#include "FlowFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/services/LocalGameServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace menu_test {

class GameRun {
public:
    // A fresh run: the game's static state as at program start, `saveBytes` (when given) as the
    // data.save found on the device, then the start-up scene.
    explicit GameRun(std::optional<std::string> saveBytes = std::nullopt) {
        flow_test::ResetGameState();
        game = std::make_unique<testing_support::Harness>();
        SaveLoad::SetDataDirectory(game->dataDir);
        if (saveBytes) std::ofstream(SaveLoad::FilePath(), std::ios::binary) << *saveBytes;
        started = game->engine.LoadSceneNow("Intro");
    }
    // Start-up shows its logo for 4.6 s before the menu.
    bool ToMenu() { return started && game->Await("Menu", 8); }

    std::string Scene() const { return game->engine.ActiveSceneName(); }
    bool Shown(const std::string& path) { return game->Shown(path); }
    std::string Label(const std::string& path) { return game->Label(path); }
    float FadeAlpha() {
        mb::Object* o = game->Find("Canvas/Fade");
        auto* image = o ? o->GetComponent<mb::Image>() : nullptr;
        return image ? image->DrawAlpha() : -1;
    }
    // The clip on the music source while it plays, "" when silent.
    std::string Music() {
        mb::Object* holder = game->engine.FindByName("MusicManager");
        auto* manager = holder ? holder->GetComponent<MusicManager>() : nullptr;
        if (!manager || manager->sources.empty() || !manager->sources[0]) return "<no music source>";
        return manager->sources[0]->IsPlaying() ? manager->sources[0]->ClipName() : "";
    }
    LocalGameServices& Services() { return dynamic_cast<LocalGameServices&>(GooglePlay::Client()); }
    bool Unlocked(const std::string& id) {
        for (const auto& r : Services().Reports())
            if (r.kind == "unlock" && r.id == id) return true;
        return false;
    }
    // The record as the file on disk holds it now.
    Save FileRecord() {
        auto container = SaveLoad::ReadFile(SaveLoad::FilePath());
        return container->saves[0];
    }
    std::string FileBytes() {
        std::ifstream in(SaveLoad::FilePath(), std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void Tap(const std::string& path) {
        std::string error;
        EXPECT_TRUE(game->Tap(path, &error)) << path << ": " << error;
    }
    // Leaves for `scene` as a control bound to the scene's loader would.
    bool LoadVia(const std::string& scene) {
        auto* loader = game->engine.FindObjectOfType<LoadingSceneScript>();
        if (!loader) return false;
        loader->LoadScene(scene);
        loader->StartSequence(loader->AllowLoad());
        return game->Await(scene, 3);
    }

    std::unique_ptr<testing_support::Harness> game;
    bool started = false;
};

} // namespace menu_test
