#include "game/level/CoinCounter.h"

#include "engine/core/SceneFile.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"

#include <string>

void CoinCounter::Update() {
    if (!player_) player_ = mb::Ref<Player>(LevelServices::ScenePlayer(*this));
    if (!player_ || !label) return;
    // Rewritten only when the count changes, so the label's picture is not made anew each frame.
    if (player_->coins == shown_) return;
    shown_ = player_->coins;
    label->text = std::to_string(player_->coins);
}

void CoinCounter::Describe(mb::ClassBuilder<CoinCounter>& c) {
    c.Doc("the level's coin counter: shows the heroine's coins")
        .Field("label", &CoinCounter::label, "the label that shows the number");
}
