/*
 * Places UI elements and sizes the canvas they sit on. A rectangle is worked out afresh on each
 * call, by recursion up the parents to a canvas, whose own size follows from the window through
 * SetScreenSize.
 */
#include "engine/ui/UIRect.h"
#include "engine/core/SceneFile.h"

#include "engine/ui/Canvas.h"

#include <cmath>

namespace mb {

Rect UIRect::WorldRect() const {
    // Stays in use when there is no parent, or when the parent has neither a UIRect nor a Canvas.
    Rect parent{{0, 0}, Canvas::kReferenceSize};
    if (Object* p = object().Parent()) {
        if (auto* pr = p->GetComponent<UIRect>())
            parent = pr->WorldRect();
        else if (auto* c = p->GetComponent<Canvas>())
            parent = c->CanvasRect();
    } else if (auto* c = object().GetComponent<Canvas>()) {
        // A canvas without a parent fills itself; the anchors of its own UIRect are ignored.
        return c->CanvasRect();
    }
    Vec2 ps = parent.Size();
    Vec2 aMin{parent.min.x + ps.x * anchorMin.x, parent.min.y + ps.y * anchorMin.y};
    Vec2 aMax{parent.min.x + ps.x * anchorMax.x, parent.min.y + ps.y * anchorMax.y};
    // With both anchors at one point the stretch is zero and sizeDelta is the whole size.
    Vec2 size = (aMax - aMin) + sizeDelta;
    Vec2 anchorRef{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
    Vec2 pivotPoint = anchorRef + anchoredPosition;
    // Only one side grows, never shrinks: 1920x1080 at aspect 2 is too narrow, so the width
    // becomes 2160. The size check also keeps the division from a zero height.
    if (envelopeAspect > 0 && size.x > 0 && size.y > 0) {
        if (size.x / size.y > envelopeAspect)
            size.y = size.x / envelopeAspect;
        else
            size.x = size.y * envelopeAspect;
    }
    Vec2 min{pivotPoint.x - size.x * pivot.x, pivotPoint.y - size.y * pivot.y};
    return {min, min + size};
}

void UIRect::Describe(ClassBuilder<UIRect>& c) {
    c.Doc("anchored placement of a UI element in its parent's rectangle")
        .Field("anchorMin", &UIRect::anchorMin, "lower-left anchor in the parent, 0..1 (default centre)")
        .Field("anchorMax", &UIRect::anchorMax, "upper-right anchor in the parent, 0..1 (default centre)")
        .Field("pivot", &UIRect::pivot, "the element's own reference point, 0..1 (default centre)")
        .Field("anchoredPosition", &UIRect::anchoredPosition,
               "offset of the pivot from the anchors (default 0, 0)")
        .Field("sizeDelta", &UIRect::sizeDelta, "size beyond the anchors' stretch (default 100 x 100)")
        .Field("envelopeAspect", &UIRect::envelopeAspect,
               "width / height to cover the anchored rectangle with, growing about the pivot (0: off)");
}

void Canvas::SetScreenSize(float width, float height) {
    // An empty window keeps the last scale and size, as the logarithm of zero would spoil both.
    if (width <= 0 || height <= 0) return;
    // Averaging the logarithms gives the geometric mean of the two ratios. With a 1920x1080
    // reference, a 3840x1080 window has logs 1 and 0, so the scale is about 1.41 and the canvas
    // about 2715x764.
    float logW = std::log2(width / referenceWidth), logH = std::log2(height / referenceHeight);
    scale_ = std::pow(2.0f, 0.5f * logW + 0.5f * logH);
    size_ = {width / scale_, height / scale_};
}

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    c.Doc("root of a UI tree, scaled from a reference resolution")
        .Field("referenceWidth", &Canvas::referenceWidth, "reference width in canvas units (1920)")
        .Field("referenceHeight", &Canvas::referenceHeight, "reference height in canvas units (1080)")
        .Field("sortOrder", &Canvas::sortOrder, "canvases with a higher order draw on top (0)");
}

} // namespace mb
