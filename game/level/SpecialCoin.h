#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <cstdint>

namespace mb {
class BoxCollider;
}

// A special coin: counts towards the save record's special-coin total, which the shop spends on
// immortality. It is there only while the total is below its numToHide, so each one can be taken
// again once the shop has spent the total.
class SpecialCoin : public mb::Behaviour {
public:
    mb::Ref<mb::BoxCollider> coll;
    int32_t numToHide = 0;
    bool animate = true;
    mb::Vec3 pos{};

    void OnCreate() override;
    void Update() override;
    void OnTriggerEnter(mb::Object& other) override;

    static void Describe(mb::ClassBuilder<SpecialCoin>& c);

private:
    mb::Sequence disableTimer();
};
