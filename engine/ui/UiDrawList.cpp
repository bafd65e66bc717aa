/*
 * Builds and compares UI frames held as flat data. For each object BeginLayer, Add and EndLayer
 * run in that order, so a layer's quads lie together and a run of layers is one unbroken span of
 * quads. The comparisons and CopyLayers rely on that.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

namespace mb {

std::span<const UiQuad> UiDrawList::Quads(size_t fromLayer, size_t toLayer) const {
    if (fromLayer >= toLayer) return {};
    const size_t first = layers[fromLayer].first;
    const size_t end = layers[toLayer - 1].first + layers[toLayer - 1].count;
    return {quads.data() + first, end - first};
}

void UiDrawList::Clear() {
    quads.clear();
    layers.clear();
    veil.reset();
    veilColor = Color::White();
}

void UiDrawList::BeginLayer(const void* id) {
    layers.push_back({id, quads.size(), 0, {}});
}

void UiDrawList::Add(const UiQuad& q) {
    // Quads that would show nothing are dropped here, so they neither widen the layer's box nor
    // make two lists differ.
    if (q.w <= 0 || q.h <= 0 || q.color.a <= 0 || layers.empty()) return;
    quads.push_back(q);
    quads.back().layer = layers.back().id;
    ++layers.back().count;
}

void UiDrawList::EndLayer(int width, int height) {
    UiLayer& l = layers.back();
    // A layer without quads keeps its empty box, not one made from the inverted start values
    // below.
    if (l.count == 0) return;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiQuad& q : Quads(l)) {
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x + q.w), y1 = std::max(y1, q.y + q.h);
    }
    // A pixel more each way than the quads reach: filtering and rounding never draw past that.
    PixelBox b{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
               static_cast<int>(std::ceil(x1)) + 1, static_cast<int>(std::ceil(y1)) + 1};
    // A layer wholly outside the window comes out inverted here and is stored as the zero box.
    b.x0 = std::max(b.x0, 0), b.y0 = std::max(b.y0, 0);
    b.x1 = std::min(b.x1, width), b.y1 = std::min(b.y1, height);
    l.box = b.Empty() ? PixelBox{} : b;
}

bool UiDrawList::SameLook(size_t from, size_t to, const UiDrawList& other, size_t otherFrom) const {
    if (to > layers.size() || otherFrom + (to - from) > other.layers.size()) return false;
    // Compared apart from the quads, since a layer that draws nothing leaves no trace among them.
    for (size_t k = from; k < to; ++k)
        if (layers[k].id != other.layers[otherFrom + k - from].id) return false;
    const auto mine = Quads(from, to), theirs = other.Quads(otherFrom, otherFrom + (to - from));
    if (!std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end())) return false;
    return std::none_of(mine.begin(), mine.end(), [](const UiQuad& q) { return q.live; });
}

bool UiDrawList::DrawnAs(size_t from, size_t to, const UiDrawList& drawn) const {
    return drawn.layers.size() == to - from && SameLook(from, to, drawn, 0);
}

void UiDrawList::CopyLayers(const UiDrawList& source, size_t from, size_t to) {
    Clear();
    const auto q = source.Quads(from, to);
    quads.assign(q.begin(), q.end());
    // Rebases the indices: if the first copied layer began at quad 7, it now begins at 0. The
    // source must be another list, since Clear has already emptied this one.
    const size_t shift = from < to ? source.layers[from].first : 0;
    for (size_t k = from; k < to; ++k) {
        layers.push_back(source.layers[k]);
        layers.back().first -= shift;
    }
}

} // namespace mb
