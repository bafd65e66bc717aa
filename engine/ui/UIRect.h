#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace mb {

// A rectangle in canvas units (the 1920x1080 reference), y up, origin at the bottom left.
struct Rect {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
    Vec2 Centre() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Anchored placement of a UI element inside its parent's rectangle: the anchors pick a point (or
// a stretch) of the parent, the pivot a point of this element, and the anchored position the
// offset between them. (955, -75) with top-left anchors means 955 right and 75 down of that corner.
class UIRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // Width over height to keep (0: none). The rectangle then grows about its pivot until it
    // covers the anchored one at that shape, so a picture fills any window without being
    // squashed and whatever is anchored inside it stays on the same spot of the picture.
    float envelopeAspect = 0;

    // The rectangle in canvas units, from the parents' rectangles up to the canvas.
    Rect WorldRect() const;

    static void Describe(ClassBuilder<UIRect>& c);
};

} // namespace mb
