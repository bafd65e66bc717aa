#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

#include <string>

namespace mb {

// An axis-aligned box in world units.
struct Bounds {
    Vec3 min, max;
    Vec3 Size() const { return max - min; }
    Vec3 Center() const { return (min + max) * 0.5f; }
};

// A picture drawn as a flat quad in the world (backdrops), centred on its object and facing -z,
// `pixelsPerUnit` picture pixels to one world unit before the object's scale.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    float pixelsPerUnit = 100;
    Color color = Color::White();
    int sortingOrder = 0;

    // Width and height of the quad in local units (from the PNG header; zero when the picture
    // is missing, which is logged once).
    Vec2 LocalSize() const;
    // The drawn bounds in world units, with the object's position, rotation and scale.
    mb::Bounds Bounds() const;

    static void Describe(ClassBuilder<SpriteRenderer>& c);

private:
    mutable std::string warnedFor_;
};

} // namespace mb
