#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// The game's collision layers: up to 32 names, each a bit of a LayerMask, and which pairs of
// layers meet. The first six are always there; code may add more names before scenes that use
// them are loaded. Every pair meets except "Player" and "Projectile", so the heroine never
// touches or triggers on her own shots. Meeting applies to solid contact and to trigger entries
// alike; the matrix is read when a collider joins the world, so change it before that.
class PhysicsLayers {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr int Default = 0;
    static constexpr int Ground = 1;
    static constexpr int Player = 2;
    static constexpr int Pickup = 3;
    static constexpr int Hazard = 4;
    static constexpr int Projectile = 5;

    // The index of a layer name, or -1 when there is none.
    static int IndexOf(std::string_view name);
    // "" for an unused index.
    static const std::string& NameOf(int layer);
    // Adds a layer name (or finds it); -1 when all 32 are taken or the name is empty.
    static int Define(std::string_view name);
    // Every defined name, comma separated, for messages.
    static std::string KnownNames();

    static bool Meet(int a, int b);
    static void SetMeet(int a, int b, bool meet);
    // Bits of the layers that `layer` meets.
    static uint32_t MeetMask(int layer);

    // Back to the six built-in names with every pair but Player/Projectile meeting (tests).
    static void Reset();
};

} // namespace mb
