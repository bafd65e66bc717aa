#include "game/level/Obstacles.h"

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

void Obstacles::EnterCollision(mb::Object& collider) {
    if (collider.Name() == "Player") {
        if (!kick) return;
        if (MusicManager* music = LevelServices::Music(*this)) music->PlayHitSound();
        GooglePlay::UnlockAchivment(AchievementIds::ACH_OBSTACLE_HIT);
        DisableColliders();
        kick = false;
        StartSequence(Blinking());
        if (auto* player = LevelServices::ScenePlayer(*this)) player->DecreaseHealth();
    } else if (collider.Name() == "Bullet") {
        LevelEffects::Play(object(), LevelEffects::Kind::Impact, collider.transform.Position());
        collider.Destroy();
    }
}

void Obstacles::DisableColliders() {
    if (coll) coll->SetEnabled(false);
    if (trigger) trigger->SetEnabled(false);
}

mb::Sequence Obstacles::Blinking() {
    return HazardBlink::Run(mesh, mb::Ref<mb::Object>(&object()));
}

void Obstacles::Describe(mb::ClassBuilder<Obstacles>& c) {
    c.Doc("an obstacle: hurts the heroine once; projectiles break on it")
        .Field("mesh", &Obstacles::mesh, "the renderer that blinks when it is spent")
        .Field("coll", &Obstacles::coll, "its body collider, switched off when spent")
        .Field("trigger", &Obstacles::trigger, "its contact volume, switched off when spent");
}
