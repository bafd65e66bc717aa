#pragma once
#include "engine/core/Math.h"

namespace mb {

// A column-major 4x4 matrix as OpenGL takes it. The world is left-handed like the engine's
// transforms: x right, y up, z forward into the screen.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int col) { return m[col * 4 + row]; }
    float At(int row, int col) const { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    Vec3 TransformPoint(Vec3 p) const; // with the perspective divide
    bool operator==(const Mat4&) const = default;

    // Position, rotation and scale of a transform.
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
    // The view of an eye at `t` with rotation `r`: the inverse of its unscaled TRS.
    static Mat4 View(Vec3 t, Quat r);
    static Mat4 Perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    // Box from -halfW..halfW, -halfH..halfH, nearZ..farZ in view space.
    static Mat4 Ortho(float halfW, float halfH, float nearZ, float farZ);
    // Screen pixels (origin top left, y down) to clip space.
    static Mat4 PixelOrtho(float width, float height);
};

// The 3x3 that turns normals of a TRS(t, r, s) model: r times the inverse scale.
void NormalMatrix(Quat r, Vec3 s, float out[9]);

} // namespace mb
