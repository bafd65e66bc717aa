/*
 * Animates an object from its age: OnCreate records the starting place, and each Update adds the
 * frame's time to age_ and works out scale, turn and position afresh from it. Only age_
 * accumulates, so rounding in the transform does not build up.
 */
#include "game/level/Burst.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"

#include <algorithm>
#include <cmath>

void Burst::OnCreate() {
    origin_ = transform().Position();
    transform().localScale = {startScale, startScale, startScale};
}

void Burst::Update() {
    age_ += static_cast<float>(engine().time.deltaTime);
    // Testing for a duration of zero or less here also keeps the division below from dividing by
    // zero.
    if (age_ >= duration || duration <= 0) {
        object().Destroy();
        return;
    }
    const float t = age_ / duration;
    // Out fast, then ease; the last third shrinks to nothing rather than popping out of sight.
    const float grow = 1 - (1 - t) * (1 - t);
    float s = startScale + (endScale - startScale) * grow;
    // The factor is 1 at t = 2/3, so the size does not jump, 0.5 at t = 5/6, and 0 at the end.
    if (t > 2.0f / 3) s *= std::max(0.0f, (1 - t) * 3);
    transform().localScale = {s, s, s};
    transform().localRotation = mb::Quat::AngleAxis(spin * age_, {0, 0, 1});
    transform().SetPosition({origin_.x, origin_.y + rise * age_, origin_.z});
}

void Burst::Describe(mb::ClassBuilder<Burst>& c) {
    c.Doc("a short flourish: grows, turns, rises and shrinks away, then removes itself")
        .Field("duration", &Burst::duration, "seconds of game time it lasts (0.45)")
        .Field("startScale", &Burst::startScale, "its size when it appears (0.3)")
        .Field("endScale", &Burst::endScale, "the size it grows to (1)")
        .Field("spin", &Burst::spin, "degrees a second about the view axis (180)")
        .Field("rise", &Burst::rise, "units a second it drifts upwards (0.6)");
}
