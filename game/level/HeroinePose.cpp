#include "game/level/HeroinePose.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/render/Animator.h"
#include "game/level/Player.h"

#include <algorithm>

namespace {
// Below her standing height by this much, stopped and off the ground, she is dropping into a gap.
constexpr float kDropDepth = 0.05f;
} // namespace

void HeroinePose::OnCreate() {
    player_ = object().GetComponent<Player>();
    if (player_) lastHealth_ = player_->healthValue;
    startY_ = transform().Position().y;
    if (mb::Object* p = prize.get()) p->SetShown(false);
}

void HeroinePose::Update() {
    mb::Animator* a = animator.get();
    if (!player_ || !a) return;
    // The flinch runs in real time: the last heart's hit stops the game's clock at once.
    float real = static_cast<float>(engine().time.unscaledDeltaTime);
    if (player_->healthValue < lastHealth_) hurtLeft_ = hurtTime;
    lastHealth_ = player_->healthValue;
    hurtLeft_ = std::max(0.0f, hurtLeft_ - real);

    bool grounded = player_->GroundCheck();
    mb::Object* flying = player_->Character2.get();
    mb::Object* deathScreen = player_->death.get();
    bool dead = deathScreen && deathScreen->ShownInTree();
    bool stopped = player_->col;
    bool dropping = stopped && !grounded && transform().Position().y < startY_ - kDropDepth;
    bool cheer = stopped && !dropping && !dead;
    a->SetBool("Grounded", grounded);
    a->SetBool("Fly", flying && flying->Shown());
    a->SetBool("Hurt", hurtLeft_ > 0);
    a->SetBool("Fall", dropping && !dead);
    a->SetBool("Dead", dead);
    a->SetBool("Cheer", cheer);

    mb::Object* p = prize.get();
    mb::Object* h = hand.get();
    if (!p || !h) return;
    if (cheer != p->Shown()) {
        p->SetShown(cheer);
        if (mb::Object* f = finishPrize.get()) f->SetShown(!cheer);
    }
    if (cheer) {
        // Her raised hand holds it up; the pose turns the arm, so it is placed again each frame.
        p->transform.SetPosition(h->transform.Position() + mb::Vec3{0, 0.25f, -0.1f});
    }
}

void HeroinePose::Describe(mb::ClassBuilder<HeroinePose>& c) {
    c.Doc("drives the heroine's animator from her player controller: landing, flight, flinch, fall, death, "
          "cheer")
        .Field("animator", &HeroinePose::animator, "her animation controller")
        .Field("prize", &HeroinePose::prize, "the ingredient she raises at the finish (hidden until then)")
        .Field("hand", &HeroinePose::hand, "the hand that holds it")
        .Field("finishPrize", &HeroinePose::finishPrize, "the finish's ingredient, hidden when she takes it")
        .Field("hurtTime", &HeroinePose::hurtTime, "seconds of the flinch after a hit (0.35)");
}
