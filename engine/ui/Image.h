#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

#include <string>

namespace mb {

// A picture on the canvas, named after its file under textures/ (no extension). An image with no
// picture is a plain coloured rectangle. CrossFadeAlpha fades a separate draw alpha towards a
// target, so a fade never touches the colour an author set.
class Image : public Component {
public:
    std::string sprite;
    Color color = Color::White();
    bool raycastTarget = true;
    bool preserveAspect = false;

    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    float DrawAlpha() const { return alpha_; }
    bool Fading() const { return fadeRemaining_ > 0; }

    void Update() override;
    static void Describe(ClassBuilder<Image>& c);

private:
    float alpha_ = 1;
    float fadeFrom_ = 1, fadeTo_ = 1;
    double fadeDuration_ = 0, fadeRemaining_ = 0;
    bool fadeUnscaled_ = true;
};

} // namespace mb
