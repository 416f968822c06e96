/*
 * Small angle and clamping helpers. GetAngle and GetDirection keep their working values in
 * variables outside the call, so they are not reentrant across threads.
 */
#include "ui/tools/FPMath.h"

#include <cmath>
#include <limits>

#include "engine/SaturatingInt.h"

namespace {

// Degrees per radian in single precision, its sign reversed (clockwise).
constexpr float kMinusDegreesPerRadian = -57.29578f;
constexpr float kPi = 3.1415927f;

}  // namespace

// Measures clockwise from +y: (0, 1) gives 0 and (1, 0) gives 90. For (-1, 0) the first line gives
// -90, which adding 360 and taking the remainder turns into 270.
float FPMath::GetAngle(float x, float y) {
    GetAngle_angle = std::atan2(y, x) * kMinusDegreesPerRadian + 90.0f;
    GetAngle_angle = std::fmod(GetAngle_angle + 360.0f, 360.0f);
    return GetFloat2(GetAngle_angle);
}

float FPMath::Sin(float degrees) { return std::sin(degrees * kPi / 180.0f); }

float FPMath::Cos(float degrees) { return std::cos(degrees * kPi / 180.0f); }

// Takes radians, unlike Sin and Cos; y is left as it was.
engine::Vector3 FPMath::GetDirection(float angle) {
    GetDirection_dir.x = std::sin(angle);
    GetDirection_dir.z = std::cos(angle);
    return GetDirection_dir;
}

std::int64_t FPMath::ClampLong(std::int64_t value, std::int64_t min, std::int64_t max) {
    if (value < min) value = min;
    if (value > max) value = max;
    return value;
}

// For a value of 0 or more, the maximum plus 1 wraps negative and gives the maximum, while 5 and
// -8 give 0. The sum is unsigned because signed overflow is undefined.
std::int64_t FPMath::ClampAddLong(std::int64_t value, std::int64_t num) {
    const auto r = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + static_cast<std::uint64_t>(num));
    if (num > 0 && r < 0) return std::numeric_limits<std::int64_t>::max();
    if (num < 0 && r < 0) return 0;
    return r;
}

std::int32_t FPMath::ToInt32(float f) { return engine::SaturatingInt32(f); }
