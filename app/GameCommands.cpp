// Driver commands that look at the game's own state.
#include "app/Driver.h"
#include "game/state/Save.h"
#include "game/state/SaveJson.h"

#include "engine/core/Engine.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/services/LocalGameServices.h"

#include <nlohmann/json.hpp>

#include <ostream>

namespace {
// Start-up, scenes, audio, advertising and achievements.
void RegisterFlowDriverCommands() {
    // Every report the game-services stand-in received, in order. Reports made before sign-in
    // never reach it.
    RegisterDriverCommand(
        "print achievements", [](DriverContext& ctx, const std::vector<std::string>&, std::string&) {
            // Built before the client is looked at, so the output has the same two keys whatever
            // the client is.
            nlohmann::ordered_json out = {{"signedIn", GooglePlay::authenticate},
                                          {"reports", nlohmann::ordered_json::array()}};
            // With any other kind of client the cast gives null and the list of reports stays
            // empty.
            if (auto* local = dynamic_cast<LocalGameServices*>(&GooglePlay::Client())) {
                for (const auto& r : local->Reports()) {
                    nlohmann::ordered_json j = {{"kind", r.kind}, {"id", r.id}};
                    // An unlock report carries a key, any other kind carries its steps.
                    if (r.kind == "unlock") {
                        auto key = AchievementIds::KeyOf(r.id);
                        // An id without a known key prints null, so each unlock entry still has
                        // the field. Both branches are made JSON values because the conditional
                        // needs one common type.
                        j["key"] = key ? nlohmann::ordered_json(*key) : nlohmann::ordered_json(nullptr);
                    } else {
                        j["steps"] = r.steps;
                    }
                    out["reports"].push_back(j);
                }
            }
            ctx.out << out.dump() << "\n";
            return true;
        });
    RegisterDriverCommand("print banner",
                          [](DriverContext& ctx, const std::vector<std::string>&, std::string&) {
                              ctx.out << Ads::BannerState() << "\n";
                              return true;
                          });
    RegisterDriverCommand(
        "print audio", [](DriverContext& ctx, const std::vector<std::string>&, std::string& error) {
            mb::Object* holder = ctx.engine.FindByName("MusicManager");
            // A missing object and an object without the component both end in the error below.
            auto* manager = holder ? holder->GetComponent<MusicManager>() : nullptr;
            if (!manager) {
                error = "no object \"MusicManager\" with its audio manager";
                return false;
            }
            // Music stays null and effects stays an empty list when nothing is playing.
            nlohmann::ordered_json out = {{"music", nullptr}, {"effects", nlohmann::ordered_json::array()}};
            for (size_t i = 0; i < manager->sources.size(); ++i) {
                mb::AudioSource* s = manager->sources[i].get();
                // A slot may be empty or silent; only sources playing now are reported.
                if (!s || !s->IsPlaying()) continue;
                // The first source is the music and the others are effects. With slots 0 and 2
                // playing, music names the clip of slot 0 and effects holds one name; the slot
                // number itself is not printed.
                if (i == 0)
                    out["music"] = s->ClipName();
                else
                    out["effects"].push_back(s->ClipName());
            }
            ctx.out << out.dump() << "\n";
            return true;
        });
    // As a control bound to the scene's loader: LoadScene, then AllowLoad started on the loader's
    // own behaviour. "await SCENE" then waits for the scene to become active.
    RegisterDriverCommand(
        "load", [](DriverContext& ctx, const std::vector<std::string>& args, std::string& error) {
            if (args.size() != 1) {
                error = "load takes one scene name";
                return false;
            }
            // Checked before anything starts, so a mistyped scene name fails on this line instead
            // of as a later await that runs out of time.
            if (ctx.engine.BuildIndexOf(args[0]) < 0) {
                error = "the build has no scene '" + args[0] + "' (assets/scenes/build.json)";
                return false;
            }
            // The active scene has to offer a loader, since the change goes through it and not
            // straight to the engine.
            auto* loader = ctx.engine.FindObjectOfType<LoadingSceneScript>();
            if (!loader) {
                error = "scene '" + ctx.engine.ActiveSceneName() + "' has no LoadingSceneScript";
                return false;
            }
            ChangeScene(*loader, args[0]);
            return true;
        });
}
} // namespace

// main calls this only for a scripted run, before RunScript, so that the names are in the table
// when the first line is read.
void RegisterGameDriverCommands() {
    RegisterFlowDriverCommands();
    RegisterDriverCommand("print save",
                          [](DriverContext& ctx, const std::vector<std::string>&, std::string& error) {
                              // The record is dereferenced below, so its absence must be caught
                              // first.
                              if (!Save::current) {
                                  error = "no save record yet (the start-up scene has not run)";
                                  return false;
                              }
                              // Prints the record in memory, which can be ahead of the saved file.
                              ctx.out << SaveToJson(*Save::current) << "\n";
                              return true;
                          });
}
