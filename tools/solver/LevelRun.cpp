#include "LevelRun.h"

#include "engine/app/Platform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UISystem.h"
#include "game/GameRegistry.h"
#include "game/level/Finish.h"
#include "game/level/Player.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/state/SaveLoad.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>

#include <unistd.h>

namespace {

std::filesystem::path DataDir() {
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("mossbrew-solver-" + std::to_string(static_cast<long long>(::getpid())));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

} // namespace

Outcome LevelRun::Play(const std::string& scene, const std::vector<Press>& presses, int frameLimit) {
    Outcome out;
    // A new record, as a first run of the game makes it.
    std::filesystem::remove(DataDir() / "data.save");
    SaveLoad::save = std::make_unique<GameSave>();
    SaveLoad::SetDataDirectory(DataDir());
    Save::current = nullptr;
    Ads::Reset();
    GooglePlay::Reset();

    // The platform outlives the engine, as in the game.
    auto platform = mb::MakeHeadlessPlatform();
    mb::EngineOptions options;
    options.headless = true;
    mb::Engine engine(options);
    mb::InstallEngine(engine);
    RegisterGameClasses(engine.registry);
    std::string error;
    if (!platform->Start(engine, {}, error)) return out;
    platform->App().SetPersistentDataPath(DataDir().string());
    engine.LoadBuildList();
    if (!engine.LoadSceneNow(scene)) return out;

    std::vector<Press> sorted = presses;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Press& a, const Press& b) { return a.frame < b.frame; });
    size_t next = 0;
    auto& ui = mb::UISystem::Of(engine);
    Player* player = engine.FindObjectOfType<Player>();
    Finish* finish = engine.FindObjectOfType<Finish>();
    if (!player || !finish) return out;
    int health = player->healthValue;
    float lastX = player->rb ? player->rb->Position().x : 0;
    int stillSince = 0;
    for (int frame = 0; frame < frameLimit; ++frame) {
        while (next < sorted.size() && sorted[next].frame <= frame)
            ui.PressShortcut(sorted[next++].key);
        engine.Frame(1.0 / std::max(1, platform->App().TargetFrameRate()));
        out.frames = frame + 1;
        if (player->healthValue < health) out.hitFrames.push_back(out.frames);
        health = player->healthValue;
        if (finish->FinishCanvas && finish->FinishCanvas->Shown()) {
            out.finished = true;
            out.finishFrame = out.frames;
            break;
        }
        float x = player->rb ? player->rb->Position().x : 0;
        if (x > lastX + 0.05f) {
            lastX = x;
            stillSince = out.frames;
        } else if (out.frames - stillSince >= 30 && !player->col) {
            out.stuckFrame = stillSince;
            break;
        }
        if (player->death && player->death->Shown()) {
            out.dead = true;
            out.deathFrame = out.frames;
            break;
        }
    }
    out.health = player->healthValue;
    out.mana = player->manaValue;
    if (player->rb) out.x = player->rb->Position().x;
    engine.Frame(0); // lets the frame's destroys finish before the game goes
    return out;
}

std::string LevelRun::Script(const std::vector<Press>& presses, int endFrame) {
    std::ostringstream s;
    int at = 0;
    for (const Press& p : presses) {
        if (p.frame > at) s << "frames " << p.frame - at << "\n";
        at = std::max(at, p.frame);
        s << "key " << p.key << "\n";
    }
    if (endFrame > at) s << "frames " << endFrame - at << "\n";
    return s.str();
}
