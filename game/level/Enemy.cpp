/*
 * Sorts contacts by the other object's name. The attack flag is spent by her first touch or by a
 * projectile, whichever comes first, and later touches then do nothing.
 */
#include "game/level/Enemy.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/services/AchievementIds.h"

void Enemy::EnterCollision(mb::Object& collider) {
    if (collider.Name() == "Player") {
        if (!attack) return;
        attack = false;
        Hurt(AchievementIds::ACH_ENEMY_HIT);
    } else if (collider.Name() == "Bullet") {
        // This branch does not test attack, so a projectile is absorbed even when the flag is
        // spent.
        Absorb(collider);
        StartSequence(Blinking());
        DisableColliders();
        attack = false;
    }
}

void Enemy::Describe(mb::ClassBuilder<Enemy>& c) {
    c.Doc("an enemy: hurts the heroine once, defeated by a projectile");
    DescribeParts(c);
}
