/*
 * Converts text between UTF-8 and UTF-16, repairs ill-formed UTF-8 and writes text files. Decode
 * and Convert do the conversion work: Utf8ToString and GetString decode into scratch units, which
 * UnitsToString turns back into bytes, so input that Decode refuses comes out empty.
 * GetNativeChars and GetUtf8Cache use the same two loops and add a terminator. ToValidUtf8 goes
 * another way, through NextSequence, which judges one sequence at a time and so keeps the good
 * text around bad bytes.
 */
#include "foundation/UTF8.h"

#include <cstring>
#include <stdexcept>

#include "engine/Files.h"
#include "foundation/NativeMemory.h"

namespace Plumo {

namespace {

constexpr std::array<std::uint8_t, 128> MakeTrailingTable() {
    std::array<std::uint8_t, 128> table{};
    for (int b = 0x80; b <= 0xFF; ++b) {
        // Stays 0 for C0 and C1 as well, whose two-byte forms could only be overlong.
        std::uint8_t t = 0;
        if (b >= 0xC2 && b <= 0xDF) t = 1;
        else if (b >= 0xE0 && b <= 0xEF) t = 2;
        else if (b >= 0xF0 && b <= 0xF7) t = 3;
        else if (b >= 0xF8 && b <= 0xFB) t = 4;
        else if (b >= 0xFC && b <= 0xFD) t = 5;
        table[static_cast<std::size_t>(b - 0x80)] = t;
    }
    return table;
}

// Frees a native block when the scope ends.
struct NativeBlock {
    void* address;
    ~NativeBlock() { NativeMemory::Free(address); }
};

}  // namespace

// The initializer is a constant expression, so the table is filled before any static constructor
// could call Decode.
const std::array<std::uint8_t, 128> UTF8::s_Trailing_Table_Data = MakeTrailingTable();

int UTF8::Decode(char16_t* destination, int destinationLength, const std::uint8_t* source, int sourceLength) {
    if (destinationLength <= 0 || !destination || !source) return 0;
    const std::uint8_t* const src = source;
    int si = 0;
    int di = 0;
    while (di < destinationLength && si < sourceLength) {
        const std::uint8_t b = src[si];
        if (b < 0x80) {
            // A run of ASCII bytes, copied in one go.
            int room = destinationLength - di;
            // ASCII maps one byte to one unit, so a single limit, the smaller of the two
            // remainders, covers both buffers. It is at least 1 here, so the run always advances.
            if (sourceLength - si < room) room = sourceLength - si;
            int k = 0;
            while (k < room && src[si + k] < 0x80) {
                destination[di + k] = static_cast<char16_t>(src[si + k]);
                ++k;
            }
            si += k;
            di += k;
            if (si == sourceLength || di == destinationLength) return di;
            continue;
        }
        const int t = s_Trailing_Table_Data[b - 0x80];
        // Tested before any following byte is read, which keeps the reads below inside the source.
        // What was decoded so far is kept: 41 E2 82 gives one unit, the A.
        if (sourceLength - si - 1 < t) break;  // a sequence cut at the end is dropped
        switch (t) {
            case 1: {
                const std::uint8_t c1 = src[si + 1];
                if (!checkTrailing(c1)) return 0;
                // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
                destination[di++] = static_cast<char16_t>(((b & 0x1F) << 6) | (c1 & 0x3F));
                si += 2;
                break;
            }
            case 2: {
                const std::uint8_t c1 = src[si + 1];
                const std::uint8_t c2 = src[si + 2];
                // E0 followed by a byte below A0 would encode a value under U+0800, which has a
                // shorter form.
                if (b == 0xE0 && c1 < 0xA0) return 0;  // overlong
                if (b == 0xED && c1 > 0x9F) return 0;  // an encoded surrogate
                if (!checkTrailing(c1) || !checkTrailing(c2)) return 0;
                // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
                destination[di++] = static_cast<char16_t>(((b & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F));
                si += 3;
                break;
            }
            case 3: {
                const std::uint8_t c1 = src[si + 1];
                const std::uint8_t c2 = src[si + 2];
                const std::uint8_t c3 = src[si + 3];
                // A second byte below 90 would give a value under U+10000, which fits in three
                // bytes.
                if (b == 0xF0 && c1 < 0x90) return 0;  // overlong
                if (b == 0xF4 && c1 > 0x8F) return 0;  // past U+10FFFF
                if (!checkTrailing(c1) || !checkTrailing(c2) || !checkTrailing(c3)) return 0;
                const std::uint32_t v = (static_cast<std::uint32_t>(b & 0x07) << 18) |
                                        (static_cast<std::uint32_t>(c1 & 0x3F) << 12) |
                                        (static_cast<std::uint32_t>(c2 & 0x3F) << 6) | (c3 & 0x3F);
                if (v > 0x10FFFF) return di <= 32 ? 0 : di;  // lead bytes F5 to F7
                // A surrogate pair is written whole or not at all, so with one unit of room left
                // the decoding ends here.
                if (destinationLength - di < 2) return di;
                // F0 9F 98 80 is v = 0x1F600, so w = 0xF600; its top ten bits, 0x3D, give D83D and
                // its low ten, 0x200, give DE00.
                const std::uint32_t w = v - 0x10000;
                destination[di++] = static_cast<char16_t>(0xD800 + (w >> 10));
                destination[di++] = static_cast<char16_t>(0xDC00 + (w & 0x3FF));
                si += 4;
                break;
            }
            default:
                // Reached for table entries 0, 4 and 5: a byte that cannot lead, or a lead of the
                // five- and six-byte forms, which UTF-8 does not allow.
                return 0;
        }
    }
    return di;
}

int UTF8::Convert(std::uint8_t* destination, int destinationLength, const char16_t* source, int sourceLength) {
    if (!destination || !source) return 0;
    int si = 0;
    int di = 0;
    while (si < sourceLength && di < destinationLength) {
        const std::uint32_t c = source[si];
        if (c < 0x80) {
            // As in Decode, an ASCII run is one to one, so one limit guards both buffers.
            int room = destinationLength - di;
            if (sourceLength - si < room) room = sourceLength - si;
            int k = 0;
            while (k < room && source[si + k] < 0x80) {
                destination[di + k] = static_cast<std::uint8_t>(source[si + k]);
                ++k;
            }
            si += k;
            di += k;
            if (si == sourceLength || di == destinationLength) return di;
            continue;
        }
        const int room = destinationLength - di;
        if (c < 0x800) {
            // Room is checked before the first byte of a character is written, so the output never
            // ends in the middle of one.
            if (room < 2) break;
            // 0xE9 splits into 3 and 0x29 and becomes C3 A9.
            destination[di++] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
            destination[di++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
            ++si;
        } else if (c < 0xD800 || c > 0xDBFF) {
            if (room < 3) break;
            // 0x20AC splits into 2, 2 and 0x2C and becomes E2 82 AC.
            destination[di++] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
            destination[di++] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
            destination[di++] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
            ++si;
        } else {
            if (si + 1 == sourceLength) break;  // a high surrogate as the last unit is dropped
            const std::int32_t d = source[si + 1];
            // Signed, because the second unit is not checked to be a low surrogate and d - 0xDC00
            // may be negative. D83D DE00 gives 0xF400 + 0x200 + 0x10000 = 0x1F600, while D800 0041
            // gives 0x2441. The smallest possible result is 0x2400, so the branch below 0x10000
            // always needs exactly three bytes.
            const std::int32_t v = (static_cast<std::int32_t>(c) - 0xD800) * 0x400 + (d - 0xDC00) + 0x10000;
            if (v > 0x10FFFF) {
                // Happens for DBFF followed by a unit from E000 up: DBFF E000 gives 0x110000. The
                // loop condition already guarantees the one byte of room.
                destination[di++] = 0x20;
            } else if (v < 0x10000) {
                if (room < 3) break;
                destination[di++] = static_cast<std::uint8_t>(0xE0 | (v >> 12));
                destination[di++] = static_cast<std::uint8_t>(0x80 | ((v >> 6) & 0x3F));
                destination[di++] = static_cast<std::uint8_t>(0x80 | (v & 0x3F));
            } else {
                if (room < 4) break;
                destination[di++] = static_cast<std::uint8_t>(0xF0 | (v >> 18));
                destination[di++] = static_cast<std::uint8_t>(0x80 | ((v >> 12) & 0x3F));
                destination[di++] = static_cast<std::uint8_t>(0x80 | ((v >> 6) & 0x3F));
                destination[di++] = static_cast<std::uint8_t>(0x80 | (v & 0x3F));
            }
            // Both units are used up in all three cases, the space included.
            si += 2;
        }
    }
    return di;
}

std::string UTF8::UnitsToString(const char16_t* units, int count) {
    if (!units || count <= 0) return {};
    // Three bytes per unit always suffice: a surrogate pair takes four bytes for two units.
    std::string text(static_cast<std::size_t>(count) * 3, '\0');
    const int written =
        Convert(reinterpret_cast<std::uint8_t*>(text.data()), static_cast<int>(text.size()), units, count);
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string UTF8::Utf8ToString(std::span<const std::uint8_t> bytes) {
    // Decode counts in int, so a longer input is refused here instead of having its size cut by
    // the cast below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return {};
    const int count = static_cast<int>(bytes.size());
    // One unit per byte is enough: the longest sequence, four bytes, yields two units.
    std::u16string scratch(bytes.size(), u'\0');
    const int units = Decode(scratch.data(), count, bytes.data(), count);
    return UnitsToString(scratch.data(), units);
}

std::string UTF8::Utf8ToString(std::string_view bytes) {
    return Utf8ToString(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string UTF8::GetString(const std::uint8_t* address, int count) {
    if (count < 1 || !address) return {};
    // Owned by the scope, so the block is released after the result is built, and also when
    // building the string throws.
    NativeBlock buffer{NativeMemory::Alloc(static_cast<std::int64_t>(count) * 2, NativeMemoryType::None)};
    if (!buffer.address) return {};
    auto* units = static_cast<char16_t*>(buffer.address);
    return UnitsToString(units, Decode(units, count, address, count));
}

std::string UTF8::GetString(const std::uint8_t* address) { return GetString(address, BytesCount(address)); }

int UTF8::BytesCount(const std::uint8_t* address) {
    if (!address) return 0;
    return static_cast<int>(std::strlen(reinterpret_cast<const char*>(address)));
}

char16_t* UTF8::GetNativeChars(const std::uint8_t* address, int count, int& units) {
    units = 0;
    if (count < 0 || (!address && count > 0)) return nullptr;
    // Two bytes per possible unit plus two for the terminator: a count of 3 takes 8 bytes.
    auto* block = static_cast<char16_t*>(
        NativeMemory::Alloc(static_cast<std::int64_t>(count) * 2 + 2, NativeMemoryType::None));
    if (!block) return nullptr;
    const int written = Decode(block, count, address, count);
    // Malformed input leaves written at 0, so the caller still receives a block, holding an empty
    // text, and has to free it.
    block[written] = u'\0';
    units = written;
    return block;
}

std::shared_ptr<const std::vector<std::uint8_t>> UTF8::GetUtf8Cache(const std::u16string* text) {
    // Made on the first call and reused by later short texts, so a pointer kept from an earlier
    // call sees its bytes overwritten.
    static const auto cache = std::make_shared<std::vector<std::uint8_t>>(kUtf8CacheSize);
    if (!text) return nullptr;
    // 682 units need 2046 bytes and use the shared buffer; 683 need 2049 and get their own array
    // of 2050. Either way at least one byte stays free for the terminating zero.
    const std::size_t room = text->size() * 3;
    std::shared_ptr<std::vector<std::uint8_t>> bytes =
        room < static_cast<std::size_t>(kUtf8CacheSize) ? cache : std::make_shared<std::vector<std::uint8_t>>(room + 1);
    const int capacity = room > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(room);
    const int length = text->size() > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(text->size());
    const int written = Convert(bytes->data(), capacity, text->data(), length);
    (*bytes)[static_cast<std::size_t>(written)] = 0;
    return bytes;
}

void UTF8::SaveText(const std::filesystem::path& path, std::string_view text) {
    if (!engine::Files::WriteAllAtomic(path, text))
        throw std::runtime_error("SaveText: cannot write " + path.string());
}

void UTF8::SaveText(const std::filesystem::path& path, std::u16string_view text) {
    // Keeps the buffer size, four times the length, within the int that Convert takes.
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 4))
        throw std::length_error("SaveText: text too long for " + path.string());
    const int length = static_cast<int>(text.size());
    std::string bytes(text.size() * 4, '\0');
    const int written =
        Convert(reinterpret_cast<std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), text.data(), length);
    bytes.resize(static_cast<std::size_t>(written));
    SaveText(path, std::string_view(bytes));
}

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
}  // namespace

bool UTF8::NextSequence(const std::uint8_t* bytes, std::size_t n, std::size_t i, std::size_t& length) {
    const std::uint8_t c = bytes[i];
    // Holds for ASCII and for a byte that cannot start a sequence; longer results replace it
    // below.
    length = 1;
    if (c < 0x80) return true;
    int need = 0;
    std::uint8_t lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        // Only the second byte's range depends on the lead. These limits shut out overlong forms
        // after E0 and F0, surrogates after ED and values past U+10FFFF after F4.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return false;
    }
    std::size_t j = i + 1;
    for (int k = 0; k < need; ++k, ++j) {
        const std::uint8_t lower = k == 0 ? lo : 0x80;
        const std::uint8_t upper = k == 0 ? hi : 0xBF;
        if (j >= n || bytes[j] < lower || bytes[j] > upper) {
            // The offending byte is not counted, so the caller looks at it again as a possible
            // start. For E2 82 41 the length is 2, and the 41 survives as A.
            length = j - i;
            return false;
        }
    }
    length = j - i;
    return true;
}

std::string UTF8::ToValidUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Only a starting size: a single bad byte grows to the three bytes of the replacement
    // character.
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t length = 1;
        if (NextSequence(bytes.data(), n, i, length))
            out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
        else
            out.append(kReplacement);
        // NextSequence reports at least 1 even for bad input, so the loop always moves on.
        i += length;
    }
    return out;
}

std::string UTF8::ToValidUtf8(std::string_view bytes) {
    return ToValidUtf8(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace Plumo
