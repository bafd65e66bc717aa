#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mb {
class Text;
class UIRect;
class MeshRenderer;
} // namespace mb
class Player;

// What the level says to the player, on "PlayerUI": hearts and mana as numbers beside their bars,
// the coins taken in this run beside the wallet, a pulse and a flash when she is hurt, short
// notices at the start (a finished level has no coins left, too little mana for its flights),
// the teaching hint of the first levels, why she died, and what the finish earned. With a
// keyboard or a pad in use the big touch controls shrink to key hints in the lower corners, and
// the back key (Escape, a pad's B) pauses and resumes like the pause control.
// It only reads the heroine and the save record: nothing it does changes play or the record.
class LevelHud : public mb::Behaviour {
public:
    mb::Ref<mb::Text> heartsCount;
    mb::Ref<mb::Text> manaCount;
    mb::Ref<mb::UIRect> heartsIcon;
    mb::Ref<mb::UIRect> manaIcon;
    mb::Ref<mb::UIRect> coinsIcon;
    mb::Ref<mb::Text> runCoins;
    mb::Ref<mb::Text> notice;
    mb::Ref<mb::Text> hint;
    mb::Ref<mb::Text> deathReason;
    mb::Ref<mb::UIRect> retryButton;
    mb::Ref<mb::UIRect> deathMenuButton;
    mb::Ref<mb::UIRect> shopButton;
    mb::Ref<mb::Object> finishScreen;
    mb::Ref<mb::Text> finishCoins;
    mb::Ref<mb::UIRect> jumpButton;
    mb::Ref<mb::UIRect> shootButton;
    // The mana the level's flights and shots take (its source's `needs`).
    int32_t manaNeeded = 0;
    // The gaps (x from, x to) only a flight crosses.
    std::vector<mb::Vec2> flightGaps;
    // The level's lesson ("jump", "fly", "shoot"; empty: none) and the stretch of the run (x
    // from, x to) where it shows while the level's ingredient is not yet taken.
    std::string teach;
    mb::Vec2 teachAt{};

    // Why the death card was opened.
    enum class DeathReason { None, Fall, NoHearts, FlightWithoutMana };
    DeathReason Reason() const { return reason_; }

    void OnCreate() override;
    void Update() override;

    static void Describe(mb::ClassBuilder<LevelHud>& c);

private:
    struct Pulse {
        mb::Ref<mb::UIRect> rect;
        mb::Vec2 size{};
        float left = 0;
        float strength = 0;
    };
    struct Layout {
        mb::Vec2 anchorMin, anchorMax, pivot, position, size;
    };
    void ShowCounts(Player& p);
    void StartPulse(Pulse& pulse, float strength);
    void RunPulse(Pulse& pulse, float dt);
    void FlashHeroine(Player& p);
    void RunFlash(float dt);
    void PlaceControls();
    void RunNotices(float dt);
    void ShowHint(Player& p);
    void ExplainDeath(Player& p);
    std::string KeyName(const mb::UIRect* control) const;

    mb::Ref<Player> player_;
    std::string scene_;
    int32_t hearts_ = -1, mana_ = -1, coins_ = -1, startCoins_ = 0, specials_ = 0;
    bool dead_ = false, finished_ = false, keysLayout_ = false;
    Pulse heartsPulse_, manaPulse_, coinsPulse_;
    Layout jumpTouch_{}, shootTouch_{};
    std::vector<std::pair<std::string, float>> notices_;
    float noticeLeft_ = 0;
    std::vector<std::pair<mb::Ref<mb::MeshRenderer>, mb::Color>> flashed_;
    float flashLeft_ = 0;
    DeathReason reason_ = DeathReason::None;
};
