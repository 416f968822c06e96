// Small value types of the engine: vectors, quaternions, colours.
#pragma once

#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr bool operator==(const Vector2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vector2 can be passed where a Vector3 is wanted.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 XY() const { return {x, y}; }
    float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // t is not clamped: from (0, 0, 0) to (10, 0, 0), t = 1.5 gives (15, 0, 0).
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};

// A rotation, identity by default. Rotating a vector, Inverse and EulerAngles count on unit
// length, which Euler gives up to rounding and the four-number constructor does not check.
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quaternion Identity() { return {}; }

    // Rotation by Euler angles in degrees, applied z, then x, then y.
    static Quaternion Euler(float ex, float ey, float ez) {
        // A quaternion holds the sine and cosine of half the angle: 90 degrees about z gives sz =
        // cz = 0.707, so (0, 0, 0.707, 0.707).
        float cx = std::cos(ex * kDeg2Rad * 0.5f), sx = std::sin(ex * kDeg2Rad * 0.5f);
        float cy = std::cos(ey * kDeg2Rad * 0.5f), sy = std::sin(ey * kDeg2Rad * 0.5f);
        float cz = std::cos(ez * kDeg2Rad * 0.5f), sz = std::sin(ez * kDeg2Rad * 0.5f);
        Quaternion qx{sx, 0, 0, cx}, qy{0, sy, 0, cy}, qz{0, 0, sz, cz};
        return qy * qx * qz;
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
    static Quaternion AngleZ(float degrees) { return Euler(0, 0, degrees); }

    // The right factor is applied first: a * b turns by b, then by a. Swapping them generally
    // gives another rotation.
    constexpr Quaternion operator*(const Quaternion& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vector3 operator*(Vector3 v) const {
        // v' = q v q^-1, expanded.
        float tx = 2 * (y * v.z - z * v.y), ty = 2 * (z * v.x - x * v.z), tz = 2 * (x * v.y - y * v.x);
        // t is twice the cross product of (x, y, z) and v. For AngleZ(90) and v = (1, 0, 0), t is
        // (0, 1.414, 0); x becomes 1 - 0.707 * 1.414 = 0 and y becomes 0.707 * 1.414 = 1, giving
        // (0, 1, 0).
        return {v.x + w * tx + (y * tz - z * ty), v.y + w * ty + (z * tx - x * tz), v.z + w * tz + (x * ty - y * tx)};
    }
    // The conjugate, which is the inverse only at unit length.
    constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
    constexpr bool operator==(const Quaternion&) const = default;

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const {
        auto wrap = [](float d) {
            float r = std::fmod(d, 360.0f);
            if (r < 0) r += 360.0f;
            // A tiny negative angle plus 360 can round to 360 itself, which is outside the range,
            // so values this close read as 0. An ordinary -30 becomes 330.
            if (r >= 360.0f - 1e-4f) r = 0;
            return r;
        };
        float sinx = 2 * (w * x - y * z);
        float ex, ey, ez;
        // With x within about 0.26 degrees of 90 or -90, the y and z turns act about nearly the
        // same axis and cannot be told apart. y takes both and z is 0: Euler(90, 30, 20) reads
        // back as about (90, 10, 0). The branch also keeps a sinx rounded past 1 out of asin,
        // which would return NaN.
        if (std::fabs(sinx) >= 0.99999f) {
            ex = std::copysign(90.0f, sinx);
            ey = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * kRad2Deg;
            ez = 0;
        } else {
            ex = std::asin(sinx) * kRad2Deg;
            ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * kRad2Deg;
            ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * kRad2Deg;
        }
        return {wrap(ex), wrap(ey), wrap(ez)};
    }
};

// Opaque white by default. Channels are stored as given, not clamped to 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color p, Color q, float t) {
        return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
    }
};

constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace engine
