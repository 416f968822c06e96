// A ray (an origin and a direction) and a plane (a unit normal and a distance from the
// origin: the points p with dot(normal, p) + distance = 0), and where they meet.
#pragma once

#include <cmath>

#include "engine/Math.h"

namespace engine {

inline float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length

    constexpr Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(Normalized(d)) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    static Vector3 Normalized(Vector3 v) {
        const float m = v.Magnitude();
        return m > 1e-5f ? v / m : Vector3{0, 0, 0};
    }
};

struct Plane {
    Vector3 normal{0, 0, 1};
    float distance = 0;

    constexpr Plane() = default;
    // The plane through `point` with that normal (normalised).
    Plane(Vector3 inNormal, Vector3 point) : normal(Ray::Normalized(inNormal)), distance(-Dot(normal, point)) {}
    Plane(Vector3 inNormal, float d) : normal(Ray::Normalized(inNormal)), distance(d) {}

    // The signed distance of a point from the plane (along the normal).
    float GetDistanceToPoint(Vector3 p) const { return Dot(normal, p) + distance; }

    // Where the ray meets the plane: true with `enter` the distance along the ray when it
    // meets it ahead of its origin; false when it runs parallel (enter 0) or the plane lies
    // behind it (enter negative).
    bool Raycast(const Ray& ray, float& enter) const {
        const float a = Dot(ray.direction, normal);
        const float b = -Dot(ray.origin, normal) - distance;
        if (std::fabs(a) < 1e-6f) {
            enter = 0;
            return false;
        }
        enter = b / a;
        return enter > 0;
    }
};

}  // namespace engine
