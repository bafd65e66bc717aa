/*
 * Reads a set of frozen axes from scene JSON, given as an integer of bits, one name or a list of
 * names. Names are looked up in one table, which also supplies the choices shown in the error
 * text. A failed read reports through the load context, returns false and leaves the caller's
 * value as it was.
 */
#include "engine/physics/RigidbodyConstraints.h"

#include <string_view>
#include <utility>

namespace mb {

namespace {
constexpr std::pair<std::string_view, RigidbodyConstraints> kNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

bool ReadOne(const nlohmann::json& j, RigidbodyConstraints& out, LoadContext& ctx) {
    if (j.is_string()) {
        auto name = j.get<std::string>();
        // The match is exact and case-sensitive. Values that are not strings skip it and end in
        // the same error as unknown names.
        for (auto& [n, value] : kNames)
            if (n == name) {
                out = value;
                return true;
            }
    }
    std::string choices;
    for (auto& [n, value] : kNames)
        choices += std::string(choices.empty() ? "" : ", ") + std::string(n);
    ctx.Error("expected constraint names from " + choices + ", got " + j.dump());
    return false;
}
} // namespace

bool FieldCodec<RigidbodyConstraints>::Read(const nlohmann::json& j, RigidbodyConstraints& v,
                                            LoadContext& ctx) {
    if (j.is_number_integer()) {
        auto bits = j.get<long long>();
        // FreezeAll covers bits 1 to 6, which is 126. So 8 passes as FreezePositionZ, while 1 and
        // 128 are refused.
        if (bits < 0 || (bits & ~static_cast<long long>(RigidbodyConstraints::FreezeAll)) != 0) {
            ctx.Error("constraint bits " + std::to_string(bits) + " name no known axes");
            return false;
        }
        v = static_cast<RigidbodyConstraints>(bits);
        return true;
    }
    if (!j.is_array()) return ReadOne(j, v, ctx);
    // An empty list yields None. FreezePositionX with FreezeRotationZ gives 2 | 64 = 66.
    RigidbodyConstraints all = RigidbodyConstraints::None;
    for (auto& item : j) {
        RigidbodyConstraints one{};
        if (!ReadOne(item, one, ctx)) return false;
        all = all | one;
    }
    v = all;
    return true;
}

} // namespace mb
