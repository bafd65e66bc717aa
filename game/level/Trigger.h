#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class Enemy;
class Obstacles;

// The contact volume of an enemy or an obstacle: passes the heroine and her projectiles on to
// the hazard it is linked to, and ignores everything else.
class Trigger : public mb::Behaviour {
public:
    mb::Ref<Enemy> enemy;
    mb::Ref<Obstacles> obstacles;

    void OnTriggerEnter(mb::Object& other) override;
    static void Describe(mb::ClassBuilder<Trigger>& c);
};
