/*
 * Fades an image's draw alpha in a straight line over time. CrossFadeAlpha sets up the fade and
 * Update advances it until the remaining time runs out.
 */
#include "engine/ui/Image.h"
#include "engine/core/SceneFile.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace mb {

void Image::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    fadeUnscaled_ = ignoreTimeScale;
    if (duration <= 0) {
        alpha_ = target;
        fadeRemaining_ = 0;
        return;
    }
    // Starting from the current alpha lets a new fade take over a running one without a jump.
    fadeFrom_ = alpha_;
    fadeTo_ = target;
    fadeDuration_ = fadeRemaining_ = duration;
}

void Image::Update() {
    if (fadeRemaining_ <= 0) return;
    auto& t = engine().time;
    fadeRemaining_ -= fadeUnscaled_ ? t.unscaledDeltaTime : t.deltaTime;
    // A spent timer gives exactly 1, so the fade ends on its target. Fading 1 to 0 over 1 second
    // with 0.25 left, k is 0.75 and alpha 0.25.
    float k = fadeRemaining_ <= 0 ? 1.0f : static_cast<float>(1.0 - fadeRemaining_ / fadeDuration_);
    alpha_ = fadeFrom_ + (fadeTo_ - fadeFrom_) * std::clamp(k, 0.0f, 1.0f);
}

void Image::Describe(ClassBuilder<Image>& c) {
    c.Doc("a picture or coloured rectangle on the canvas")
        .Field("sprite", &Image::sprite, "picture name under textures/, empty for a plain rectangle")
        .Field("color", &Image::color, "tint and alpha (white)")
        .Field("raycastTarget", &Image::raycastTarget,
               "catches pointer presses and covers what is below (true)")
        .Field("preserveAspect", &Image::preserveAspect, "fit the picture without stretching (false)");
}

} // namespace mb
