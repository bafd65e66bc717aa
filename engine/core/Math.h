/*
 * Small value types for vectors, rotations and colours. Angles come in as degrees and become
 * radians inside AngleAxis. Quaternion products apply their right-hand factor first, and Rotate
 * expects a unit quaternion. Equality is exact, component by component, with no tolerance for
 * rounding.
 */
#pragma once
#include <cmath>

namespace mb {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec3 Scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    // A zero vector has no direction, so it comes back as zero instead of the NaNs that 0/0 would
    // give.
    Vec3 Normalized() const {
        float l = Length();
        return l > 0 ? *this / l : Vec3{};
    }
};
constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    constexpr Quat() = default;
    constexpr Quat(float w_, float x_, float y_, float z_) : w(w_), x(x_), y(y_), z(z_) {}
    // Uses half the angle because Rotate applies the quaternion twice over: 90 degrees about z
    // gives w and z of about 0.7071. With a zero axis only w is left, and Rotate then returns its
    // input.
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        float h = degrees * kDegToRad * 0.5f, s = std::sin(h);
        return {std::cos(h), a.x * s, a.y * s, a.z * s};
    }
    // Rotation by z, then x, then y degrees, the usual order for authored euler angles.
    static Quat Euler(Vec3 deg) {
        return AngleAxis(deg.y, {0, 1, 0}) * AngleAxis(deg.x, {1, 0, 0}) * AngleAxis(deg.z, {0, 0, 1});
    }
    // Order matters: (a * b).Rotate(v) equals a.Rotate(b.Rotate(v)).
    constexpr Quat operator*(Quat o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    // This is the inverse rotation only for a unit quaternion.
    constexpr Quat Conjugate() const { return {w, -x, -y, -z}; }
    // Avoids two full quaternion products. For 90 degrees about z and v = (1, 0, 0), t is (0,
    // 1.414, 0), t * w adds (0, 1, 0) and the last cross product adds (-1, 0, 0), giving (0, 1,
    // 0).
    constexpr Vec3 Rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Cross(u, v) * 2.0f;
        return v + t * w + Cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
};

} // namespace mb
