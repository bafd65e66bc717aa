/*
 * Remembers the model's position at creation and places it each frame at a sine offset from there.
 */
#include "game/level/IngredientAnimation.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "game/level/Bobbing.h"

void IngredientAnimation::OnCreate() {
    pos = transform().Position();
}

void IngredientAnimation::Update() {
    // With the defaults the model is 0.1 above `pos` at 0.5 s, back at it at 1 s and 0.1 below at
    // 1.5 s.
    transform().SetPosition(BobbedPosition(pos, engine().time.fixedTime, cons, amplitude));
}

void IngredientAnimation::Describe(mb::ClassBuilder<IngredientAnimation>& c) {
    c.Doc("bobs an ingredient model in place")
        .Field("amplitude", &IngredientAnimation::amplitude, "height of the bob (0.1)")
        .Field("cons", &IngredientAnimation::cons, "half-cycles a second (1)");
}
