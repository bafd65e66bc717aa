/*
 * Carries out the two contact results: Hurt spends the hazard and costs a heart, while Absorb uses
 * up a projectile and leaves the hazard as it is.
 */
#include "game/level/LevelHazard.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/MusicManager.h"
#include "game/level/HazardBlink.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"
#include "game/services/GooglePlay.h"

void LevelHazard::DisableColliders() {
    if (coll) coll->SetEnabled(false);
    if (trigger) trigger->SetEnabled(false);
}

mb::Sequence LevelHazard::Blinking() {
    return HazardBlink::Run(mesh, mb::Ref<mb::Object>(&object()));
}

void LevelHazard::Hurt(const char* achievement) {
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayHitSound();
    GooglePlay::UnlockAchivment(achievement);
    // Off before the blink starts: its nine 0.2 s phases keep the object around for 1.8 s more.
    DisableColliders();
    StartSequence(Blinking());
    if (auto* player = LevelServices::ScenePlayer(*this)) player->DecreaseHealth();
}

void LevelHazard::Absorb(mb::Object& projectile) {
    LevelEffects::Play(object(), LevelEffects::Kind::Impact, projectile.transform.Position());
    projectile.Destroy();
}
