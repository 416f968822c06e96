/*
 * Builds four byte-substitution tables and their inverses at compile time, then scrambles and
 * unscrambles text by looking up one byte at a time. Both directions reduce the selector to its
 * two low bits, so they pick matching tables. The tables are constant; the random generator is the
 * only shared mutable state, and every draw from it goes through one lock.
 */
#include "foundation/Encrypt.h"

#include <array>
#include <exception>
#include <mutex>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/UTF8.h"
#include "engine/Random.h"

namespace Plumo {

namespace {

using Table = std::array<std::uint8_t, 256>;

constexpr std::uint8_t RotateLeft(std::uint8_t v, int n) {
    // The shifts work on int, so the cast drops the bits above the eighth: 0x81 by 3 gives 0x408 |
    // 0x04 = 0x40C, which becomes 0x0C.
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}

// The four transforms; each is a bijection on 0..255 (checked below).
constexpr std::uint8_t Forward(int k, std::uint8_t b) {
    switch (k) {
        case 0: return static_cast<std::uint8_t>(b ^ 0x5A);
        case 1: return static_cast<std::uint8_t>(RotateLeft(b, 3) ^ 0xA7);
        case 2: return static_cast<std::uint8_t>(b * 167 + 13);  // 167 is odd: invertible mod 256
        // The complement is cast back to a byte before rotating, since ~b is a negative int whose
        // sign bits would enter the right shift.
        default: return static_cast<std::uint8_t>(RotateLeft(static_cast<std::uint8_t>(~b), 5) + 0x3C);
    }
}

struct Tables {
    std::array<Table, 4> forward{};
    std::array<Table, 4> inverse{};
    bool bijective = true;
};

constexpr Tables MakeTables() {
    Tables t;
    for (int k = 0; k < 4; ++k) {
        std::array<bool, 256> seen{};
        for (int b = 0; b < 256; ++b) {
            const std::uint8_t image = Forward(k, static_cast<std::uint8_t>(b));
            // With 256 inputs and 256 possible images, no repeat also means no gap, so every
            // inverse entry gets filled.
            if (seen[image]) t.bijective = false;
            seen[image] = true;
            t.forward[k][b] = image;
            t.inverse[k][image] = static_cast<std::uint8_t>(b);
        }
    }
    return t;
}

constexpr Tables kTables = MakeTables();
static_assert(kTables.bijective, "every scramble transform must be a bijection");

std::mutex gRandomMutex;
engine::RandomGenerator gRandom(0x5EC7E7u);

int Draw(int min, int maxExclusive) {
    std::lock_guard lock(gRandomMutex);
    return gRandom.Range(min, maxExclusive);
}

}  // namespace

std::uint8_t Encrypt::TransformByte(std::uint8_t selector, std::uint8_t value) {
    return kTables.forward[selector & 3][value];
}

std::uint8_t Encrypt::InverseByte(std::uint8_t selector, std::uint8_t value) {
    return kTables.inverse[selector & 3][value];
}

std::uint8_t Encrypt::EncryptString(std::string_view Source, std::string& pByteArray) {
    pByteArray.assign(Source);
    if (pByteArray.empty()) return 0;
    // Starting at 1 keeps 0 for the empty text. Selector 4 still reaches table 0, as 4 & 3 is 0.
    const auto selector = static_cast<std::uint8_t>(Draw(1, 252));
    const Table& table = kTables.forward[selector & 3];
    for (char& c : pByteArray) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    return selector;
}

void Encrypt::DecryptString(std::string& pByteArray, std::string& Source) {
    try {
        if (pByteArray.size() < 2) {
            Source.clear();
            return;
        }
        const Table& table = kTables.inverse[static_cast<unsigned char>(pByteArray[0]) & 3];
        // Starts after the selector, which stays as it was. A second call on the same array would
        // apply the inverse to plain text.
        for (std::size_t i = 1; i < pByteArray.size(); ++i)
            pByteArray[i] = static_cast<char>(table[static_cast<unsigned char>(pByteArray[i])]);
        Source = Plumo::UTF8::ToValidUtf8(std::string_view(pByteArray).substr(1));
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("DecryptString Error %s.", FWDebugUtil::ExceptionText(e));
        Source.clear();
    }
}

bool Encrypt::TestDecrypt() {
    bool allPassed = true;
    for (int trial = 0; trial < 10000; ++trial) {
        const auto selector = static_cast<std::uint8_t>(Draw(0, 252));
        const auto value = static_cast<std::uint8_t>(Draw(0, 255));
        if (InverseByte(selector, TransformByte(selector, value)) != value) {
            FWDebugUtil::LogError("DecryptString Error.{0},{1}", static_cast<int>(selector), static_cast<int>(value));
            allPassed = false;
        }
    }
    return allPassed;
}

}  // namespace Plumo
