#include "kv_rand.h"

#include <cmath>

#include "engine/SaturatingInt.h"

namespace {

// Truncates toward zero; values outside the int32 range saturate and NaN gives 0, so no
// draw converts out of range.
std::int32_t ToInt32(double v) { return engine::SaturatingInt32(v); }

std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

std::int32_t kv_rand::g_rand(std::int32_t min, std::int32_t max) {
    g_next = g_next * 1103515245u + 12345u;
    const auto r = static_cast<std::int32_t>((g_next >> 16) & 0x7FFF);
    // r is never negative, so % keeps it from 0 to |max| - 1 whatever the sign of max.
    return WrappingAdd(min, max != 0 ? r % max : r);
}

std::int32_t kv_rand::g_rand2(std::int32_t min, std::int32_t max) {
    g_next = (g_next * 9301u + 49297u) % 233280u;
    const auto u = static_cast<float>(static_cast<double>(g_next) / 233280.0);
    const auto width = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(max) -
                                                                   static_cast<std::uint32_t>(min)));
    const float v = static_cast<float>(min) + width * u;
    return ToInt32(v);
}

float kv_rand::g_rand(float min, float max) {
    if (max == 0.0f) {
        // The scale would be infinite; the draw is still made, and n x 0 is 0.
        g_rand(0, 32768);
        return 0.0f;
    }
    const float scaled = min * 32768.0f / max;
    const std::int32_t lo = ToInt32(std::ceil(scaled));
    const std::int32_t n = g_rand(lo, 32768);
    return static_cast<float>(n) * max * (1.0f / 32768.0f);
}

float kv_rand::g_rand_10kf(std::int32_t& rst0) {
    const std::int32_t n = g_rand(1, 10000);
    rst0 = n;
    return static_cast<float>(n) / 10000.0f;
}

float kv_rand::g_float_range(float range) {
    const std::int32_t n = g_rand(0, 32768);
    return static_cast<float>(n - 16384) * range * (1.0f / 16384.0f);
}

float kv_rand::g_float0(float range) {
    const std::int32_t n = g_rand(0, 32768);
    return static_cast<float>(n) * range * (1.0f / 32768.0f);
}
