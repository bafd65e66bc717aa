#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneFile.h"

// The level's flourishes, one template for each moment: a coin taken, a special coin taken, a
// shot landing, a hazard vanishing. Level objects ask for one with Play; a scene without this
// behaviour (tests, the solver's bare scenes) plays none. Flourishes are presentation only.
class LevelEffects : public mb::Behaviour {
public:
    enum class Kind { Coin, SpecialCoin, Impact, Vanish };
    mb::TemplateRef coin;
    mb::TemplateRef specialCoin;
    mb::TemplateRef impact;
    mb::TemplateRef vanish;

    static void Play(const mb::Object& from, Kind kind, mb::Vec3 where);

    static void Describe(mb::ClassBuilder<LevelEffects>& c);
};
