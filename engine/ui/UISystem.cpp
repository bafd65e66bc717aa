#include "engine/ui/UISystem.h"

#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace mb {

namespace {
// The smallest control a finger hits reliably, in dp (Android's and the web's touch target).
constexpr float kTouchTargetDp = 48.0f;

// A canvas inside another canvas is a layer of its own (a popup): it draws at its own sort order,
// so it is never hidden by a panel of a higher root canvas, whatever order the scene lists them in.
bool IsLayer(const Object& o) {
    auto* c = o.GetComponent<Canvas>();
    return c && c->IsActive();
}

struct Layer {
    int sortOrder;
    Object* root;
};

// Depth-first, parent before children, so children draw over their parent and later siblings over
// earlier ones.
void Collect(Object& o, std::vector<Object*>& out, std::vector<Layer>& nested, bool isRoot) {
    // Returning here drops the whole subtree: a shown child of a hidden parent is not drawn
    // either.
    if (!o.Shown() || o.IsDestroyed()) return;
    // The root of a layer is itself a layer; without isRoot it would be put back into `nested` on
    // every pass and DrawOrder would never finish.
    if (!isRoot && IsLayer(o)) {
        nested.push_back({o.GetComponent<Canvas>()->sortOrder, &o});
        return;
    }
    if (o.GetComponent<UIRect>() || o.GetComponent<Canvas>()) out.push_back(&o);
    for (auto& c : o.Children())
        Collect(*c, out, nested, false);
}

// An image that is a raycast target counts even with no button on it, so a plain panel stops
// presses from reaching what lies beneath.
bool CatchesPresses(Object& o) {
    if (auto* img = o.GetComponent<Image>(); img && img->IsActive() && img->raycastTarget) return true;
    if (auto* b = o.GetComponent<Button>(); b && b->IsActive()) return true;
    return false;
}

// An object counts as within itself, since the walk starts at `o` and not at its parent.
bool IsWithin(const Object* o, const Object* ancestor) {
    for (; o; o = o->Parent())
        if (o == ancestor) return true;
    return false;
}
} // namespace

UISystem& UISystem::Of(Engine& e) {
    if (auto* ui = e.Get<UISystem>()) return *ui;
    return e.Add<UISystem>();
}

std::vector<Object*> UISystem::DrawOrder() const {
    std::vector<Canvas*> canvases;
    auto find = [&](Object& o) {
        if (o.IsDestroyed() || !o.ShownInTree()) return;
        // Only canvases without a parent start a layer here; Collect finds those nested in them,
        // and taking them here too would list them twice.
        if (auto* c = o.GetComponent<Canvas>(); c && c->IsActive() && !o.Parent()) canvases.push_back(c);
    };
    Engine& e = Engine::Current();
    e.ActiveScene().ForEachObject(find);
    e.KeptObjects().ForEachObject(find);
    std::vector<Layer> layers;
    for (Canvas* c : canvases)
        layers.push_back({c->sortOrder, &c->object()});
    // Layers nested in layers are found while collecting; each pass draws the lowest layer left.
    std::vector<Object*> out;
    std::vector<Layer> pending = std::move(layers);
    while (!pending.empty()) {
        // min_element gives the first of equal orders, so ties keep their place in `pending`. With
        // roots at 0 and 10 and a popup at 20 inside the first, the passes draw 0, 10, 20. A popup
        // ordered below its own parent still draws after it, as it is only found once the parent
        // is collected.
        auto it = std::min_element(pending.begin(), pending.end(),
                                   [](const Layer& a, const Layer& b) { return a.sortOrder < b.sortOrder; });
        Layer layer = *it;
        pending.erase(it);
        std::vector<Layer> nested;
        Collect(*layer.root, out, nested, true);
        // Nested layers go ahead of later layers of the same order, as their parent did.
        pending.insert(pending.begin(), nested.begin(), nested.end());
    }
    return out;
}

Object* UISystem::TopTargetAt(Vec2 p) const {
    auto order = DrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Object* o = *it;
        auto* r = o->GetComponent<UIRect>();
        if (r && CatchesPresses(*o) && r->WorldRect().Contains(p)) return o;
    }
    return nullptr;
}

float UISystem::TouchSizeFor(float pixelsPerDp, float scaleFactor) {
    if (pixelsPerDp <= 0 || scaleFactor <= 0) return 0;
    return kTouchTargetDp * pixelsPerDp / scaleFactor;
}

