#include "app/AppCommands.h"

#include "app/Driver.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <ostream>

void RegisterAppDriverCommands() {
    // As the device would: the event goes through the platform's own event path, and the game
    // sees it on the next frame (windowed) or at once (headless).
    RegisterDriverCommand("app", [](DriverContext& ctx, const std::vector<std::string>& args,
                                    std::string& error) {
        if (args.size() != 1) {
            error =
                "app takes one event: focus-lost, focus-gained, minimise, restore, background or foreground";
            return false;
        }
        return ctx.platform.SendAppEvent(ctx.engine, args[0], error);
    });
    RegisterDriverCommand("print app", [](DriverContext& ctx, const std::vector<std::string>&, std::string&) {
        auto* audio = ctx.engine.Get<mb::AudioSystem>();
        nlohmann::ordered_json out = {{"soundsPaused", audio && audio->Paused()},
                                      {"timeScale", ctx.engine.time.timeScale}};
        ctx.out << out.dump() << "\n";
        return true;
    });
}
