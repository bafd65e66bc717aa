/*
 * Sorts each contact by the object's name: the player is hurt a single time, because kick is
 * cleared before Hurt runs, while anything named Bullet goes to Absorb and leaves kick as it was.
 */
#include "game/level/Obstacles.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/AchievementIds.h"

void Obstacles::EnterCollision(mb::Object& collider) {
    if (collider.Name() == "Player") {
        if (!kick) return;
        kick = false;
        Hurt(AchievementIds::ACH_OBSTACLE_HIT);
    } else if (collider.Name() == "Bullet") {
        Absorb(collider);
    }
}

void Obstacles::Describe(mb::ClassBuilder<Obstacles>& c) {
    c.Doc("an obstacle: hurts the heroine once; projectiles break on it");
    DescribeParts(c);
}
