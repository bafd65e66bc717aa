#include "app/AppCommands.h"

#include "app/Driver.h"
#include "engine/app/Platform.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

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
    // What the player used last, as the window would note it: key hints and the focus show for
    // the keyboard and the pad, not for touches.
    RegisterDriverCommand("input",
                          [](DriverContext& ctx, const std::vector<std::string>& args, std::string& error) {
                              auto& ui = mb::UISystem::Of(ctx.engine);
                              if (args.size() == 1 && args[0] == "keyboard")
                                  ui.device = mb::UISystem::Device::Keyboard;
                              else if (args.size() == 1 && args[0] == "pad")
                                  ui.device = mb::UISystem::Device::Pad;
                              else if (args.size() == 1 && args[0] == "touch")
                                  ui.device = mb::UISystem::Device::Touch;
                              else {
                                  error = "input takes keyboard, pad or touch";
                                  return false;
                              }
                              return true;
                          });
    // The arrows, Tab and Enter of a keyboard in a menu.
    RegisterDriverCommand(
        "nav", [](DriverContext& ctx, const std::vector<std::string>& args, std::string& error) {
            auto& ui = mb::UISystem::Of(ctx.engine);
            const mb::UISystem::Device used =
                ui.device == mb::UISystem::Device::Touch ? mb::UISystem::Device::Keyboard : ui.device;
            const std::string what = args.size() == 1 ? args[0] : "";
            // As a key would: after touches the first move only shows where the focus is.
            const bool revealed = ui.RevealFocus(used) && what != "press";
            bool done = what == "up"         ? revealed || ui.MoveFocus({0, 1})
                        : what == "down"     ? revealed || ui.MoveFocus({0, -1})
                        : what == "left"     ? revealed || ui.MoveFocus({-1, 0})
                        : what == "right"    ? revealed || ui.MoveFocus({1, 0})
                        : what == "next"     ? revealed || ui.MoveFocusInOrder(1)
                        : what == "previous" ? revealed || ui.MoveFocusInOrder(-1)
                        : what == "press"
                            ? ui.PressFocused()
                            : (error = "nav takes up, down, left, right, next, previous or press", false);
            if (!done && error.empty())
                error = what == "press" ? "no control has the focus" : "no control that way";
            return done;
        });
    RegisterDriverCommand("print focus",
                          [](DriverContext& ctx, const std::vector<std::string>&, std::string&) {
                              mb::Button* b = mb::UISystem::Of(ctx.engine).Focused();
                              ctx.out << (b ? b->object().Path() : std::string("none")) << "\n";
                              return true;
                          });
    RegisterDriverCommand("print app", [](DriverContext& ctx, const std::vector<std::string>&, std::string&) {
        auto* audio = ctx.engine.Get<mb::AudioSystem>();
        nlohmann::ordered_json out = {{"soundsPaused", audio && audio->Paused()},
                                      {"timeScale", ctx.engine.time.timeScale}};
        ctx.out << out.dump() << "\n";
        return true;
    });
}
