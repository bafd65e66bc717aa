#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

class LocalGameServices;

// The local stand-in's achievements screen: the twenty achievements with their state or
// progress, over every screen, with a close control. Kept across scene loads until closed.
class AchievementsScreen : public mb::Behaviour {
public:
    static AchievementsScreen& Open(LocalGameServices& services);
    void ButtonClose();

    static void Describe(mb::ClassBuilder<AchievementsScreen>& c);

    static constexpr int sortOrder = 1100;
};
