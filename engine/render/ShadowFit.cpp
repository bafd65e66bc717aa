#include "engine/render/ShadowFit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mb {

namespace {

// The span of texels [first, last) that holds lo..hi, `margin` more on each side, at most
// `most` of them around its middle.
void Span(float lo, float hi, float unit, int margin, int most, int& first, int& count) {
    first = static_cast<int>(std::floor(lo / unit)) - margin;
    count = static_cast<int>(std::ceil(hi / unit)) + margin - first;
    if (count > most) {
        first += (count - most) / 2;
        count = most;
    }
    count = std::max(count, 1);
}

} // namespace

ShadowFit FitShadow(const ShadowView& view, Quat sun, const std::vector<ShadowBounds>& meshes, float unit,
                    int maxTexels, int marginTexels) {
    const Vec3 right = view.rotation.Rotate({1, 0, 0}), up = view.rotation.Rotate({0, 1, 0}),
               ahead = view.rotation.Rotate({0, 0, 1});
    ShadowFit fit;
    // The camera's right as the sun sees it gives the map's width. Seen straight along the
    // rays it has no direction across them, and the sun's own frame stays.
    const Vec3 across = sun.Conjugate().Rotate(right);
    fit.light = sun;
    if (std::abs(across.x) + std::abs(across.y) > 1e-4f)
        fit.light = sun * Quat::AngleAxis(std::atan2(across.y, across.x) / kDegToRad, {0, 0, 1});
    const Vec3 lx = fit.light.Rotate({1, 0, 0}), ly = fit.light.Rotate({0, 1, 0});

    const float tanY = std::tan(view.fovY * kDegToRad * 0.5f), tanX = tanY * view.aspect;
    constexpr float kNone = std::numeric_limits<float>::max();
    float minX = kNone, maxX = -kNone, minY = kNone, maxY = -kNone;
    for (const ShadowBounds& m : meshes) {
        // The mesh's box as the camera sees it (its bounds along the camera's axes), cut to the
        // view: depth to the reach, across to the view's width and height at the box's far side.
        const Vec3 d = m.centre - view.eye;
        auto halfAlong = [&](Vec3 axis) {
            return std::abs(axis.x) * m.half.x + std::abs(axis.y) * m.half.y + std::abs(axis.z) * m.half.z;
        };
        const float cx = Dot(d, right), cy = Dot(d, up), cz = Dot(d, ahead);
        const float hx = halfAlong(right), hy = halfAlong(up), hz = halfAlong(ahead);
        const float z0 = std::max(cz - hz, view.nearZ), z1 = std::min(cz + hz, view.reach);
        if (z0 > z1) continue;
        const float x0 = std::max(cx - hx, -z1 * tanX), x1 = std::min(cx + hx, z1 * tanX);
        const float y0 = std::max(cy - hy, -z1 * tanY), y1 = std::min(cy + hy, z1 * tanY);
        if (x0 > x1 || y0 > y1) continue;
        // That cut box across the sun's rays.
        const Vec3 mid =
            view.eye + right * ((x0 + x1) * 0.5f) + up * ((y0 + y1) * 0.5f) + ahead * ((z0 + z1) * 0.5f);
        const Vec3 ext{(x1 - x0) * 0.5f, (y1 - y0) * 0.5f, (z1 - z0) * 0.5f};
        auto extentAcross = [&](Vec3 axis) {
            return ext.x * std::abs(Dot(right, axis)) + ext.y * std::abs(Dot(up, axis)) +
                   ext.z * std::abs(Dot(ahead, axis));
        };
        const float px = Dot(mid, lx), py = Dot(mid, ly), ex = extentAcross(lx), ey = extentAcross(ly);
        minX = std::min(minX, px - ex), maxX = std::max(maxX, px + ex);
        minY = std::min(minY, py - ey), maxY = std::max(maxY, py + ey);
    }
    if (minX > maxX) {
        // Nothing in view to shade: one texel where the camera looks.
        const Vec3 centre = view.eye + ahead * (view.reach * 0.5f);
        minX = maxX = Dot(centre, lx);
        minY = maxY = Dot(centre, ly);
        marginTexels = 0;
    }
    const int most = std::max(maxTexels, 1);
    Span(minX, maxX, unit, marginTexels, most, fit.left, fit.width);
    Span(minY, maxY, unit, marginTexels, most, fit.bottom, fit.height);
    return fit;
}

} // namespace mb
