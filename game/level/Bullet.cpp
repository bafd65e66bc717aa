/*
 * Removes a projectile by a timer started at its creation, and reports its end to the player from
 * OnDestroy.
 */
#include "game/level/Bullet.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"

void Bullet::OnCreate() {
    StartSequence(Lifetime());
}

mb::Sequence Bullet::Lifetime() {
    co_await mb::Wait(kLifetime);
    object().Destroy();
}

void Bullet::OnDestroy() {
    // Done here and not in Lifetime, so that a bullet destroyed early by a hit also frees the next
    // shot.
    if (auto* player = LevelServices::ScenePlayer(*this)) player->SetBullet(false);
}

void Bullet::Describe(mb::ClassBuilder<Bullet>& c) {
    c.Doc("the heroine's projectile: gone after 2.5 s, or when it hits");
}
