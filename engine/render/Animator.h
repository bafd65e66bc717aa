#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// The heroine's animation controller: named boolean parameters and a playback speed driving
// procedural poses of her parts. The parts are the descendants of the animator's object named
//   "Body"  - bobs with the stride, leans, crouches on landing
//   "Head"  - nods against the bob, thrown back by a hit
//   "LegL", "LegR" - swing forwards and back (rotation about the z axis, pivot at the hip:
//                    put the leg mesh in a child so the part's own origin is the hip)
//   "ArmL", "ArmR" - swing against the legs (pivot at the shoulder)
//   "EyeNear", "EyeFar" - blink (squashed to a line) now and then, and shut when hurt or dead
//   "Wing"  - flaps while flying
//   "HairBack" - sways with the stride
// Every descendant of a name is posed, so a running and a flying model under one animator both
// follow it. The booleans:
//   "Jump"     take-off: knees drawn up, arms raised
//   "Grounded" on the ground; going from false to true plays a short landing crouch
//   "Fly"      the flying model is shown: legs dangle, the wing flaps
//   "Hurt"     a flinch: thrown back, arms out, eyes shut
//   "Fall", "Dead", "Cheer"   held poses: arms flung up over a drop, slumped to the ground, arms
//              raised at the finish
// Speed scales the stride and the take-off. At speed 0 the stride stops where it is, and the
// held poses, the flinch and the landing still blend in on unscaled time, so a stopped heroine
// shows one of them instead of a frozen mid-stride frame, under a paused game's card too.
class Animator : public Component {
public:
    float speed = 1;
    // Strides per second at speed 1, and the swing of the legs in degrees.
    float strideRate = 1.6f;
    float strideAngle = 35;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // 0 while running, 1 in the full jump pose.
    float JumpBlend() const { return jumpBlend_; }
    // 0 to 1: how far the pose has gone into a held one ("Fall", "Dead" or "Cheer").
    float HeldBlend() const;

    void OnCreate() override;
    void Update() override;
    static void Describe(ClassBuilder<Animator>& c);

private:
    struct Part {
        Ref<Object> object;
        std::string name;
        Quat restRotation;
        Vec3 restPosition;
        Vec3 restScale;
    };
    void FindParts();
    void ApplyPose();

    std::map<std::string, bool, std::less<>> bools_;
    std::vector<Part> parts_;
    bool partsFound_ = false;
    bool wasGrounded_ = true;
    float phase_ = 0;
    float jumpBlend_ = 0;
    float flyBlend_ = 0;
    float land_ = 0; // 1 at touch-down, down to 0
    float hurtBlend_ = 0;
    float fallBlend_ = 0, deadBlend_ = 0, cheerBlend_ = 0;
    float blinkClock_ = 0;
};

} // namespace mb
