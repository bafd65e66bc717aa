#pragma once
#include "engine/core/SceneFile.h"
#include "engine/physics/PhysicsLayers.h"

namespace mb {

// The one collision layer of a collider. Scene files name it: `"layer": "Ground"`.
struct PhysicsLayer {
    int index = PhysicsLayers::Default;
    constexpr bool operator==(const PhysicsLayer&) const = default;
};

template <> struct FieldCodec<PhysicsLayer> {
    static const char* Name() { return "layer name"; }
    static bool Read(const nlohmann::json& j, PhysicsLayer& v, LoadContext& ctx);
};

} // namespace mb
