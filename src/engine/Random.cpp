/*
 * Turns a 32-bit seed into a repeatable stream of numbers and shapes the draws into integer and
 * float ranges. Seeding expands the seed into four state words, and NextUInt advances them and
 * feeds the other draws. The static Random calls share one lazily built generator, so a draw
 * through any of them shifts the results of the later ones.
 */
#include "engine/Random.h"

#include <algorithm>

namespace engine {

namespace {

std::uint32_t SplitMix32(std::uint32_t& state) {
    std::uint32_t z = (state += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

RandomGenerator::RandomGenerator(std::uint32_t seed) { Seed(seed); }

void RandomGenerator::Seed(std::uint32_t seed) {
    std::uint32_t s = seed;
    mX = SplitMix32(s);
    mY = SplitMix32(s);
    mZ = SplitMix32(s);
    mW = SplitMix32(s);
    if ((mX | mY | mZ | mW) == 0) mW = 1;  // xorshift never leaves the all-zero state
}

std::uint32_t RandomGenerator::NextUInt() {
    // Computed from mX before the shift below overwrites it; the other words move down one place
    // and mW takes the new value.
    std::uint32_t t = mX ^ (mX << 11);
    mX = mY;
    mY = mZ;
    mZ = mW;
    mW = mW ^ (mW >> 19) ^ t ^ (t >> 8);
    return mW;
}

int RandomGenerator::Range(int min, int max) {
    // An empty range returns without a draw, so the sequence does not advance.
    if (max <= min) return min;
    // The span fits in 32 bits even for [INT_MIN, INT_MAX).
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
    // Lemire's multiply-and-reject: the high word of draw * span is uniform in [0, span).
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        // This is 2^32 mod span, the count of surplus draws to reject. For span 10 it is 6, so low
        // words 0 to 5 are redrawn and each result keeps 429496729 draws. It is below span, so the
        // outer test skips the division for most small spans.
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(m >> 32));
}

float RandomGenerator::UnitFromBits(std::uint32_t bits) {
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float RandomGenerator::Value() { return UnitFromBits(NextUInt()); }

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    const float v = min + (max - min) * t;
    // Rounding may step a hair past an end; keep the result inside.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

namespace {

RandomGenerator& Global() {
    static RandomGenerator generator(0);
    return generator;
}

}  // namespace

void Random::InitState(int seed) { Global().Seed(static_cast<std::uint32_t>(seed)); }
int Random::Range(int min, int max) { return Global().Range(min, max); }
float Random::Range(float min, float max) { return Global().Range(min, max); }
float Random::Value() { return Global().Value(); }
RandomGenerator& Random::Generator() { return Global(); }

}  // namespace engine
