#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneFile.h"

#include <utility>

namespace mb {

enum class LightType { Directional, Point, Spot };
template <> struct EnumNames<LightType> {
    static constexpr std::pair<const char*, LightType> values[] = {
        {"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}};
};

// Soft shadows are filtered at their edges; hard ones are not.
enum class LightShadows { None, Hard, Soft };
template <> struct EnumNames<LightShadows> {
    static constexpr std::pair<const char*, LightShadows> values[] = {
        {"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}};
};

// A light. Directional lights shine along their object's forward axis (+z) and are the ones
// that cast shadows; point and spot lights fade out at `range`, spots within `spotAngle`.
class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30; // full cone angle, degrees
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 0.8f;

    static void Describe(ClassBuilder<Light>& c);
};

} // namespace mb
