/*
 * Shows a value as a share of its range by moving the fill rectangle's right anchor on each
 * update.
 */
#include "engine/ui/Slider.h"

#include "engine/core/SceneFile.h"

#include <algorithm>

namespace mb {

float Slider::Normalized() const {
    // An empty or reversed range reads as an empty bar and avoids dividing by zero.
    if (maxValue <= minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Update() {
    if (auto* f = fillRect.get()) f->anchorMax.x = Normalized();
}

void Slider::Describe(ClassBuilder<Slider>& c) {
    c.Doc("a bar that shows a value")
        .Field("minValue", &Slider::minValue, "value of an empty bar (0)")
        .Field("maxValue", &Slider::maxValue, "value of a full bar (1)")
        .Field("value", &Slider::value, "shown value (0)")
        .Field("fillRect", &Slider::fillRect, "the rectangle that grows with the value");
}

} // namespace mb
