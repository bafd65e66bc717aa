#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

class Player;

namespace mb {
class Animator;
class Object;
} // namespace mb

// Tells the heroine's animator what she is going through, read from her player controller each
// frame: on the ground or not, flying, hurt (a short flinch after each lost heart), dropping
// after a fall volume stopped her, dead, or cheering at the finish with the level's ingredient
// raised in her hand. Presentation only: it reads the controller and moves nothing that
// collides.
class HeroinePose : public mb::Behaviour {
public:
    mb::Ref<mb::Animator> animator;
    // The ingredient she holds up at the finish (hidden until then), the hand it goes in, and the
    // finish's own ingredient, hidden when she takes it.
    mb::Ref<mb::Object> prize;
    mb::Ref<mb::Object> hand;
    mb::Ref<mb::Object> finishPrize;
    // Seconds of the flinch after a hit.
    float hurtTime = 0.35f;

    void OnCreate() override;
    void Update() override;
    static void Describe(mb::ClassBuilder<HeroinePose>& c);

private:
    Player* player_ = nullptr;
    int lastHealth_ = 0;
    float hurtLeft_ = 0;
    float startY_ = 0;
};
