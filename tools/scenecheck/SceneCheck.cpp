// mossbrew-scenecheck [ASSET_DIR]: loads every scene and template of the game headlessly and lists
// each unknown type, unknown field, value of the wrong type, dangling reference and binding to a
// missing handler with its file, object path and field. Exits 1 when anything is wrong.
#include "engine/classes/EngineClasses.h"
#include "engine/core/Engine.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "game/GameRegistry.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// What the scene's classes look up by themselves (LooksUp, NeedsOne in their Describe).
void CheckLookups(const mb::ClassRegistry& registry, mb::Scene& scene, const std::string& file,
                  std::vector<mb::SceneError>& errors) {
    std::map<std::string, int> counts;
    std::vector<std::pair<const mb::ClassInfo*, std::string>> users; // class, object path
    scene.ForEachObject([&](mb::Object& o) {
        for (auto& c : o.Components())
            if (const mb::ClassInfo* info = registry.Find(c->TypeName())) {
                ++counts[info->name];
                if (!info->lookups.empty()) users.emplace_back(info, o.Path());
            }
    });
    std::set<std::string> said;
    for (auto& [info, at] : users)
        for (auto& l : info->lookups) {
            std::string message;
            if (l.kind == mb::LookupInfo::Kind::OneOf) {
                int n = counts[l.what];
                if (n != 1)
                    message = info->name + " needs exactly one " + l.what + " in the scene, found " +
                              std::to_string(n);
            } else if (mb::Object* target = scene.FindPath(l.what); !target) {
                message = info->name + " looks up '" + l.what + "', which the scene does not have";
            } else if (!l.component.empty()) {
                const mb::ClassInfo* want = registry.Find(l.component);
                bool has = false;
                for (auto& c : target->Components())
                    has = has || (want && want->isInstance(*c));
                if (!has)
                    message =
                        info->name + " looks up '" + l.what + "' for its " + l.component + ", which it lacks";
            }
            if (!message.empty() && said.insert(message).second)
                errors.push_back({file, at, "lookups", message});
        }
}

std::vector<mb::SceneError> CheckFile(mb::Engine& engine, const fs::path& path, bool isTemplate) {
    std::string rel = (isTemplate ? "templates/" : "scenes/") + path.filename().string();
    // Read and parsed as the game reads them, within the same size and depth.
    std::string text, why;
    if (!mb::ReadRegularFile(path.string(), text, why, mb::kMaxAssetFileBytes))
        return {{rel, "", "", why.empty() ? "cannot be read" : why}};
    auto parsed = mb::ParseSceneText(text, why);
    if (!parsed) return {{rel, "", "", why}};
    const nlohmann::json& doc = *parsed;
    mb::Scene scratch(path.stem().string());
    mb::SceneBuilder builder(engine.registry, engine.assets);
    if (isTemplate) return builder.BuildTemplate(path.stem().string(), scratch, nullptr);
    auto errors = builder.BuildScene(doc, rel, scratch);
    // A scene outside the build (a test's, a demo) still has to hold what its classes look up.
    if (errors.empty()) CheckLookups(engine.registry, scratch, rel, errors);
    return errors;
}

} // namespace

int main(int argc, char** argv) {
    mb::EngineOptions options;
    if (argc > 1) options.assetRoot = argv[1];
    mb::Engine engine(options);
    mb::InstallEngine(engine);
    RegisterGameClasses(engine.registry);
    // Building objects must not print anything of its own; the checker lists what it finds.
    mb::SetLogSink([](bool, std::string_view) {});

    std::vector<mb::SceneError> errors;
    std::string buildError;
    if (!engine.LoadBuildList(&buildError)) errors.push_back({"scenes/build.json", "", "", buildError});
    for (auto& name : engine.BuildList())
        if (!engine.assets.Exists("scenes/" + name + ".json"))
            errors.push_back({"scenes/build.json", "", "scenes",
                              "scene '" + name + "' has no file scenes/" + name + ".json"});

    int files = 0;
    for (const char* folder : {"scenes", "templates"}) {
        fs::path dir = fs::path(engine.assets.Root()) / folder;
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        std::vector<fs::path> paths;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".json" && e.path().filename() != "build.json")
                paths.push_back(e.path());
        std::sort(paths.begin(), paths.end());
        for (auto& p : paths) {
            ++files;
            auto found = CheckFile(engine, p, std::string(folder) == "templates");
            errors.insert(errors.end(), found.begin(), found.end());
        }
    }
    for (auto& e : errors)
        std::cout << e.ToString() << "\n";
    std::cout << files << " files checked, " << errors.size() << " problems\n";
    return errors.empty() ? 0 : 1;
}
