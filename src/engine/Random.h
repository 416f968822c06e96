// Seedable pseudo-random numbers, the same sequence for a seed on every run and machine.
#pragma once

#include <cstdint>

namespace engine {

// xorshift128 (Marsaglia), its four state words filled from the seed by splitmix32.
// Only integer arithmetic on fixed-width types, so results never depend on the platform.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 0);

    void Seed(std::uint32_t seed);
    std::uint32_t NextUInt();
    // A whole number in [min, max), without modulo bias; min when max <= min.
    int Range(int min, int max);
    // A number in [min, max], both ends included (the ends may come in either order).
    float Range(float min, float max);
    // A number in [0, 1], both ends included.
    float Value();

    // The mapping Value uses: the top 24 bits of a draw over 2^24 - 1 steps, so that 0
    // and 1 are both reachable and every step is exact in a float.
    static float UnitFromBits(std::uint32_t bits);

private:
    std::uint32_t mX = 0, mY = 0, mZ = 0, mW = 0;
};

// The global generator. Main thread only. Its default seed is 0, so a run that never
// seeds it is still repeatable.
class Random {
public:
    static void InitState(int seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float Value();
    static RandomGenerator& Generator();
};

}  // namespace engine
