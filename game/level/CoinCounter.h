#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

class Player;

// The level's coin counter beside health and mana: the label shows the coins the heroine holds,
// those she brought into the level and those picked up in it.
class CoinCounter : public mb::Behaviour {
public:
    mb::Ref<mb::Text> label;

    void Update() override;

    static void Describe(mb::ClassBuilder<CoinCounter>& c);

private:
    mb::Ref<Player> player_;
    long long shown_ = -1;
};
