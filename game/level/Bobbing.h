#pragma once
#include "engine/core/Math.h"

#include <cmath>

// The bobbing of pick-ups and ingredients: around `pos` by `amplitude`, `frequency` half-cycles a
// second, on the clock of the physics steps so that it stands still while the game is paused.
inline mb::Vec3 BobbedPosition(mb::Vec3 pos, double fixedTime, float frequency, float amplitude) {
    return {pos.x, pos.y + static_cast<float>(std::sin(fixedTime * mb::kPi * frequency)) * amplitude, pos.z};
}
