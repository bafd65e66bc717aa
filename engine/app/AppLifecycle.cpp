/*
 * Folds six device events into three independent flags and acts on changes of the combined state,
 * not on the events themselves. A window that loses focus and is then minimised pauses once, and
 * its sounds resume only when both flags have cleared, in either order. Sounds and the pause
 * control go through the engine's subsystems, the background work through AppServices.
 */
#include "engine/app/AppLifecycle.h"

#include "engine/app/AppServices.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/ui/UISystem.h"

namespace mb {

void AppLifecycle::Handle(Engine& engine, Event event) {
    const bool wasAway = Away();
    const bool wasBackground = background_;
    switch (event) {
    case Event::FocusLost:
        unfocused_ = true;
        break;
    case Event::FocusGained:
        unfocused_ = false;
        break;
    case Event::Minimised:
        minimised_ = true;
        break;
    case Event::Restored:
        minimised_ = false;
        break;
    case Event::EnterBackground:
        background_ = true;
        break;
    case Event::EnterForeground:
        background_ = false;
        break;
    }
    if (!wasAway && Away()) {
        AudioSystem::Of(engine).SetPaused(true);
        // Time standing still means a pause or death screen is up already; pressing the shared
        // pause/continue shortcut then would resume the level behind the player's back.
        if (engine.time.timeScale > 0) UISystem::Of(engine).PressShortcut("pause");
    } else if (wasAway && !Away()) {
        AudioSystem::Of(engine).SetPaused(false);
    }
    // Tested apart from Away(), because the app may have lost focus first: the pause is then
    // already done, but the background work still has to run. A repeated background event does not
    // run it again.
    if (!wasBackground && background_)
        if (auto* app = engine.Get<AppServices>()) app->EnteredBackground();
}

bool AppLifecycle::EventNamed(std::string_view name, Event& out) {
    static const std::pair<std::string_view, Event> kNames[] = {
        {"focus-lost", Event::FocusLost},       {"focus-gained", Event::FocusGained},
        {"minimise", Event::Minimised},         {"restore", Event::Restored},
        {"background", Event::EnterBackground}, {"foreground", Event::EnterForeground},
    };
    for (const auto& [n, e] : kNames)
        if (n == name) {
            out = e;
            return true;
        }
    // An unknown name leaves out untouched, so callers must check the result before using it.
    return false;
}

} // namespace mb
