#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Registry.h"

// A deadly floor (poison bog): every entry costs the heroine a health point and throws her one
// unit up. There is no cooldown, so wading through it costs a point each time she sinks back in.
class ObstacleFloor : public mb::Behaviour {
public:
    void OnTriggerEnter(mb::Object& other) override;
    static void Describe(mb::ClassBuilder<ObstacleFloor>& c);
};
