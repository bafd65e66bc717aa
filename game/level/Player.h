#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"
#include "engine/physics/LayerMask.h"

#include <cstdint>
#include <string>

namespace mb {
class Rigidbody;
class CapsuleCollider;
class Animator;
class Slider;
class Text;
class Image;
class UIRect;
} // namespace mb
class CameraFollow;

// The heroine of every level, on the object "Player": she runs along +x by herself, jumps from
// the ground, flies and hovers on mana, shoots one projectile at a time, keeps health and mana on
// the two sliders, and opens the death and pause screens. Progress stays in her until the finish
// copies it into the save record; only the jump and shot counters go to the record at once.
class Player : public mb::Behaviour {
public:
    mb::Ref<mb::Rigidbody> rb;
    mb::Ref<mb::CapsuleCollider> coll;
    mb::Ref<mb::Object> Ground;
    // Stopped by a fall volume or the finish: no running, no jumping.
    bool col = false;
    mb::LayerMask whatIsGround;
    mb::Ref<mb::Object> CameraCenter;
    mb::TemplateRef Bullet;
    mb::Ref<mb::Animator> animator;
    mb::Ref<mb::Object> Character1;
    mb::Ref<mb::Object> Character2;
    float speed = 1;
    mb::Ref<mb::Slider> health;
    mb::Ref<mb::Slider> mana;
    mb::Ref<mb::Object> death;
    mb::Ref<mb::Object> pause;
    std::string flySprite;
    std::string jumpSprite;
    mb::Ref<mb::Text> jumpButtonText;
    mb::Ref<mb::Image> jumpButtonImage;
    int32_t toPage = 0;
    mb::Ref<mb::UIRect> buttonLeft;
    mb::Ref<mb::UIRect> buttonRight;
    // The pause control keeps its corner whichever side the two groups take, so it is no part
    // of either; it hides with them.
    mb::Ref<mb::Object> pauseButton;
    // The music of this level's world; empty plays the audio manager's own level music.
    std::string levelMusic;
    bool bullet = false;
    int32_t healthValue = 0;
    int32_t manaValue = 0;
    int32_t coins = 0;

    // Controls.
    void Jump();
    void Shoot();
    void PauseMenu();
    void LoadScene(std::string scene);

    // Called by the other level objects.
    void DecreaseHealth();
    void ShowDeath();
    void InFinish();
    bool GroundCheck() const;
    bool GetBullet() const { return bullet; }
    void SetBullet(bool state) { bullet = state; }
    int32_t ReturnManaValue() const { return manaValue; }

    void OnEnable() override;
    void OnDisable() override;
    void OnCreate() override;
    void FixedUpdate() override;
    void OnTriggerEnter(mb::Object& other) override;

    static void Describe(mb::ClassBuilder<Player>& c);

private:
    mb::Sequence LockAxis();
    mb::Sequence PlayJump();
    void SetControlsShown(bool shown);
    void SetLabel(const char* path, const char* key);
    mb::Ref<CameraFollow> cameraFollow_;
};
