#pragma once
#include "engine/core/SceneFile.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace mb {

// A set of collision layers, one bit per layer. Scene files give the layer names:
// `"whatIsGround": ["Ground"]`.
struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask Everything() { return {~0u}; }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        LayerMask m;
        for (int l : layers)
            if (l >= 0 && l < 32) m.bits |= 1u << l;
        return m;
    }
    // Unknown names are left out; scene files get a message for them instead.
    static LayerMask Named(std::initializer_list<std::string_view> names);

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((bits >> layer) & 1u); }
    constexpr bool operator==(const LayerMask&) const = default;
};

template <> struct FieldCodec<LayerMask> {
    static const char* Name() { return "list of layer names"; }
    static bool Read(const nlohmann::json& j, LayerMask& v, LoadContext& ctx);
};

} // namespace mb
