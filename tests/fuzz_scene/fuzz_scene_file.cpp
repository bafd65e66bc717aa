// libFuzzer target for scene files: the input is read as JSON, built by the scene builder into a
// scratch scene, then opened by the engine as the active scene and run for three frames, so the
// moments of every engine and game class meet whatever values the file gives their fields.
// Besides the sanitizers' own checks it fails when a reported problem has no message, or when the
// engine's own build of the same document does not report exactly what the scratch build did.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/app/Platform.h"
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneFile.h"
#include "game/GameRegistry.h"
#include "game/state/SaveLoad.h"

namespace {

using nlohmann::json;

// One headless game for the whole run, as the executable has one: the platform first, so it
// outlives the engine's last moments.
struct Game {
    std::filesystem::path dataDir;
    std::unique_ptr<mb::Platform> platform;
    mb::Engine engine;
    json emptyScene = json::parse(R"({"objects": []})");

    Game() : dataDir(MakeDataDir()), engine(Options()) {
        mb::InstallEngine(engine);
        RegisterGameClasses(engine.registry);
        platform = mb::MakeHeadlessPlatform();
        std::string error;
        if (!platform->Start(engine, {}, error)) {
            std::fprintf(stderr, "headless platform did not start: %s\n", error.c_str());
            std::abort();
        }
        // A level's finish writes the save file; keep it away from the player's own.
        platform->App().SetPersistentDataPath(dataDir.string());
        SaveLoad::SetDataDirectory(dataDir);
        // As a development run: no usage report leaves the machine, whatever the build's server.
        platform->App().SetEditor(true);
        engine.LoadBuildList();
    }

    static mb::EngineOptions Options() {
        mb::EngineOptions o;
        o.headless = true;
        return o;
    }
    static std::filesystem::path MakeDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "mossbrew-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }
};

Game* game = nullptr;

void RemoveDataDir() {
    std::error_code ec;
    if (game) std::filesystem::remove_all(game->dataDir, ec);
}

std::vector<std::string> Messages(const std::vector<mb::SceneError>& errors) {
    std::vector<std::string> out;
    for (const auto& e : errors) {
        if (e.message.empty()) {
            std::fprintf(stderr, "a reported problem has no message: %s\n", e.ToString().c_str());
            std::abort();
        }
        out.push_back(e.ToString());
    }
    return out;
}

} // namespace

// Byte mutations break most scene files at the first brace, and a file with any problem is never
// opened, so few inputs would reach the classes' moments. Half of the mutations therefore keep the
// document valid and change one value in it: a number to an extreme, a text to an odd path, or a
// value to one of another kind.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

void CollectValues(json& node, std::vector<json*>& out, int depth = 0) {
    if (node.is_structured()) {
        if (depth < 64)
            for (auto& child : node)
                CollectValues(child, out, depth + 1);
    } else {
        out.push_back(&node);
    }
}

json OddValue(const json& old, std::minstd_rand& rng) {
    static const json numbers = json::parse(R"([0, -1, 1, 2147483647, -2147483648, 1e38, -1e38, 3.4e38,
        1e-45, -0.0, 1e300, 0.5, 1000000, 65536])");
    static const json texts =
        json::parse(R"(["", "/", "//", "Canvas/", "/Canvas", "..", "../scenes/Menu", "Player", "Bullet",
        "Level", "Fall", "MusicManager", "#", "#zzzzzz", "Menu", "Level1", "Level99", "MenuPotion"])");
    switch (rng() % 8) {
    case 0:
        return nullptr;
    case 1:
        return !(old.is_boolean() && old.get<bool>());
    case 2:
        return texts[rng() % texts.size()];
    case 3:
        return json::array();
    default:
        if (old.is_string()) return texts[rng() % texts.size()];
        if (old.is_number_float()) return old.get<double>() * (rng() % 2 ? -1e6 : 1e-6);
        return numbers[rng() % numbers.size()];
    }
}

} // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand rng(seed);
    if (rng() % 2) return LLVMFuzzerMutate(data, size, maxSize);
    // Read as the game reads scene files: one nested past the limit is refused, and writing it
    // out again would recurse as deep as it nests.
    std::string error;
    auto parsed = mb::ParseSceneText(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!parsed) return LLVMFuzzerMutate(data, size, maxSize);
    json& doc = *parsed;
    std::vector<json*> values;
    CollectValues(doc, values);
    if (values.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    json& target = *values[rng() % values.size()];
    target = OddValue(target, rng);
    const std::string text = doc.dump();
    if (text.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Hostile files make the builder and the classes complain on every input; the checks below
    // look at the reported problems themselves.
    mb::SetLogSink([](bool, std::string_view) {});
    // Never destroyed: the sanitizers' exit checks run while the game is still up, as it is for
    // every input.
    game = new Game();
    std::atexit(RemoveDataDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const json doc = json::parse(data, data + size, nullptr, false);
    // The scene reader's own parse reads every document within its depth as the library does, and
    // gives its reason for every one it refuses.
    std::string why;
    const auto limited = mb::ParseSceneText(std::string_view(reinterpret_cast<const char*>(data), size), why);
    if (limited ? doc.is_discarded() || *limited != doc : why.empty()) {
        std::fprintf(stderr, "the scene reader's parse disagrees with the library's: %s\n", why.c_str());
        std::abort();
    }
    // Not JSON: the engine refuses it before the builder sees it, so it is of no use to the corpus.
    if (doc.is_discarded()) return -1;

    mb::Engine& engine = game->engine;
    // The window lists the first scene's pictures from whatever document it is given, however
    // deeply it nests (the sanitizers watch it).
    (void)mb::PicturesNamedIn(engine.assets, &doc);
    std::vector<std::string> scratchErrors;
    {
        mb::Scene scratch("Fuzz");
        mb::SceneBuilder builder(engine.registry, engine.assets);
        scratchErrors = Messages(builder.BuildScene(doc, "scenes/Fuzz.json", scratch));
    }

    std::vector<mb::SceneError> errors;
    const bool opened = engine.ActivateSceneFromJson("Fuzz", doc, &errors);
    if (Messages(errors) != scratchErrors || opened != errors.empty()) {
        std::fprintf(stderr, "the engine's build reported %zu problems (opened: %d), the scratch build %zu\n",
                     errors.size(), opened ? 1 : 0, scratchErrors.size());
        std::abort();
    }
    if (opened)
        for (int i = 0; i < 3; ++i)
            engine.Frame(1.0 / 30);

    // Leave nothing of this input running into the next one.
    engine.ActivateSceneFromJson("Empty", game->emptyScene);
    engine.Frame(1.0 / 30);
    return 0;
}
