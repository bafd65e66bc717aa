/*
 * Drives the heroine through a level. OnCreate copies health, mana and money out of the save
 * record, and play then works on those copies. FixedUpdate keeps her running, fits camera and
 * capsule to her height, opens the death screen below a set depth and swaps the running and flying
 * models by GroundCheck, the same test by which Jump chooses between a jump and a flight. Flights
 * and shots draw on one mana store. Setting col ends running and jumping, and the death and pause
 * screens stop the game through the engine's time scale.
 */
#include "game/level/Player.h"
#include "game/state/Counters.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "game/flow/LoadingSceneScript.h"
#include "game/flow/MusicManager.h"
#include "game/flow/TextManager.h"
#include "game/level/CameraFollow.h"
#include "game/level/LevelRecord.h"
#include "game/level/LevelServices.h"
#include "game/services/AchievementIds.h"
#include "game/services/Ads.h"
#include "game/services/GooglePlay.h"
#include "game/state/FromRoom.h"
#include "game/state/Progression.h"

#include <string>

namespace {

constexpr float kMaxAngularVelocity = 50;
constexpr float kGroundRadius = 0.5f;
constexpr mb::Vec3 kJumpVelocity{0, 4.75f, 0};
constexpr mb::Vec3 kFlightVelocity{0, 6, 0};
constexpr double kClimbTime = 0.6;
constexpr double kHoverTime = 1.0;
constexpr double kJumpFlagTime = 0.5;
constexpr float kSpinDegreesPerSecond = 15;
constexpr float kFallDeathHeight = -1.2f;
constexpr float kCameraCentreHeight = 1.4f;
constexpr mb::Vec2 kSwappedLeft{955, -75};
constexpr mb::Vec2 kSwappedRight{-955, -75};

// Z and rotation stay frozen in both sets, which keeps her upright and on her line; kHover adds Y,
// so only X is left free and gravity cannot pull her down.
constexpr mb::RigidbodyConstraints kNormal =
    mb::RigidbodyConstraints::FreezePositionZ | mb::RigidbodyConstraints::FreezeRotation;
constexpr mb::RigidbodyConstraints kHover = kNormal | mb::RigidbodyConstraints::FreezePositionY;

// Exact matches are enough because the counter grows by one per ground jump and so passes through
// each of these numbers.
bool IsJumpMilestone(int jumps) {
    return jumps == 10 || jumps == 30 || jumps == 50 || jumps == 100 || jumps == 200;
}

// Every level from the third on plays without the banner: the first two teach the controls and
// keep it.
constexpr int kFirstLevelWithoutBanner = 3;
bool HidesBanner(const std::string& scene) {
    return progression::LevelNumber(scene) >= kFirstLevelWithoutBanner;
}

} // namespace

void Player::OnEnable() {
    if (MusicManager* music = LevelServices::Music(*this)) {
        music->StopMusic();
        music->PlayLevelMusic(levelMusic);
    }
}

void Player::OnDisable() {
    if (MusicManager* music = LevelServices::Music(*this)) {
        music->StopMusic();
        music->PlayMainMusicMusic();
    }
}

void Player::OnCreate() {
    Save& save = LevelRecord::Current();
    TextManager::LoadLanguage("levels_" + save.lang.value_or(""));
    // The death and pause screens leave the scale at 0, and it belongs to the engine rather than
    // to this object, so a new level has to set it running again.
    engine().time.timeScale = 1;
    if (death) death->SetShown(false);
    if (pause) pause->SetShown(false);
    healthValue = save.hearths;
    manaValue = save.mana;
    if (health) {
        health->maxValue = static_cast<float>(save.hearths);
        health->value = static_cast<float>(healthValue);
    }
    if (mana) {
        mana->maxValue = static_cast<float>(manaValue);
        mana->value = static_cast<float>(manaValue);
    }
    coins = save.money;
    if (Character2) Character2->SetShown(false);
    if (rb) rb->SetMaxAngularVelocity(kMaxAngularVelocity);
    // Level selection reads this when it is created: 3 opens its third page, and the default 0
    // opens the first.
    FromRoom::fromRoom = toPage;
    SetLabel("PlayerUI/Shoot/ShootButton/Text", "ShootButton");
    // The space bar's name on the jump control's key hint is the player's language's.
    if (mb::Object* o = Find("PlayerUI/Jump/JumpButton"))
        if (auto* b = o->GetComponent<mb::Button>()) b->keyHint = TextManager::GetText("KeySpace");
    if (save.negationButtons) {
        if (buttonLeft) buttonLeft->anchoredPosition = kSwappedLeft;
        if (buttonRight) buttonRight->anchoredPosition = kSwappedRight;
    }
    auto* loader = FindObjectOfType<LoadingSceneScript>();
    std::string scene = loader ? loader->GetCurrentSceneName() : engine().ActiveSceneName();
    if (HidesBanner(scene)) Ads::DisableBanner();
    cameraFollow_ = mb::Ref<CameraFollow>(FindObjectOfType<CameraFollow>());
}

