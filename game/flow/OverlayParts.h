#pragma once
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

#include <string>

// Pieces of the plain panels that the game draws over every screen by code (the error screen, the
// save notice), so that each one reads as its layout.
namespace overlay {

template <class T> T& Add(mb::Engine& e, mb::Object& o, const char* type) {
    auto& c = o.AddComponent<T>();
    e.registry.Tag(c, type);
    return c;
}

// A line of white text centred on `parent`, `y` above its middle.
inline mb::Text& Line(mb::Engine& e, mb::Object& parent, const char* name, float y, float height,
                      std::string text, int size, float width = 1500) {
    mb::Object& o = e.ActiveScene().CreateObject(name, &parent);
    auto& r = Add<mb::UIRect>(e, o, "UIRect");
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {0, y};
    r.sizeDelta = {width, height};
    auto& t = Add<mb::Text>(e, o, "Text");
    t.text = std::move(text);
    t.fontSize = size;
    t.alignment = mb::TextAlign::MiddleCenter;
    t.color = mb::Color::White();
    return t;
}

} // namespace overlay
