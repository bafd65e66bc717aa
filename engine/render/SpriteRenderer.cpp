/*
 * Works out how large a sprite is in the world from its picture's pixel dimensions. LocalSize
 * turns pixels into local units, and Bounds carries that quad through the object's transform.
 * Neither result is stored here, so both follow later changes to the fields or the transform.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/render/PictureSize.h"

#include <algorithm>

namespace mb {

Vec2 SpriteRenderer::LocalSize() const {
    if (sprite.empty()) return {};
    std::string error;
    auto size = PictureSize::Of(engine().assets, sprite, &error);
    if (!size) {
        // Remembering the last name that failed keeps repeated calls from flooding the log; a
        // different failing name is reported again.
        if (warnedFor_ != sprite) {
            warnedFor_ = sprite;
            LogError(object().Path() + ": sprite: " + error);
        }
        return {};
    }
    // Zero or negative falls back to 100, which also keeps the divisions below valid: 200 pixels
    // become 2 units.
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return {size->width / ppu, size->height / ppu};
}

mb::Bounds SpriteRenderer::Bounds() const {
    Vec2 s = LocalSize() * 0.5f;
    const Transform& t = transform();
    Vec3 centre = t.Position();
    mb::Bounds b{centre, centre};
    for (float x : {-s.x, s.x})
        for (float y : {-s.y, s.y}) {
            // Under rotation any corner may be the extreme one: a 2 x 2 quad turned 45 degrees
            // about z spans about 2.83.
            Vec3 p = t.TransformPoint({x, y, 0});
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
        }
    return b;
}

void SpriteRenderer::Describe(ClassBuilder<SpriteRenderer>& c) {
    c.Doc("a picture drawn as a quad in the world")
        .Field("sprite", &SpriteRenderer::sprite, "picture name under textures/")
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit, "picture pixels per world unit (100)")
        .Field("color", &SpriteRenderer::color, "tint and alpha (white)")
        .Field("sortingOrder", &SpriteRenderer::sortingOrder,
               "among sprites at the same depth, higher draws on top (0)");
}

} // namespace mb
