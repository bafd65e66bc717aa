#pragma once
#include "game/level/LevelHazard.h"

// A creature in her way. It hurts her once, then blinks away; a projectile defeats it the same
// way without hurting her. Its linked Trigger volume reports the contacts.
class Enemy : public LevelHazard {
public:
    bool attack = true;

    void EnterCollision(mb::Object& collider);

    static void Describe(mb::ClassBuilder<Enemy>& c);
};
