#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

#include <functional>
#include <string>
#include <string_view>

class LocalGameServices;

// The local stand-in's achievements screen: the twenty achievements with their state or
// progress, over every screen, with a close control. Kept across scene loads until closed. Like
// the platform's own screen it takes the back key, which closes it and nothing behind it.
class AchievementsScreen : public mb::Behaviour {
public:
    static AchievementsScreen& Open(LocalGameServices& services);
    void ButtonClose();
    void Update() override;
    void OnDestroy() override;

    // True from opening until the screen is gone, including the frame in which the back key
    // closed it, so that the screen behind it leaves that key alone.
    static bool IsOpen() { return open_ != nullptr; }

    // Looks up the screen's words by text key ("AchievementsTitle", "ButtonClose", "ACH_FLY", ...);
    // the game sets it to its text table, and a key it has no words for shows as itself.
    static std::function<std::string(std::string_view)> translate;

    static void Describe(mb::ClassBuilder<AchievementsScreen>& c);

    static constexpr int sortOrder = 1100;

private:
    static AchievementsScreen* open_;
    bool closing_ = false;
};