namespace {
// The rectangle grown about its centre to at least `size` each way.
Rect GrownTo(Rect r, float size) {
    Vec2 c = r.Centre(), half = r.Size() * 0.5f;
    // Each axis grows on its own: a 100 by 20 control with size 72 becomes 100 by 72.
    half.x = std::max(half.x, size * 0.5f);
    half.y = std::max(half.y, size * 0.5f);
    return {c - half, c + half};
}
float DistanceTo(const Rect& r, Vec2 p) {
    float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
    float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
    // This is the squared distance, enough for comparing: from a 0..10 square to (13, 14) it is 9
    // + 16 = 25. A point inside gives 0.
    return dx * dx + dy * dy;
}
} // namespace

Button* UISystem::ButtonAt(Vec2 p) const {
    // Climbs from the object hit, so a press on an icon or panel inside a button counts for that
    // button. A button that is not interactable is returned too; PressAt then refuses it, and the
    // press does not slip to a neighbour.
    for (Object* o = TopTargetAt(p); o; o = o->Parent())
        if (auto* b = o->GetComponent<Button>(); b && b->IsActive()) return b;
    if (minTouchSize <= 0) return nullptr;
    // Nothing pressable under the finger itself: the nearest small control whose touch area
    // holds the point, among those drawn above whatever the finger did land on.
    auto order = DrawOrder();
    Object* top = TopTargetAt(p);
    size_t from = 0;
    // Everything before `top` in the list is drawn beneath it and must not take the press through
    // it; with nothing hit, the whole list is searched.
    if (top) from = static_cast<size_t>(std::find(order.begin(), order.end(), top) - order.begin());
    Button* best = nullptr;
    float bestDistance = 0;
    for (size_t i = from; i < order.size(); ++i) {
        auto* b = order[i]->GetComponent<Button>();
        auto* r = order[i]->GetComponent<UIRect>();
        if (!b || !r || !b->IsActive() || !b->interactable) continue;
        Rect exact = r->WorldRect();
        if (!GrownTo(exact, minTouchSize).Contains(p)) continue;
        float d = DistanceTo(exact, p);
        // Distance is measured to the real rectangle, not the grown one, so overlapping touch
        // areas go to the control that looks closer. On a tie the one drawn first stays.
        if (!best || d < bestDistance) {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

bool UISystem::PressAt(Vec2 p) {
    Button* b = ButtonAt(p);
    if (!b || !b->interactable) return false;
    b->Press();
    return true;
}

bool UISystem::Tap(std::string_view path, std::string& error) {
    Engine& e = Engine::Current();
    Object* o = e.Find(path);
    if (!o) {
        error = "no object at '" + std::string(path) + "'";
        return false;
    }
    auto* b = o->GetComponent<Button>();
    auto* r = o->GetComponent<UIRect>();
    if (!b || !r) {
        error = "'" + std::string(path) + "' is not a control";
        return false;
    }
    if (!o->ShownInTree() || !b->IsActive()) {
        error = "'" + std::string(path) + "' is hidden";
        return false;
    }
    if (!b->interactable) {
        error = "'" + std::string(path) + "' does not take presses now";
        return false;
    }
    // The control's centre stands for the whole of it. A hit on the control or on a child of it is
    // accepted, and so is no hit at all; only a foreign object on top refuses the tap.
    Object* top = TopTargetAt(r->WorldRect().Centre());
    if (top && !IsWithin(top, o)) {
        error = "'" + std::string(path) + "' is covered by '" + top->Path() + "'";
        return false;
    }
    b->Press();
    return true;
}

bool UISystem::PressShortcut(std::string_view name) {
    for (Object* o : DrawOrder()) {
        auto* b = o->GetComponent<Button>();
        if (b && b->IsActive() && b->interactable && b->shortcut == name) {
            b->Press();
            // Stopping at the first match means a shortcut shared by several buttons presses just
            // one of them.
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::string, std::string>> UISystem::Controls() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (Object* o : DrawOrder()) {
        auto* b = o->GetComponent<Button>();
        if (!b || !b->IsActive()) continue;
        Text* t = LabelOf(*o);
        out.emplace_back(o->Path(), t ? t->text : "");
    }
    return out;
}

Text* UISystem::LabelOf(Object& o) {
    return o.GetComponentInChildren<Text>();
}

Vec2 UISystem::CanvasPointFromPixel(const Canvas& canvas, float px, float py, float windowHeight) {
    float s = canvas.ScaleFactor();
    // Pixels count down from the top while canvas units count up, hence the flip. With height 1080
    // and scale 2, pixel (200, 80) becomes (100, 500).
    return {px / s, (windowHeight - py) / s};
}

} // namespace mb

namespace mb {

std::vector<Button*> UISystem::Focusable() const {
    std::vector<Button*> out;
    for (Object* o : DrawOrder()) {
        auto* b = o->GetComponent<Button>();
        auto* r = o->GetComponent<UIRect>();
        if (!b || !r || !b->IsActive() || !b->interactable || !b->focusable) continue;
        // A control under a popup is out of reach, as it is for a finger.
        Object* top = TopTargetAt(r->WorldRect().Centre());
        if (top && !IsWithin(top, o)) continue;
        out.push_back(b);
    }
    return out;
}

Button* UISystem::Focused() const {
    auto all = Focusable();
    if (Button* b = focus_.get(); b && std::find(all.begin(), all.end(), b) != all.end()) return b;
    // Nothing chosen yet on this screen, or the chosen control went (a new scene, a closed
    // popup): the screen's own main control, the frontmost one where a popup brings its own.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->autoFocus) return *it;
    return nullptr;
}

namespace {
Vec2 CentreOf(Button* b) {
    // Needs a UIRect on the button's object; Focusable lets no button through without one.
    return b->object().GetComponent<UIRect>()->WorldRect().Centre();
}
// Reading order: higher on the screen first (y grows upwards), then from the left.
bool ReadsBefore(Button* a, Button* b) {
    Vec2 ca = CentreOf(a), cb = CentreOf(b);
    if (std::abs(ca.y - cb.y) > 1.0f) return ca.y > cb.y;
    return ca.x < cb.x;
}
} // namespace

bool UISystem::MoveFocus(Vec2 direction) {
    auto all = Focusable();
    if (all.empty()) return false;
    Button* from = Focused();
    if (!from) {
        focus_ = Ref<Button>(*std::min_element(all.begin(), all.end(), ReadsBefore));
        return true;
    }
    Vec2 start = CentreOf(from);
    float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction has no heading and would divide by zero below.
    if (len <= 0) return false;
    Vec2 d{direction.x / len, direction.y / len};
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : all) {
        if (b == from) continue;
        Vec2 c = CentreOf(b);
        Vec2 v{c.x - start.x, c.y - start.y};
        float along = v.x * d.x + v.y * d.y;
        // Skips controls behind the start or less than about one unit ahead, so a neighbour in the
        // same row is no target when moving up.
        if (along <= 1.0f) continue;
        float across = std::abs(v.x * d.y - v.y * d.x);
        // Straight ahead beats nearer but far off to the side.
        float score = along + 2.0f * across;
        if (!best || score < bestScore) {
            best = b;
            bestScore = score;
        }
    }
    if (!best) return false;
    focus_ = Ref<Button>(best);
    return true;
}

bool UISystem::MoveFocusInOrder(int step) {
    auto all = Focusable();
    if (all.empty()) return false;
    std::stable_sort(all.begin(), all.end(), ReadsBefore);
    Button* from = Focused();
    auto it = std::find(all.begin(), all.end(), from);
    long n = static_cast<long>(all.size());
    // Only the sign of `step` matters. Adding n keeps the remainder from going negative: with
    // three controls, stepping back from 0 gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives 0.
    // With no focus, Tab starts at the first and back-Tab at the last.
    long i = it == all.end() ? (step > 0 ? 0 : n - 1) : ((it - all.begin()) + (step > 0 ? 1 : -1) + n) % n;
    focus_ = Ref<Button>(all[static_cast<size_t>(i)]);
    return true;
}

bool UISystem::RevealFocus(Device used) {
    const bool hidden = device == Device::Touch;
    device = used;
    Button* b = Focused();
    if (!hidden || !b) return false;
    focus_ = Ref<Button>(b);
    return true;
}

bool UISystem::PressFocused() {
    Button* b = Focused();
    if (!b) return false;
    b->Press();
    return true;
}

} // namespace mb
