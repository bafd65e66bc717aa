#pragma once
#include <string_view>

namespace mb {

class Engine;

// What the device does to the running game from outside: the window losing focus or being
// minimised on the desktop, the app going to the background on a phone. Both backends feed their
// events through here, so a desktop player and a phone player see the same behaviour:
//  - going away (any of the three) pauses every sound, and during play presses the level's pause
//    control, as the player would have; a game already standing still (pause, death screen) and
//    the menus are left as they are;
//  - coming back resumes the sounds only: a paused level waits for the player to continue;
//  - going to the background also runs AppServices' background work (the save record is
//    written), because a phone may end a backgrounded app without another word.
class AppLifecycle {
public:
    enum class Event { FocusLost, FocusGained, Minimised, Restored, EnterBackground, EnterForeground };

    void Handle(Engine& engine, Event event);
    // Not focused, minimised or in the background.
    bool Away() const { return unfocused_ || minimised_ || background_; }
    // Nothing of the window can be seen: drawing would be wasted.
    bool Hidden() const { return minimised_ || background_; }

    // "focus-lost", "focus-gained", "minimise", "restore", "background", "foreground".
    static bool EventNamed(std::string_view name, Event& out);

private:
    bool unfocused_ = false;
    bool minimised_ = false;
    bool background_ = false;
};

} // namespace mb
