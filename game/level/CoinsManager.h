#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"

#include <vector>

// Clears the level's coins once its ingredient has been taken, so a level pays out coins only
// until it is first finished.
class CoinsManager : public mb::Behaviour {
public:
    std::vector<mb::Ref<mb::Object>> coins;

    void OnCreate() override;

    static void Describe(mb::ClassBuilder<CoinsManager>& c);
};
