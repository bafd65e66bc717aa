/*
 * Reads a collider's layer from its name in a scene file; a value that is no string or no defined
 * name is reported and leaves v untouched.
 */
#include "engine/physics/PhysicsLayer.h"

namespace mb {

bool FieldCodec<PhysicsLayer>::Read(const nlohmann::json& j, PhysicsLayer& v, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a layer name, got " + JsonKind(j));
        return false;
    }
    int index = PhysicsLayers::IndexOf(j.get<std::string>());
    if (index < 0) {
        ctx.Error("unknown layer " + j.dump() + " (known: " + PhysicsLayers::KnownNames() + ")");
        return false;
    }
    v.index = index;
    return true;
}

} // namespace mb
