#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace mb {
class MeshRenderer;
class Object;
} // namespace mb

// The way a spent enemy or obstacle leaves: its renderer, and with it every part drawn under the
// hazard's object, blinks in nine 0.2 s phases (hidden, shown, ..., hidden), then it shows again
// and the whole hazard object is destroyed.
class HazardBlink {
public:
    static constexpr double kPhase = 0.2;
    static constexpr int kPhases = 9;
    static mb::Sequence Run(mb::Ref<mb::MeshRenderer> mesh, mb::Ref<mb::Object> hazard);
};
