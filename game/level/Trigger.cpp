/*
 * Filters contacts by object name and forwards them to one linked hazard.
 */
#include "game/level/Trigger.h"

#include "engine/core/SceneFile.h"
#include "game/level/Enemy.h"
#include "game/level/Obstacles.h"

void Trigger::OnTriggerEnter(mb::Object& other) {
    if (other.Name() != "Player" && other.Name() != "Bullet") return;
    // The enemy takes precedence: with both links set, the obstacle hears nothing. With neither
    // set, the contact is dropped.
    if (Enemy* e = enemy.get())
        e->EnterCollision(other);
    else if (Obstacles* o = obstacles.get())
        o->EnterCollision(other);
}

void Trigger::Describe(mb::ClassBuilder<Trigger>& c) {
    c.Doc("a hazard's contact volume")
        .Field("enemy", &Trigger::enemy, "the enemy it reports to (none)")
        .Field("obstacles", &Trigger::obstacles, "the obstacle it reports to when there is no enemy (none)");
}
