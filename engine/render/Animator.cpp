/*
 * Swings an object's named parts by formula instead of playing stored clips. Creation records each
 * part's rest transform; every running frame then advances a stride phase and a jump blend, and
 * writes rest transform plus computed swing back to the parts. Game code steers it through the
 * booleans and the speed.
 */
#include "engine/render/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <cmath>

namespace mb {

namespace {
// ApplyPose compares against these same strings; a name added only here would be reset to its rest
// pose each frame and never move.
const char* const kPartNames[] = {"Body", "Head", "LegL", "LegR", "ArmL", "ArmR"};

// Depth-first: a child's whole subtree is searched before its next sibling, and the first match
// wins when names repeat. The object itself is not tested.
Object* FindDescendant(const Object& o, std::string_view name) {
    for (auto& c : o.Children()) {
        if (c->Name() == name) return c.get();
        if (Object* d = FindDescendant(*c, name)) return d;
    }
    return nullptr;
}

// Seconds for the pose to blend fully into or out of the jump at speed 1.
constexpr float kJumpBlendTime = 0.12f;
} // namespace

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Takes the current local transforms as the rest pose, so it has to run before ApplyPose has moved
// anything.
void Animator::FindParts() {
    // Set even when nothing is found, so Update does not search the tree again every frame.
    partsFound_ = true;
    parts_.clear();
    for (const char* name : kPartNames)
        if (Object* o = FindDescendant(object(), name))
            parts_.push_back({Ref<Object>(o), name, o->transform.localRotation, o->transform.localPosition});
}

void Animator::OnCreate() {
    FindParts();
}

void Animator::Update() {
    if (!partsFound_) FindParts();
    float dt = static_cast<float>(engine().time.deltaTime) * speed;
    if (dt <= 0) return; // stopped or paused: the pose stays where it is
    // Wrapping at one full turn keeps the phase small and the sine precise over long runs.
    phase_ = std::fmod(phase_ + dt * strideRate * 2 * kPi, 2 * kPi);
    float target = GetBool("Jump") ? 1.0f : 0.0f;
    // At 60 frames a second and speed 1 a step is about 0.14, so the blend completes in 8 frames;
    // the min and max below stop it from overshooting.
    float step = dt / kJumpBlendTime;
    jumpBlend_ =
        target > jumpBlend_ ? std::min(target, jumpBlend_ + step) : std::max(target, jumpBlend_ - step);
    ApplyPose();
}

void Animator::ApplyPose() {
    // The two weights sum to 1. Halfway into a jump, with s = 1 and a 35 degree stride, LegL gets
    // 17.5 + 22.5 = 40 degrees.
    float s = std::sin(phase_), run = 1 - jumpBlend_, jump = jumpBlend_;
    for (auto& p : parts_) {
        Object* o = p.object.get();
        if (!o) continue;
        float angle = 0;
        Vec3 offset{};
        if (p.name == "LegL")
            angle = run * s * strideAngle + jump * 45;
        else if (p.name == "LegR")
            angle = -run * s * strideAngle + jump * 15;
        else if (p.name == "ArmL")
            angle = -run * s * strideAngle * 0.8f + jump * 150;
        else if (p.name == "ArmR")
            angle = run * s * strideAngle * 0.8f + jump * 130;
        else if (p.name == "Body")
            offset = {0, run * std::abs(s) * 0.06f, 0};
        else if (p.name == "Head")
            angle = run * std::cos(2 * phase_) * 4 - jump * 8;
        // Starting from the rest transform each time keeps rounding errors from piling up, and
        // overwrites any local rotation or position set elsewhere.
        o->transform.localRotation = p.restRotation * Quat::AngleAxis(angle, {0, 0, 1});
        o->transform.localPosition = p.restPosition + offset;
    }
}

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.Doc("procedural run and jump poses for the parts Body, Head, LegL, LegR, ArmL, ArmR")
        .Field("speed", &Animator::speed, "playback speed; 0 freezes the pose (1)")
        .Field("strideRate", &Animator::strideRate, "strides per second at speed 1 (1.6)")
        .Field("strideAngle", &Animator::strideAngle, "leg swing in degrees (35)");
}

} // namespace mb
