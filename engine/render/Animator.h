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
//   "Body"  - bobs up and down with the stride
//   "Head"  - nods slightly against the bob
//   "LegL", "LegR" - swing forwards and back (rotation about the z axis, pivot at the hip:
//                    put the leg mesh in a child so the part's own origin is the hip)
//   "ArmL", "ArmR" - swing against the legs (pivot at the shoulder)
// With the boolean "Jump" set the pose blends into a jump: knees drawn up, arms raised.
// A missing part is simply not animated. Speed 0 freezes every part where it is.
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

    void OnCreate() override;
    void Update() override;
    static void Describe(ClassBuilder<Animator>& c);

private:
    struct Part {
        Ref<Object> object;
        std::string name;
        Quat restRotation;
        Vec3 restPosition;
    };
    void FindParts();
    void ApplyPose();

    std::map<std::string, bool, std::less<>> bools_;
    std::vector<Part> parts_;
    bool partsFound_ = false;
    float phase_ = 0;
    float jumpBlend_ = 0;
};

} // namespace mb
