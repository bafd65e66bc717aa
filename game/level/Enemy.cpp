#include "game/level/Enemy.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/MusicManager.h"
#include "game/level/HazardBlink.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"

void Enemy::EnterCollision(mb::Object& collider) {
    if (collider.Name() == "Player") {
        if (!attack) return;
        if (MusicManager* music = LevelServices::Music(*this)) music->PlayHitSound();
        GooglePlay::UnlockAchivment(AchievementIds::ACH_ENEMY_HIT);
        DisableColliders();
        attack = false;
        StartSequence(Blinking());
        if (auto* player = LevelServices::ScenePlayer(*this)) player->DecreaseHealth();
    } else if (collider.Name() == "Bullet") {
        LevelEffects::Play(object(), LevelEffects::Kind::Impact, collider.transform.Position());
        collider.Destroy();
        StartSequence(Blinking());
        DisableColliders();
        attack = false;
    }
}

void Enemy::DisableColliders() {
    if (coll) coll->SetEnabled(false);
    if (trigger) trigger->SetEnabled(false);
}

mb::Sequence Enemy::Blinking() {
    return HazardBlink::Run(mesh, mb::Ref<mb::Object>(&object()));
}

void Enemy::Describe(mb::ClassBuilder<Enemy>& c) {
    c.Doc("an enemy: hurts the heroine once, defeated by a projectile")
        .Field("mesh", &Enemy::mesh, "the renderer that blinks when it is spent")
        .Field("coll", &Enemy::coll, "its body collider, switched off when spent")
        .Field("trigger", &Enemy::trigger, "its contact volume, switched off when spent");
}
