#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

namespace mb {
class Light;
}

// Gives the scene's main light the intensity and shadows chosen in the settings.
class MainLight : public mb::Behaviour {
public:
    mb::Ref<mb::Light> mainLight;

    void OnCreate() override;
    static void Describe(mb::ClassBuilder<MainLight>& c);
};
