#pragma once
#include "engine/core/Math.h"
#include "engine/ui/ScreenDamage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mb {

// One textured rectangle of the UI, everything that decides its pixels: two equal quads drawn
// over the same pixels leave the same pixels.
struct UiQuad {
    const void* layer = nullptr; // the object it belongs to
    unsigned texture = 0;        // the driver's name for the texture
    // What the texture holds, never the same number for two different pictures: a driver hands
    // a freed texture's name to the next one made, so the name alone cannot tell a label that
    // changed from the one before it.
    uint64_t content = 0;
    float x = 0, y = 0, w = 0, h = 0; // pixels, origin top left
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Color color;
    bool live = false;   // new pixels every frame under the same texture (a video)
    bool veiled = false; // mixed toward the veil folded into the scene's picture (its colour is the list's)
    bool operator==(const UiQuad&) const = default;
};

// One object of the UI's draw order: which it is, its quads in the list, and where they land
// (a pixel more each way, which filtering and rounding never pass). An object that draws
// nothing has a layer all the same, so a list tells which objects are shown.
struct UiLayer {
    const void* id = nullptr;
    size_t first = 0, count = 0;
    PixelBox box;
};

// A frame of the UI as plain data, back to front: what the front end found and the back end
// draws. Caches of drawn pixels are valid while their part of the list is equal to the part
// they were drawn from.
struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiLayer> layers;
    // The layer folded into the scene's picture instead of drawn (see UiRenderer::FindVeil),
    // and its colour, toward which the layers under it mix.
    std::optional<size_t> veil;
    Color veilColor;

    std::span<const UiQuad> Quads(const UiLayer& l) const { return {quads.data() + l.first, l.count}; }
    std::span<const UiQuad> Quads(size_t fromLayer, size_t toLayer) const;
    void Clear();
    // Starts a layer for object `id`; the quads added until the next one belong to it.
    void BeginLayer(const void* id);
    void Add(const UiQuad& q);
    // Closes the layer begun last: its box from its quads, within a window of that size.
    void EndLayer(int width, int height);
    // Whether the layers [from, to) of this list put exactly the pixels that those of `other`
    // starting at `otherFrom` did: the same quads, none of them live.
    bool SameLook(size_t from, size_t to, const UiDrawList& other, size_t otherFrom) const;
    // Whether the layers [from, to) look exactly as the whole of `drawn` (no layer more or
    // less): what a cache drawn from `drawn` holds is what they would draw.
    bool DrawnAs(size_t from, size_t to, const UiDrawList& drawn) const;
    // Becomes a copy of the layers [from, to) of `source`, the layers first in it.
    void CopyLayers(const UiDrawList& source, size_t from, size_t to);
};

} // namespace mb
