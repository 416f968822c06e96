// The one process-wide linear congruential generator of the kv_ layer, whose sequence
// scripts can seed and replay. Every draw of every form advances the one state g_next
// (1 at start). Static; main thread only.
#pragma once

#include <cstdint>

class kv_rand {
public:
    static void g_srand(std::uint32_t seed) { g_next = seed; }
    static std::uint32_t g_seed() { return g_next; }

    // g_next = g_next x 1103515245 + 12345 (mod 2^32); r = bits 16 to 30 of it (0 to
    // 32767). Returns min + (r remainder max), the remainder taking the sign of r, so it
    // lies from 0 to |max| - 1: max is the number of values, not an upper bound. For max 0,
    // min + r. The sum wraps like 32-bit arithmetic.
    static std::int32_t g_rand(std::int32_t min, std::int32_t max);
    // A second generator on the same state: g_next = ((g_next x 9301 + 49297) mod 2^32)
    // mod 233280; returns min + (max - min) x g_next / 233280 in single precision, truncated
    // toward zero: from min up to but not including max.
    static std::int32_t g_rand2(std::int32_t min, std::int32_t max);
    // One integer draw scaled to about min up to min + max: n = g_rand (ceil (min x 32768 /
    // max), 32768); returns n x max / 32768. For max 0 the state still advances once and the
    // result is 0.
    static float g_rand(float min, float max);
    // n = g_rand (1, 10000); rst0 = n; returns n / 10000 (0.0001 to 1).
    static float g_rand_10kf(std::int32_t& rst0);
    // (g_rand (0, 32768) - 16384) x range / 16384: from -range up to but not including range.
    static float g_float_range(float range);
    // g_rand (0, 32768) x range / 32768: from 0 up to but not including range.
    static float g_float0(float range);

private:
    static inline std::uint32_t g_next = 1;
};
