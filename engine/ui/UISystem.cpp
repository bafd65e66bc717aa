#include "engine/ui/UISystem.h"

#include "engine/ui/Image.h"

#include <algorithm>

namespace mb {

namespace {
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

void Collect(Object& o, std::vector<Object*>& out, std::vector<Layer>& nested, bool isRoot) {
    if (!o.Shown() || o.IsDestroyed()) return;
    if (!isRoot && IsLayer(o)) {
        nested.push_back({o.GetComponent<Canvas>()->sortOrder, &o});
        return;
    }
    if (o.GetComponent<UIRect>() || o.GetComponent<Canvas>()) out.push_back(&o);
    for (auto& c : o.Children())
        Collect(*c, out, nested, false);
}

bool CatchesPresses(Object& o) {
    if (auto* img = o.GetComponent<Image>(); img && img->IsActive() && img->raycastTarget) return true;
    if (auto* b = o.GetComponent<Button>(); b && b->IsActive()) return true;
    return false;
}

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
    return 48.0f * pixelsPerDp / scaleFactor;
}

namespace {
// The rectangle grown about its centre to at least `size` each way.
Rect GrownTo(Rect r, float size) {
    Vec2 c = r.Centre(), half = r.Size() * 0.5f;
    half.x = std::max(half.x, size * 0.5f);
    half.y = std::max(half.y, size * 0.5f);
    return {c - half, c + half};
}
float DistanceTo(const Rect& r, Vec2 p) {
    float dx = std::max({r.min.x - p.x, 0.0f, p.x - r.max.x});
    float dy = std::max({r.min.y - p.y, 0.0f, p.y - r.max.y});
    return dx * dx + dy * dy;
}
} // namespace

Button* UISystem::ButtonAt(Vec2 p) const {
    for (Object* o = TopTargetAt(p); o; o = o->Parent())
        if (auto* b = o->GetComponent<Button>(); b && b->IsActive()) return b;
    if (minTouchSize <= 0) return nullptr;
    // Nothing pressable under the finger itself: the nearest small control whose touch area
    // holds the point, among those drawn above whatever the finger did land on.
    auto order = DrawOrder();
    Object* top = TopTargetAt(p);
    size_t from = 0;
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
    return {px / s, (windowHeight - py) / s};
}

} // namespace mb
