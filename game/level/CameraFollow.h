#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

// Trails its target with a smoothed offset. The heroine's controller moves the offset towards
// the framing of her height band, an eighth of the way per physics step, so bands glide.
class CameraFollow : public mb::Behaviour {
public:
    mb::Ref<mb::Object> target;
    float smoothSpeed = 0.125f;
    mb::Vec3 offset{};

    void SetOffset(mb::Vec3 vector);
    void FixedUpdate() override;

    static void Describe(mb::ClassBuilder<CameraFollow>& c);
};