// Tests a sphere of radius 0.5 around the probe, so ground counts as reached a little before the
// probe touches it. Without a probe she is never grounded, and a jump press becomes a flight while
// mana lasts.
bool Player::GroundCheck() const {
    if (!Ground) return false;
    return mb::PhysicsWorld::Of(engine()).CheckSphere(Ground->transform.Position(), kGroundRadius,
                                                      whatIsGround);
}

// One control serves both moves: on the ground it jumps for free, in the air it spends a mana
// point on a flight, and in the air without mana it does nothing. Once col is set it is ignored.
void Player::Jump() {
    if (col) return;
    Save& save = LevelRecord::Current();
    if (GroundCheck()) {
        save.numOfJumps = AddSaturated(save.numOfJumps, 1);
        if (rb) rb->SetVelocity(kJumpVelocity);
        if (IsJumpMilestone(save.numOfJumps))
            GooglePlay::IncrementAchivment(AchievementIds::ACH_JUMPS, save.numOfJumps);
        StartSequence(PlayJump());
    } else if (manaValue > 0) {
        if (MusicManager* music = LevelServices::Music(*this)) music->PlayAttackSound();
        GooglePlay::UnlockAchivment(AchievementIds::ACH_FLY);
        if (Character2) Character2->transform.SetRotation(mb::Quat::AngleAxis(180, {0, 1, 0}));
        // An earlier flight may still hold her height frozen, and the upward velocity below needs
        // Y free.
        if (rb) rb->SetConstraints(kNormal);
        StartSequence(LockAxis());
        if (Character1) Character1->SetShown(false);
        if (Character2) Character2->SetShown(true);
        if (rb) rb->SetVelocity(kFlightVelocity);
        manaValue -= 1;
        if (mana) mana->value = static_cast<float>(manaValue);
    }
}

// Shapes a flight: 0.6 seconds of climbing, then one second held at the height reached, then free
// to fall 1.6 seconds after the press. The waits run beside FixedUpdate, which goes on setting her
// running speed.
mb::Sequence Player::LockAxis() {
    co_await mb::Wait(kClimbTime);
    if (rb) rb->SetConstraints(kHover);
    co_await mb::Wait(kHoverTime);
    if (rb) rb->SetConstraints(kNormal);
}

mb::Sequence Player::PlayJump() {
    if (animator) animator->SetBool("Jump", true);
    co_await mb::Wait(kJumpFlagTime);
    if (animator) animator->SetBool("Jump", false);
}

