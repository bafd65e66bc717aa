#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <cstdint>

namespace mb {
class BoxCollider;
}

// A coin of the level: bobs in place and adds its value to the heroine's coins when she touches
// it. The coins reach the save record only through the finish.
class Coin : public mb::Behaviour {
public:
    int32_t value = 0;
    mb::Ref<mb::BoxCollider> coll;
    bool animate = true;
    mb::Vec3 pos{};

    void OnCreate() override;
    void Update() override;
    void OnTriggerEnter(mb::Object& other) override;

    static void Describe(mb::ClassBuilder<Coin>& c);

private:
    mb::Sequence moveTimer();
};
