#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

// Bobs the level's ingredient up and down in place by the finish.
class IngredientAnimation : public mb::Behaviour {
public:
    mb::Vec3 pos{};
    float amplitude = 0.1f;
    // Half-cycles a second.
    float cons = 1;

    void OnCreate() override;
    void Update() override;

    static void Describe(mb::ClassBuilder<IngredientAnimation>& c);
};
