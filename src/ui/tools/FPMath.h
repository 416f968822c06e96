// Small numeric functions shared by the progress bars, the farm's money and generators and
// the sprite tools: angles in degrees clockwise from up, sine and cosine in degrees, a
// direction from an angle, truncation to one, two or three decimals, a 64-bit clamp and a
// 64-bit add that saturates, and an in-place shuffle.
//
// Everything is single precision. Float-to-int32 conversions saturate at the int32 range,
// and NaN converts to 0.
//
// Main thread only: the scratch values are shared.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Time.h"

class FPMath {
public:
    FPMath() = delete;

    // Scratch values of the functions; they carry nothing from one call to the next.
    // Only x and z of the direction are ever written.
    static inline engine::Vector3 GetDirection_dir{0.0f, 0.0f, 0.0f};
    static inline float GetAngle_angle = 0.0f;

    // Degrees in [0, 360), clockwise from the positive y axis: (0, 1) gives 0, (1, 0) 90,
    // (0, -1) 180, (-1, 0) 270, and (0, 0) 90. Truncated toward zero to two decimals.
    static float GetAngle(float x, float y);
    // GetAngle(v.x, v.z): y is ignored.
    static float GetAngle(const engine::Vector3& v) { return GetAngle(v.x, v.z); }
    static float GetAngle(const engine::Vector2& v) { return GetAngle(v.x, v.y); }

    // Of an angle in degrees.
    static float Sin(float degrees);
    static float Cos(float degrees);

    // (sin angle, 0, cos angle), the angle in radians.
    static engine::Vector3 GetDirection(float angle);

    // Raised to min, then lowered to max: with min > max the result is max.
    static std::int64_t ClampLong(std::int64_t value, std::int64_t min, std::int64_t max);
    // value + num with wrap-around; then the largest long when num > 0 and the sum is
    // negative, 0 when num < 0 and the sum is negative, else the sum.
    static std::int64_t ClampAddLong(std::int64_t value, std::int64_t num);

    // Truncated toward zero to 1, 2 or 3 decimals: 2.5678 gives 2.5, 2.56, 2.567.
    static float GetFloat1(float f) { return Truncate(f, 10.0f); }
    static float GetFloat2(float f) { return Truncate(f, 100.0f); }
    static float GetFloat3(float f) { return Truncate(f, 1000.0f); }

    // Saturating conversion toward zero; NaN gives 0.
    static std::int32_t ToInt32(float f);

    // In place: for every index i in order, swaps item i with an item picked uniformly from
    // the whole list. The generator is new for each call and seeded from the engine's tick
    // count, so runs on the virtual clock repeat.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        if (count < 2) return;
        engine::RandomGenerator random(static_cast<std::uint32_t>(engine::Time::SystemTickCount()));
        for (int i = 0; i < count; ++i) {
            const int j = random.Range(0, count);
            using std::swap;
            swap(list[i], list[j]);
        }
    }

private:
    static float Truncate(float f, float factor) { return static_cast<float>(ToInt32(f * factor)) / factor; }
};
