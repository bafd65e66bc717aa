#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mb {

// Whole pixels, origin top left; x1 and y1 one past the last.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    bool Overlaps(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    PixelBox JoinedWith(const PixelBox& o) const;
    bool operator==(const PixelBox& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

struct UiDrawList;

// What must be drawn again so that a kept picture of the draw list `was` shows `now`: where a
// layer whose quads differ was and where it is now, joined into a few boxes; nothing when
// nothing changed. When the layers are not the same ones in the same order (a popup opened, a
// page turned) it is the whole screen.
std::vector<PixelBox> ScreenDamage(const UiDrawList& was, const UiDrawList& now, int width, int height);

// Joins boxes where the union covers little more than the two did (each box is a pass over the
// layers, which costs more than a few spare pixels), and down to kMaxDamageBoxes in any case.
constexpr long long kDamageMergeSlack = 64 * 64;
constexpr size_t kMaxDamageBoxes = 24;
void MergeDamage(std::vector<PixelBox>& boxes);

} // namespace mb
