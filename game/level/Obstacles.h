#pragma once
#include "game/level/LevelHazard.h"

// A thorny thing in her way. It hurts her once, then blinks away; projectiles only break on it.
// Its linked Trigger volume reports the contacts.
class Obstacles : public LevelHazard {
public:
    bool kick = true;

    void EnterCollision(mb::Object& collider);

    static void Describe(mb::ClassBuilder<Obstacles>& c);
};
