#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

#include <string>

// Pieces of the panels that the game builds by code over every screen (the error screen, the
// save notice, the achievements screen, the rewarded advertisement, the house banner), so that
// each one reads as its layout.
namespace overlay {

// The ink of the parchment panels' letters, as on every other screen of the game.
constexpr mb::Color kInk{0.169f, 0.106f, 0.090f, 1};
// The dark brown under the plain notices' white letters.
constexpr mb::Color kNoticeBrown{0.10f, 0.07f, 0.06f, 1};

// `c` at opacity `alpha`.
constexpr mb::Color WithAlpha(mb::Color c, float alpha) {
    c.a = alpha;
    return c;
}

template <class T> T& Add(mb::Engine& e, mb::Object& o, const char* type) {
    auto& c = o.AddComponent<T>();
    e.registry.Tag(c, type);
    return c;
}

// A rectangle `size` big whose `anchor` point sits `position` from the same point of its parent.
inline mb::UIRect& Place(mb::Engine& e, mb::Object& o, mb::Vec2 anchor, mb::Vec2 position, mb::Vec2 size) {
    auto& r = Add<mb::UIRect>(e, o, "UIRect");
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

// A new object under `parent`, placed as Place does.
inline mb::Object& Child(mb::Engine& e, mb::Object& parent, const char* name, mb::Vec2 anchor,
                         mb::Vec2 position, mb::Vec2 size) {
    mb::Object& o = e.ActiveScene().CreateObject(name, &parent);
    Place(e, o, anchor, position, size);
    return o;
}

// A rectangle filling its parent, `inset` short of its edges (x of each side, y of top and bottom).
inline mb::UIRect& Fill(mb::Engine& e, mb::Object& o, mb::Vec2 inset = {}) {
    auto& r = Add<mb::UIRect>(e, o, "UIRect");
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.sizeDelta = {-2 * inset.x, -2 * inset.y};
    return r;
}

// A new object under `parent` that fills it.
inline mb::Object& Stretched(mb::Engine& e, mb::Object& parent, const char* name, mb::Vec2 inset = {}) {
    mb::Object& o = e.ActiveScene().CreateObject(name, &parent);
    Fill(e, o, inset);
    return o;
}

// A picture (or a plain colour, with no sprite) that lets presses through to what is under it.
inline mb::Image& Picture(mb::Engine& e, mb::Object& o, std::string sprite,
                          mb::Color color = mb::Color::White()) {
    auto& image = Add<mb::Image>(e, o, "Image");
    image.sprite = std::move(sprite);
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// Words `size` units high on `o`.
inline mb::Text& Words(mb::Engine& e, mb::Object& o, std::string text, int size, mb::Color color) {
    auto& t = Add<mb::Text>(e, o, "Text");
    t.text = std::move(text);
    t.fontSize = size;
    t.color = color;
    return t;
}

// A line of white text centred on `parent`, `y` above its middle.
inline mb::Text& Line(mb::Engine& e, mb::Object& parent, const char* name, float y, float height,
                      std::string text, int size, float width = 1500) {
    mb::Object& o = Child(e, parent, name, {0.5f, 0.5f}, {0, y}, {width, height});
    auto& t = Words(e, o, std::move(text), size, mb::Color::White());
    t.alignment = mb::TextAlign::MiddleCenter;
    return t;
}

} // namespace overlay
