/*
 * Builds the matrices that carry points from model space through world and view space to clip
 * space. Vectors are columns, so the right factor of a product acts first, as in projection * view
 * * model. Each builder starts from the identity a new Mat4 holds and relies on it for the entries
 * it leaves alone.
 */
#include "backends/sdl/Mat4.h"

#include <cmath>

namespace mb {

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

Vec3 Mat4::TransformPoint(Vec3 p) const {
    float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
    float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
    float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
    float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
}

Mat4 Mat4::TRS(Vec3 t, Quat r, Vec3 s) {
    Mat4 m;
    // Scaling the axes before rotating them makes the scale act along the model's own axes.
    Vec3 axes[3] = {r.Rotate({s.x, 0, 0}), r.Rotate({0, s.y, 0}), r.Rotate({0, 0, s.z})};
    for (int c = 0; c < 3; ++c) {
        m.At(0, c) = axes[c].x;
        m.At(1, c) = axes[c].y;
        m.At(2, c) = axes[c].z;
    }
    m.At(0, 3) = t.x;
    m.At(1, 3) = t.y;
    m.At(2, 3) = t.z;
    return m;
}

Mat4 Mat4::View(Vec3 t, Quat r) {
    Mat4 m;
    Quat inv = r.Conjugate();
    Vec3 axes[3] = {inv.Rotate({1, 0, 0}), inv.Rotate({0, 1, 0}), inv.Rotate({0, 0, 1})};
    for (int c = 0; c < 3; ++c) {
        m.At(0, c) = axes[c].x;
        m.At(1, c) = axes[c].y;
        m.At(2, c) = axes[c].z;
    }
    // Undoing p' = R*p + t gives inv(R)*p - inv(R)*t, so the translation must be rotated too.
    Vec3 it = inv.Rotate(-t);
    m.At(0, 3) = it.x;
    m.At(1, 3) = it.y;
    m.At(2, 3) = it.z;
    return m;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float n, float f) {
    Mat4 m;
    float k = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    m.At(0, 0) = k / aspect;
    m.At(1, 1) = k;
    // Depth maps near to -1 and far to 1 after the divide by w, which is view z. With n = 1 and f
    // = 3 the entries are 2 and -3: z = 1 gives -1/1, z = 3 gives 3/3.
    m.At(2, 2) = (f + n) / (f - n);
    m.At(2, 3) = -2 * f * n / (f - n);
    m.At(3, 2) = 1; // view-space +z is forward
    m.At(3, 3) = 0;
    return m;
}

Mat4 Mat4::Ortho(float halfW, float halfH, float n, float f) {
    Mat4 m;
    m.At(0, 0) = 1 / halfW;
    m.At(1, 1) = 1 / halfH;
    m.At(2, 2) = 2 / (f - n);
    m.At(2, 3) = -(f + n) / (f - n);
    return m;
}

Mat4 Mat4::PixelOrtho(float w, float h) {
    Mat4 m;
    m.At(0, 0) = 2 / w;
    m.At(0, 3) = -1;
    // The negative scale flips y: pixel row 0 lands at 1 and row h at -1.
    m.At(1, 1) = -2 / h;
    m.At(1, 3) = 1;
    return m;
}

void NormalMatrix(Quat r, Vec3 s, float out[9]) {
    // A zero scale has no inverse; its axis becomes zero instead of infinite.
    Vec3 axes[3] = {r.Rotate({s.x != 0 ? 1 / s.x : 0, 0, 0}), r.Rotate({0, s.y != 0 ? 1 / s.y : 0, 0}),
                    r.Rotate({0, 0, s.z != 0 ? 1 / s.z : 0})};
    for (int c = 0; c < 3; ++c) {
        out[c * 3 + 0] = axes[c].x;
        out[c * 3 + 1] = axes[c].y;
        out[c * 3 + 2] = axes[c].z;
    }
}

} // namespace mb
