#include "engine/render/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <cmath>

namespace mb {

namespace {
const char* const kPartNames[] = {"Body", "Head",    "LegL",   "LegR", "ArmL",
                                  "ArmR", "EyeNear", "EyeFar", "Wing", "HairBack"};

void FindDescendants(const Object& o, std::string_view name, std::vector<Object*>& out) {
    for (auto& c : o.Children()) {
        if (c->Name() == name) out.push_back(c.get());
        FindDescendants(*c, name, out);
    }
}

// Seconds for a pose to blend fully in or out (the take-off at speed 1, the others in real time).
constexpr float kJumpBlendTime = 0.12f;
constexpr float kFlyBlendTime = 0.15f;
constexpr float kHurtBlendTime = 0.06f;
constexpr float kHeldBlendTime = 0.22f;
// The landing crouch and the blink: how long each lasts.
constexpr float kLandTime = 0.2f;
constexpr float kBlinkTime = 0.14f;
// A blink this often while she runs: people blink every few seconds, and a face that never does
// reads as a doll's.
constexpr float kBlinkEvery = 3.1f;

float Toward(float value, float target, float step) {
    return target > value ? std::min(target, value + step) : std::max(target, value - step);
}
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

float Animator::HeldBlend() const {
    return std::max({fallBlend_, deadBlend_, cheerBlend_});
}

void Animator::FindParts() {
    partsFound_ = true;
    parts_.clear();
    for (const char* name : kPartNames) {
        std::vector<Object*> found;
        FindDescendants(object(), name, found);
        for (Object* o : found)
            parts_.push_back({Ref<Object>(o), name, o->transform.localRotation, o->transform.localPosition,
                              o->transform.localScale});
    }
}

void Animator::OnCreate() {
    FindParts();
}

void Animator::Update() {
    if (!partsFound_) FindParts();
    // The held poses and the flinch blend in on real time: the game stops the playback speed,
    // and at death the time scale, exactly when she should show them.
    float real = std::min(static_cast<float>(engine().time.unscaledDeltaTime), 0.1f);
    float dt = static_cast<float>(engine().time.deltaTime) * speed;
    bool moved = false;
    auto blend = [&](float& value, bool on, float seconds, float elapsed) {
        float before = value;
        value = Toward(value, on ? 1.0f : 0.0f, elapsed / seconds);
        moved |= value != before;
    };
    if (real > 0) {
        blend(hurtBlend_, GetBool("Hurt"), kHurtBlendTime * (GetBool("Hurt") ? 1 : 4), real);
        blend(fallBlend_, GetBool("Fall"), kHeldBlendTime, real);
        blend(deadBlend_, GetBool("Dead"), kHeldBlendTime, real);
        blend(cheerBlend_, GetBool("Cheer") && !GetBool("Dead"), kHeldBlendTime, real);
        bool grounded = GetBool("Grounded");
        if (grounded && !wasGrounded_) land_ = 1, moved = true;
        wasGrounded_ = grounded;
        if (land_ > 0) land_ = std::max(0.0f, land_ - real / kLandTime), moved = true;
    }
    if (dt > 0) {
        phase_ = std::fmod(phase_ + dt * strideRate * 2 * kPi, 2 * kPi);
        jumpBlend_ = Toward(jumpBlend_, GetBool("Jump") ? 1.0f : 0.0f, dt / kJumpBlendTime);
        flyBlend_ = Toward(flyBlend_, GetBool("Fly") ? 1.0f : 0.0f, dt / kFlyBlendTime);
        blinkClock_ = std::fmod(blinkClock_ + dt, kBlinkEvery);
        moved = true;
    }
    if (moved) ApplyPose(); // stopped or paused with nothing to blend: the pose stays where it is
}

void Animator::ApplyPose() {
    const float s = std::sin(phase_), c2 = std::cos(2 * phase_);
    const float fall = fallBlend_, dead = deadBlend_, cheer = cheerBlend_, hurt = hurtBlend_;
    const float active = 1 - HeldBlend();
    const float jump = active * jumpBlend_, fly = active * flyBlend_ * (1 - jumpBlend_);
    const float run = active * (1 - jumpBlend_) * (1 - flyBlend_);
    const float land = active * land_ * (1 - jumpBlend_);
    const float idle = active * (1 - fly);
    // Eyes: 1 open, about 0.1 shut. A blink while she runs, shut in a flinch and in death, and
    // narrowed to a smile while she cheers.
    float blink = blinkClock_ < kBlinkTime ? std::sin(blinkClock_ / kBlinkTime * kPi) : 0.0f;
    float shut = std::max({blink * idle, hurt, dead});
    float eyeOpen = (1 - 0.88f * shut) * (1 - 0.5f * cheer * (1 - shut)) * (1 + 0.2f * fall);
    for (auto& p : parts_) {
        Object* o = p.object.get();
        if (!o) continue;
        float angle = 0;
        Vec3 offset{}, scale{1, 1, 1};
        // Angles turn about her depth axis; she faces -x in her own frame, so a positive angle
        // leans a body part forward and swings a hanging limb's end back.
        if (p.name == "LegL")
            angle = run * s * strideAngle - jump * 50 + land * 22 + fly * std::sin(phase_ * 0.5f) * 10 -
                    fall * 25 - dead * 70 + hurt * 12;
        else if (p.name == "LegR")
            angle = -run * s * strideAngle - jump * 20 - land * 18 - fly * std::sin(phase_ * 0.5f) * 8 +
                    fall * 20 - dead * 55 - hurt * 8;
        else if (p.name == "ArmL")
            angle = -run * s * strideAngle * 0.8f - jump * 150 - land * 45 - hurt * 70 - fall * 165 +
                    dead * 20 - cheer * 172;
        else if (p.name == "ArmR")
            angle = run * s * strideAngle * 0.8f - jump * 130 - land * 35 + hurt * 60 - fall * 150 +
                    dead * 35 - cheer * 135;
        else if (p.name == "Body") {
            angle = run * 6 + jump * 8 + land * 10 - hurt * 16 - fall * 10 - dead * 18 - cheer * 5;
            offset = {0,
                      run * std::abs(s) * 0.06f + fly * std::sin(phase_ * 0.7f) * 0.04f - land * 0.08f -
                          dead * 0.42f,
                      0};
            scale = {1 + 0.08f * land, 1 - 0.1f * land, 1 + 0.08f * land};
        } else if (p.name == "Head")
            angle = run * c2 * 4 - jump * 8 - hurt * 18 - fall * 16 + dead * 28 - cheer * 12;
        else if (p.name == "EyeNear" || p.name == "EyeFar")
            scale = {1, eyeOpen, 1};
        else if (p.name == "Wing")
            angle = fly * std::sin(phase_ * 2.2f) * 28;
        else if (p.name == "HairBack")
            angle = run * s * 6 - jump * 10 + fly * 12 - fall * 25 - hurt * 8;
        o->transform.localRotation = p.restRotation * Quat::AngleAxis(angle, {0, 0, 1});
        o->transform.localPosition = p.restPosition + offset;
        o->transform.localScale = {p.restScale.x * scale.x, p.restScale.y * scale.y, p.restScale.z * scale.z};
    }
}

void Animator::Describe(ClassBuilder<Animator>& c) {
    c.Doc("procedural poses for the parts Body, Head, LegL, LegR, ArmL, ArmR, EyeNear, EyeFar, Wing, "
          "HairBack: "
          "run, take-off, landing, flight, flinch, and the held fall, death and cheer")
        .Field("speed", &Animator::speed, "playback speed; 0 stops the stride (1)")
        .Field("strideRate", &Animator::strideRate, "strides per second at speed 1 (1.6)")
        .Field("strideAngle", &Animator::strideAngle, "leg swing in degrees (35)");
}

} // namespace mb
