/*
 * Works out which pixels to redraw between two frames of the UI. ScreenDamage walks both lists in
 * step, gathers the old and new boxes of each layer that differs, and hands them to MergeDamage,
 * which shrinks the list in place.
 */
#include "engine/ui/ScreenDamage.h"

#include "engine/ui/UiDrawList.h"

#include <algorithm>

namespace mb {

PixelBox PixelBox::JoinedWith(const PixelBox& o) const {
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

std::vector<PixelBox> ScreenDamage(const UiDrawList& was, const UiDrawList& now, int width, int height) {
    const PixelBox screen{0, 0, width, height};
    if (was.layers.size() != now.layers.size()) return {screen};
    std::vector<PixelBox> boxes;
    for (size_t i = 0; i < now.layers.size(); ++i) {
        const UiLayer &a = was.layers[i], &b = now.layers[i];
        if (a.id != b.id) return {screen};
        // A live quad makes SameLook false even when the quads are equal, so its layer is damaged
        // every time.
        if (now.SameLook(i, i + 1, was, i)) continue;
        for (const PixelBox& box : {a.box, b.box})
            if (!box.Empty()) boxes.push_back(box);
    }
    MergeDamage(boxes);
    return boxes;
}

void MergeDamage(std::vector<PixelBox>& boxes) {
    while (boxes.size() > 1) {
        // The pair whose union adds the least area over the two.
        size_t bi = 0, bj = 1;
        long long best = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                // Negative when the two overlap: 10x10 boxes shifted by 5 join to 150, and 150 -
                // 100 - 100 = -50.
                long long extra = boxes[i].JoinedWith(boxes[j]).Area() - boxes[i].Area() - boxes[j].Area();
                if ((i == 0 && j == 1) || extra < best) best = extra, bi = i, bj = j;
            }
        if (best > kDamageMergeSlack && boxes.size() <= kMaxDamageBoxes) break;
        boxes[bi] = boxes[bi].JoinedWith(boxes[bj]);
        // bj is greater than bi, so erasing it leaves the joined box in place.
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

} // namespace mb
