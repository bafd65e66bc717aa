/*
 * Builds layer masks from names, for code and for scene files, by looking each name up in
 * PhysicsLayers and setting the bit of its index.
 */
#include "engine/physics/LayerMask.h"

#include "engine/physics/PhysicsLayers.h"

namespace mb {

LayerMask LayerMask::Named(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (auto n : names)
        if (int l = PhysicsLayers::IndexOf(n); l >= 0) m.bits |= 1u << l;
    return m;
}

bool FieldCodec<LayerMask>::Read(const nlohmann::json& j, LayerMask& v, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Error("expected a list of layer names, got " + JsonKind(j));
        return false;
    }
    // Collected apart from v, so one bad name leaves the old mask whole while the loop goes on to
    // report the others.
    LayerMask m;
    bool ok = true;
    for (auto& item : j) {
        int l = item.is_string() ? PhysicsLayers::IndexOf(item.get<std::string>()) : -1;
        if (l < 0) {
            ctx.Error("unknown layer " + item.dump() + " (known: " + PhysicsLayers::KnownNames() + ")");
            ok = false;
            continue;
        }
        m.bits |= 1u << l;
    }
    if (ok) v = m;
    return ok;
}

} // namespace mb
