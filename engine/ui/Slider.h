#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIRect.h"

namespace mb {

// A bar showing value between minValue and maxValue; the fill rectangle's right anchor follows.
class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    Ref<UIRect> fillRect;

    float Normalized() const;
    void Update() override;
    static void Describe(ClassBuilder<Slider>& c);
};

} // namespace mb
