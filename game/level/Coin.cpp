/*
 * Bobs a pick-up until the heroine touches it, then pays out, stops the bobbing and leaves the
 * removal to moveTimer.
 */
#include "game/level/Coin.h"
#include "game/state/Counters.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/MusicManager.h"
#include "game/level/Bobbing.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"

void Coin::OnCreate() {
    pos = transform().Position();
}

void Coin::Update() {
    // Worked out from the stored centre, not the current place, so offsets do not add up. At
    // fixedTime 0.5 the coin is 0.1 above pos, at 1.5 it is 0.1 below.
    if (animate) transform().SetPosition(BobbedPosition(pos, engine().time.fixedTime, 1, 0.1f));
}

void Coin::OnTriggerEnter(mb::Object& other) {
    if (other.Name() != "Player") return;
    if (auto* player = LevelServices::ScenePlayer(*this)) player->coins = AddSaturated(player->coins, value);
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayCoinSound();
    animate = false;
    // The object lives 0.2 s longer, and a second touch in that time would pay again.
    if (coll) coll->SetEnabled(false);
    StartSequence(moveTimer());
    LevelEffects::Play(object(), LevelEffects::Kind::Coin, transform().Position());
}

mb::Sequence Coin::moveTimer() {
    co_await mb::Wait(0.2);
    object().Destroy();
}

void Coin::Describe(mb::ClassBuilder<Coin>& c) {
    c.Doc("a coin: adds its value to the heroine's coins once")
        .Field("value", &Coin::value, "coins added on pick-up (0)")
        .Field("coll", &Coin::coll, "its trigger volume, switched off on pick-up");
}
