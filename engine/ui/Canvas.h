#pragma once
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UIRect.h"

namespace mb {

// The root of a UI tree. Its size in canvas units scales from the reference resolution so that
// anchored positions mean the same at every window size; the backend tells it the screen size.
class Canvas : public Component {
public:
    // The canvas every screen is laid out on: a 16:9 window's, 1920 by 1080 units.
    static constexpr Vec2 kReferenceSize{1920, 1080};

    float referenceWidth = kReferenceSize.x;
    float referenceHeight = kReferenceSize.y;
    int sortOrder = 0;

    // Screen size in pixels; canvas units per pixel follow from it (width and height matched
    // half and half, so both wide and tall screens keep the layout).
    void SetScreenSize(float width, float height);
    Vec2 Size() const { return size_; }
    float ScaleFactor() const { return scale_; }
    Rect CanvasRect() const { return {{0, 0}, size_}; }

    static void Describe(ClassBuilder<Canvas>& c);

private:
    Vec2 size_ = kReferenceSize;
    float scale_ = 1;
};

} // namespace mb
