#include "game/level/Finish.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/ui/Text.h"
#include "game/flow/MusicManager.h"
#include "game/flow/TextManager.h"
#include "game/level/IngredientFlags.h"
#include "game/level/LevelRecord.h"
#include "game/level/LevelServices.h"
#include "game/level/Player.h"
#include "game/services/AchievementIds.h"
#include "game/services/GooglePlay.h"
#include "game/state/Progression.h"
#include "game/state/SaveLoad.h"

void Finish::OnCreate() {
    if (FinishCanvas) FinishCanvas->SetShown(false);
}

void Finish::OnTriggerEnter(mb::Object& other) {
    if (other.Name() != "Player") return;
    Player* player = other.GetComponent<Player>();
    if (!player) return;
    Save& save = LevelRecord::Current();
    save.mana = player->manaValue;
    save.money = player->coins;
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayWinSound();
    TakeItem(item);
    // The record is in memory now and goes to the file in the next frame: this one already
    // opens the finish screen (its pictures, its texts, the whole card drawn the first time),
    // and the write's two flushes (1-2 ms) on top made it a late frame at 60 a second. This
    // frame's own updates come after the trigger and only count it down. A scene that ends
    // first still writes it, from OnDestroy.
    writeIn_ = 1;
    if (FinishCanvas) FinishCanvas->SetShown(true);
    if (FinishText) FinishText->text = TextManager::GetText("FinishText");
    if (RetryButton) RetryButton->text = TextManager::GetText("ButtonRetry");
    if (MenuButton) MenuButton->text = TextManager::GetText("ButtonMenu");
    if (NextLevelButton) NextLevelButton->text = TextManager::GetText("ButtonNextLevel");
    player->InFinish();
}

void Finish::TakeItem(const std::string& takenItem) {
    if (bool* flag = IngredientFlags::ForItem(LevelRecord::Current(), takenItem)) {
        *flag = true;
        // The first level's ingredient has an achievement of its own.
        if (progression::ForItem(takenItem) == &progression::kLevels[0])
            GooglePlay::UnlockAchivment(AchievementIds::ACH_LEAF);
    }
}

void Finish::Update() {
    if (writeIn_ > 0) {
        --writeIn_;
        return;
    }
    WriteIfPending();
}

void Finish::OnDestroy() {
    WriteIfPending();
}

void Finish::WriteIfPending() {
    if (writeIn_ < 0) return;
    writeIn_ = -1;
    SaveLoad::SaveGame();
}

void Finish::Describe(mb::ClassBuilder<Finish>& c) {
    c.Doc("the level's finish volume: stores the ingredient, mana and coins")
        .Field("FinishCanvas", &Finish::FinishCanvas, "the finish screen")
        .Field("item", &Finish::item, "the level's ingredient name (\"leaf\", \"blue mushroom\", ...)")
        .Field("FinishText", &Finish::FinishText, "the finish screen's message")
        .Field("RetryButton", &Finish::RetryButton, "label of the retry button")
        .Field("MenuButton", &Finish::MenuButton, "label of the menu button")
        .Field("NextLevelButton", &Finish::NextLevelButton, "label of the next-level button");
}