void Player::FixedUpdate() {
    if (!rb) return;
    mb::Vec3 position = rb->Position();
    if (CameraCenter) CameraCenter->transform.SetPosition({position.x, kCameraCentreHeight, 0});

    const float y = position.y;
    CameraFollow* camera = cameraFollow_.get();
    // Higher bands move the camera offset up and back. A height in none of them, such as 1 or
    // 2.35, changes nothing, so the last offset and capsule height stay in force.
    if (y > 1.4f && y < 2.3f) {
        if (camera) camera->SetOffset({2.5f, 0.1f, -3.1f});
        if (coll) coll->SetHeight(2);
    } else if (y > 2.4f && y < 3.4f) {
        if (camera) camera->SetOffset({3.5f, 0.6f, -3.8f});
        if (coll) coll->SetHeight(2);
    } else if (y > 3.5f) {
        if (camera) camera->SetOffset({4, 1.1f, -4.3f});
        // Up here the capsule is halved while she rises or hovers and full again once she sinks
        // faster than 0.1: a velocity of -0.05 gives 1, -0.5 gives 2.
        if (coll) coll->SetHeight(rb->Velocity().y < -0.1f ? 2 : 1);
    }

    // Only x is overwritten at each step, so jumping and falling keep their own speed. Once col is
    // set this stops, which lets the standstill from InFinish last.
    if (!col) {
        mb::Vec3 v = rb->Velocity();
        rb->SetVelocity({speed, v.y, v.z});
    }

    if (rb->Position().y < kFallDeathHeight) ShowDeath();

    if (GroundCheck()) {
        if (Character1) Character1->SetShown(true);
        if (Character2) Character2->SetShown(false);
        if (jumpButtonText) jumpButtonText->text = TextManager::GetText("JumpButton");
        if (jumpButtonImage) jumpButtonImage->sprite = jumpSprite;
    } else if (manaValue != 0) {
        if (jumpButtonText) jumpButtonText->text = TextManager::GetText("FlyButton");
        if (jumpButtonImage) jumpButtonImage->sprite = flySprite;
        if (Character2) {
            // Scaled by the step length, so the turn stays 15 degrees a second: a step of 0.02
            // seconds gives 0.3 degrees.
            float step = kSpinDegreesPerSecond * static_cast<float>(engine().time.fixedDeltaTime);
            Character2->transform.localRotation =
                Character2->transform.localRotation * mb::Quat::AngleAxis(step, {0, 0, 1});
        }
    }
}

// bullet stays set from the shot until another object calls SetBullet(false), which holds her to
// one projectile at a time; a press in between costs nothing.
void Player::Shoot() {
    if (bullet || manaValue <= 0) return;
    Save& save = LevelRecord::Current();
    save.numOfShoots = AddSaturated(save.numOfShoots, 1);
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayAttackSound();
    mb::Vec3 p = transform().Position();
    mb::Object& shot = Instantiate(Bullet, {p.x + 1, p.y, p.z}, transform().Rotation());
    // Obstacles::EnterCollision knows a projectile by this name; under another one, shots would go
    // unnoticed there.
    shot.SetName("Bullet");
    // Flying one unit per second faster than she runs, the shot draws away from her: at speed 1 it
    // moves at 2.
    if (auto* body = shot.GetComponent<mb::Rigidbody>())
        body->SetVelocity(-transform().Right() * (speed + 1));
    bullet = true;
    manaValue -= 1;
    if (mana) mana->value = static_cast<float>(manaValue);
    if (save.numOfShoots == 20) GooglePlay::UnlockAchivment(AchievementIds::ACH_SHOOT_20);
}

// The death screen opens on the hit that brings health to exactly 0; starting from 3, that is the
// third call.
void Player::DecreaseHealth() {
    healthValue = AddSaturated(healthValue, -1);
    if (health) health->value = static_cast<float>(healthValue);
    if (healthValue == 0) ShowDeath();
}

// FixedUpdate calls this at each step that finds her too low, so a death screen already shown ends
// the call before the sound and the achievement repeat.
void Player::ShowDeath() {
    if (death && death->Shown()) return;
    if (MusicManager* music = LevelServices::Music(*this)) music->PlayFailSound();
    GooglePlay::UnlockAchivment(AchievementIds::ACH_FIRST_DEATH);
    SetControlsShown(false);
    engine().time.timeScale = 0;
    if (death) death->SetShown(true);
    SetLabel("PlayerUI/Death/Background/Menu/Text", "ButtonMenu");
    SetLabel("PlayerUI/Death/Background/Retry/Text", "ButtonRetry");
    SetLabel("PlayerUI/Death/Background/Text", "DeathText");
}

void Player::PauseMenu() {
    if (pause && pause->Shown()) {
        SetControlsShown(true);
        pause->SetShown(false);
        engine().time.timeScale = 1;
    } else {
        SetControlsShown(false);
        if (pause) pause->SetShown(true);
        SetLabel("PlayerUI/Pause/Text", "PauseText");
        SetLabel("PlayerUI/Pause/Continue/Text", "ButtonContinue");
        SetLabel("PlayerUI/Pause/Restart/Text", "ButtonRestart");
        SetLabel("PlayerUI/Pause/Menu/Text", "ButtonMenu");
        engine().time.timeScale = 0;
    }
}

