/*
 * Holds the layer names and the meeting matrix in one table for the whole process, so a name or
 * pair changed for one world counts for the others until Reset. A layer's index is also its bit:
 * meet[a] has bit b set when a and b meet, and SetMeet writes both rows to keep the matrix
 * symmetric.
 */
#include "engine/physics/PhysicsLayers.h"

#include <array>

namespace mb {

namespace {
struct Table {
    std::array<std::string, PhysicsLayers::kMaxLayers> names;
    std::array<uint32_t, PhysicsLayers::kMaxLayers> meet{};
    Table() { Fill(); }
    void Fill() {
        names = {};
        names[PhysicsLayers::Default] = "Default";
        names[PhysicsLayers::Ground] = "Ground";
        names[PhysicsLayers::Player] = "Player";
        names[PhysicsLayers::Pickup] = "Pickup";
        names[PhysicsLayers::Hazard] = "Hazard";
        names[PhysicsLayers::Projectile] = "Projectile";
        meet.fill(~0u);
        // Row 2 loses bit 5 and row 5 loses bit 2, the same symmetry SetMeet keeps.
        meet[PhysicsLayers::Player] &= ~(1u << PhysicsLayers::Projectile);
        meet[PhysicsLayers::Projectile] &= ~(1u << PhysicsLayers::Player);
    }
};

// Built on first use, so static initialisers elsewhere can already call in.
Table& table() {
    static Table t;
    return t;
}

bool Valid(int layer) {
    return layer >= 0 && layer < PhysicsLayers::kMaxLayers;
}
} // namespace

int PhysicsLayers::IndexOf(std::string_view name) {
    // An empty name marks a free slot and must not match one.
    if (name.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < kMaxLayers; ++i)
        if (t.names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

// The reference stays valid, but Reset changes the text behind it.
const std::string& PhysicsLayers::NameOf(int layer) {
    static const std::string none;
    return Valid(layer) ? table().names[static_cast<size_t>(layer)] : none;
}

int PhysicsLayers::Define(std::string_view name) {
    if (name.empty()) return -1;
    if (int found = IndexOf(name); found >= 0) return found;
    auto& t = table();
    for (int i = 0; i < kMaxLayers; ++i)
        if (t.names[static_cast<size_t>(i)].empty()) {
            // Takes the lowest free slot: the first name added to the six built-in ones gets index
            // 6.
            t.names[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    return -1;
}

std::string PhysicsLayers::KnownNames() {
    std::string out;
    for (auto& n : table().names)
        if (!n.empty()) out += (out.empty() ? "" : ", ") + n;
    return out;
}

bool PhysicsLayers::Meet(int a, int b) {
    if (!Valid(a) || !Valid(b)) return false;
    return (table().meet[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsLayers::SetMeet(int a, int b, bool meet) {
    if (!Valid(a) || !Valid(b)) return;
    auto& t = table();
    auto set = [&](int x, int y) {
        auto& m = t.meet[static_cast<size_t>(x)];
        m = meet ? (m | (1u << y)) : (m & ~(1u << y));
    };
    set(a, b);
    set(b, a);
}

uint32_t PhysicsLayers::MeetMask(int layer) {
    return Valid(layer) ? table().meet[static_cast<size_t>(layer)] : 0u;
}

void PhysicsLayers::Reset() {
    table().Fill();
}

} // namespace mb
