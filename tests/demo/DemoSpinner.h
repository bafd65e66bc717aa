#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace mb {

class AudioSource;
class Light;
class Text;

// The renderer's test scene: a button starts and stops a mesh spinning (with a click sound),
// another steps the main light's shadows through soft, hard and none.
class DemoSpinner : public Behaviour {
public:
    Ref<Object> target;
    float degreesPerSecond = 90;
    bool spinning = false;
    Ref<AudioSource> clickSound;
    Ref<Light> light;
    Ref<Text> shadowLabel;

    void Toggle();
    void ToggleShadows();

    void OnCreate() override;
    void Update() override;
    static void Describe(ClassBuilder<DemoSpinner>& c);

private:
    void ShowShadowMode();
};

} // namespace mb