// Entering a fall volume ends her control but not the game; the death screen comes from the height
// test in FixedUpdate. Her velocity is left alone, so she keeps the motion she came in with.
void Player::OnTriggerEnter(mb::Object& other) {
    if (other.Name() != "Fall") return;
    if (animator) animator->speed = 0;
    speed = 0;
    col = true;
}

void Player::InFinish() {
    SetControlsShown(false);
    if (animator) animator->speed = 0;
    speed = 0;
    col = true;
    if (rb) {
        // Finishing in mid-hover would leave her hanging, so Y is released before her fall is
        // kept.
        rb->SetConstraints(kNormal);
        // Her capsule slides without friction, so a running start would carry her past the
        // finish and off the ground's end; she keeps only her fall.
        const mb::Vec3 v = rb->Velocity();
        rb->SetVelocity({0, v.y, 0});
    }
}

void Player::LoadScene(std::string scene) {
    engine().time.timeScale = 1;
    ChangeScene(*this, scene);
}

void Player::SetControlsShown(bool shown) {
    if (buttonLeft) buttonLeft->object().SetShown(shown);
    if (buttonRight) buttonRight->object().SetShown(shown);
    if (mb::Object* o = pauseButton.get()) o->SetShown(shown);
}

// An object or text missing at the path is passed over, so a level may leave a label out.
void Player::SetLabel(const char* path, const char* key) {
    if (mb::Object* o = Find(path))
        if (auto* label = o->GetComponent<mb::Text>()) label->text = TextManager::GetText(key);
}

void Player::Describe(mb::ClassBuilder<Player>& c) {
    c.Doc("the heroine: runs, jumps, flies on mana, shoots, keeps health and mana")
        .LooksUp("PlayerUI/Jump/JumpButton", "", "the jump control")
        .NeedsOne("Player", "the one heroine of the level")
        .NeedsOne("LoadingSceneScript", "leaves the level")
        .NeedsOne("CameraFollow", "the camera that follows her")
        .Field("rb", &Player::rb, "her rigid body")
        .Field("coll", &Player::coll, "her capsule; its height becomes 1 while she climbs high up")
        .Field("Ground", &Player::Ground, "the ground probe: centre of the ground test")
        .Field("whatIsGround", &Player::whatIsGround, "layers that count as ground ([])")
        .Field("CameraCenter", &Player::CameraCenter, "the point the camera follows")
        .Field("Bullet", &Player::Bullet, "projectile template")
        .Field("animator", &Player::animator, "her animation controller (flag \"Jump\", speed)")
        .Field("Character1", &Player::Character1, "running model")
        .Field("Character2", &Player::Character2, "flying model")
        .Field("speed", &Player::speed, "running speed in units per second (1)")
        .Field("health", &Player::health, "health slider")
        .Field("mana", &Player::mana, "mana slider")
        .Field("death", &Player::death, "death screen")
        .Field("pause", &Player::pause, "pause screen")
        .Field("flySprite", &Player::flySprite, "jump button picture in the air")
        .Field("jumpSprite", &Player::jumpSprite, "jump button picture on the ground")
        .Field("jumpButtonText", &Player::jumpButtonText, "jump button label")
        .Field("jumpButtonImage", &Player::jumpButtonImage, "jump button picture holder")
        .Field("toPage", &Player::toPage, "level-selection page of this level (0)")
        .Field("buttonLeft", &Player::buttonLeft, "control group at the left edge")
        .Field("buttonRight", &Player::buttonRight, "control group at the right edge")
        .Field("pauseButton", &Player::pauseButton, "the pause control, hidden with the groups (none)")
        .Field("levelMusic", &Player::levelMusic, "music clip of this level's world; empty: the level music")
        .Handler("Jump", &Player::Jump)
        .Handler("Shoot", &Player::Shoot)
        .Handler("PauseMenu", &Player::PauseMenu)
        .Handler("LoadScene", &Player::LoadScene);
}
