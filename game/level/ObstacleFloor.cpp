/*
 * Turns the heroine's entry into a floor volume into a hit sound, one lost health point and a
 * lift.
 */
#include "game/level/ObstacleFloor.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "game/flow/MusicManager.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"

void ObstacleFloor::OnTriggerEnter(mb::Object& other) {
    if (other.Name() != "Player") return;
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayHitSound();
    if (auto* player = LevelServices::ScenePlayer(*this)) player->DecreaseHealth();
    // Only the height changes: from (4, 0.2, 0) she goes to (4, 1.2, 0).
    mb::Vec3 p = other.transform.Position();
    other.transform.SetPosition({p.x, p.y + 1, p.z});
}

void ObstacleFloor::Describe(mb::ClassBuilder<ObstacleFloor>& c) {
    c.Doc("a deadly floor volume: one health point per entry, and a lift of one unit");
}
