/*
 * Runs one special coin from its appearance to its pick-up. OnCreate removes it when the saved
 * total has reached its threshold, Update bobs it around the position stored there, and the
 * player's touch raises the total, plays sound and effect and leaves disableTimer to destroy it.
 */
#include "game/level/SpecialCoin.h"
#include "game/state/Counters.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/MusicManager.h"
#include "game/level/Bobbing.h"
#include "game/level/LevelEffects.h"
#include "game/level/LevelRecord.h"
#include "game/level/LevelServices.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"

void SpecialCoin::OnCreate() {
    pos = transform().Position();
    // With numToHide 3 the coin stays at totals 0 to 2 and goes at 3; the default 0 removes it
    // even at a total of 0.
    if (LevelRecord::Current().extracoins >= numToHide) object().Destroy();
}

void SpecialCoin::Update() {
    if (animate) transform().SetPosition(BobbedPosition(pos, engine().time.fixedTime, 1, 0.1f));
}

void SpecialCoin::OnTriggerEnter(mb::Object& other) {
    if (other.Name() != "Player") return;
    Save& save = LevelRecord::Current();
    if (numToHide == 1) GooglePlay::UnlockAchivment(AchievementIds::ACH_SPECIAL_COIN_MARKED);
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayExtraCoindSound();
    save.extracoins = AddSaturated(save.extracoins, 1);
    animate = false;
    // Switching the volume off at once keeps a second entry during the 0.2 second wait from
    // counting the coin twice.
    if (coll) coll->SetEnabled(false);
    StartSequence(disableTimer());
    LevelEffects::Play(object(), LevelEffects::Kind::SpecialCoin, transform().Position());
    if (save.extracoins == 5) GooglePlay::UnlockAchivment(AchievementIds::ACH_SPECIAL_COINS_5);
}

mb::Sequence SpecialCoin::disableTimer() {
    co_await mb::Wait(0.2);
    object().Destroy();
}

void SpecialCoin::Describe(mb::ClassBuilder<SpecialCoin>& c) {
    c.Doc("a special coin: adds one to the save record's special coins")
        .Field("coll", &SpecialCoin::coll, "its trigger volume, switched off on pick-up")
        .Field("numToHide", &SpecialCoin::numToHide,
               "present only while the special-coin total is below this (0)");
}
