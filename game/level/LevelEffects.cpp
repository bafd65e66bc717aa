/*
 * Finds the level's effects object and instantiates the template for the requested moment at the
 * given point. With no engine, effects object or filled template nothing is made, so callers need
 * no check of their own.
 */
#include "game/level/LevelEffects.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

void LevelEffects::Play(const mb::Object& from, Kind kind, mb::Vec3 where) {
    mb::Engine* engine = from.GetEngine();
    // Not while the scene is being closed, nor for an object of a scene being built.
    if (!engine || from.GetScene() != &engine->ActiveScene()) return;
    LevelEffects* fx = engine->FindObjectOfType<LevelEffects>();
    if (!fx || fx->IsDestroyed()) return;
    // Vanish is the last, unconditional case: a Kind added without a branch here would play the
    // vanish template.
    const mb::TemplateRef& t = kind == Kind::Coin          ? fx->coin
                               : kind == Kind::SpecialCoin ? fx->specialCoin
                               : kind == Kind::Impact      ? fx->impact
                                                           : fx->vanish;
    // Each moment can be left without a flourish by itself.
    if (t.empty()) return;
    mb::Object& made = engine->Instantiate(t, where, {});
    made.SetName("Effect");
}

void LevelEffects::Describe(mb::ClassBuilder<LevelEffects>& c) {
    c.Doc("the level's flourishes: a template for each moment (none: no flourish)")
        .Field("coin", &LevelEffects::coin, "a coin taken")
        .Field("specialCoin", &LevelEffects::specialCoin, "a special coin taken")
        .Field("impact", &LevelEffects::impact, "a shot landing on a hazard")
        .Field("vanish", &LevelEffects::vanish, "a spent hazard vanishing");
}
