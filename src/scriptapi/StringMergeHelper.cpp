/*
 * Collects text in 4000-byte pieces and joins them only when Build pushes the result. mPos and
 * mEnd bound the free room of the current piece, which is mCache first and the newest page after
 * that, while mSize counts the bytes of all pieces. A page is opened only when a further byte
 * needs room, so every piece before the last is full, and Build relies on this. Numbers are formed
 * in the scratch area behind the first piece and then appended like other text.
 */
#include "scriptapi/StringMergeHelper.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "foundation/NativeMemory.h"

namespace {

using Plumo::NativeMemory;
using Plumo::NativeMemoryType;

std::uint8_t* AllocBlock(std::int64_t size) {
    void* block = NativeMemory::Alloc(size, NativeMemoryType::StringMerge);
    if (!block) throw std::bad_alloc();
    return static_cast<std::uint8_t*>(block);
}

struct FreeBlock {
    void operator()(std::uint8_t* block) const { NativeMemory::Free(block); }
};

}  // namespace

StringMergeHelper::StringMergeHelper() {
    mCache = AllocBlock(kPageSize + kScratchSize);
    mPages.reserve(kPageCapacity);
    Reset();
}

StringMergeHelper::~StringMergeHelper() {
    Dispose();
    NativeMemory::Free(mCache);
}

// The page list is left alone, so extra pages must go through Dispose, which frees them and
// empties the list before calling this.
void StringMergeHelper::Reset() {
    mSize = 0;
    mPos = mCache;
    mEnd = mCache + kPageSize;
}

void StringMergeHelper::Reserve(std::int64_t n) const {
    // The built text takes one block of size + 4 bytes.
    if (n > NativeMemory::kMaxSize - 4 - mSize) throw std::length_error("string.merge result too long");
}

void StringMergeHelper::OpenPage() {
    mPages.push_back(nullptr);  // the list grows before the page exists, so a page is never lost
    mPages.back() = AllocBlock(kPageSize);
    mPos = mPages.back();
    mEnd = mPos + kPageSize;
}

void StringMergeHelper::Append(std::string_view bytes) {
    Reserve(static_cast<std::int64_t>(bytes.size()));
    const char* from = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (mPos == mEnd) OpenPage();
        const std::size_t room = static_cast<std::size_t>(mEnd - mPos);
        const std::size_t n = std::min(room, left);
        std::memcpy(mPos, from, n);
        mPos += n;
        from += n;
        left -= n;
        mSize += static_cast<std::int64_t>(n);
    }
}

void StringMergeHelper::AppendByte(std::uint8_t byte) {
    Reserve(1);
    if (mPos == mEnd) OpenPage();
    *mPos++ = byte;
    ++mSize;
}

void StringMergeHelper::AppendRepeat(std::uint8_t byte, std::int64_t count) {
    if (count <= 0) return;
    // The whole count is checked up front, so an oversized width fails before any page is filled.
    Reserve(count);
    while (count > 0) {
        if (mPos == mEnd) OpenPage();
        const std::int64_t n = std::min<std::int64_t>(mEnd - mPos, count);
        std::memset(mPos, byte, static_cast<std::size_t>(n));
        mPos += n;
        count -= n;
        mSize += n;
    }
}

void StringMergeHelper::AppendDigits(const std::uint8_t* digits, std::int64_t count, std::int64_t width) {
    // When there are already enough digits the difference is zero or negative and no padding is
    // written.
    AppendRepeat('0', width - count);
    Append(std::string_view(reinterpret_cast<const char*>(digits), static_cast<std::size_t>(count)));
}

// The sign is not counted in the width: -7 with width 3 gives "-007".
void StringMergeHelper::AppendDecimal(std::int32_t value, std::int64_t width) {
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) {
        AppendByte('-');
        // Unsigned negation also holds for the lowest value: -2147483648 gives the magnitude
        // 2147483648, which has no positive int32 form.
        magnitude = 0u - magnitude;
    }
    std::uint8_t* const last = mCache + kPageSize + kScratchSize;
    std::uint8_t* p = last;
    // The loop runs at least once, so zero gives "0". Ten digits at most fit easily in the 32
    // scratch bytes.
    do {
        *--p = static_cast<std::uint8_t>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0);
    AppendDigits(p, last - p, width);
}

// Each pass takes the lowest four bits, so 0xAB with width 4 and upper set gives "00AB"; eight
// digits are the most a value needs.
void StringMergeHelper::AppendHex(std::uint32_t value, std::int64_t width, bool upper) {
    const char* const digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::uint8_t* const last = mCache + kPageSize + kScratchSize;
    std::uint8_t* p = last;
    do {
        *--p = static_cast<std::uint8_t>(digits[value & 15u]);
        value >>= 4;
    } while (value != 0);
    AppendDigits(p, last - p, width);
}

void StringMergeHelper::Build(lua_State* L) const {
    // Without extra pages the text is already in one piece and needs no joining.
    if (mPages.empty()) {
        lua_pushlstring(L, reinterpret_cast<const char*>(mCache), static_cast<std::size_t>(mSize));
        return;
    }
    const std::unique_ptr<std::uint8_t, FreeBlock> block(AllocBlock(mSize + 4));
    std::uint8_t* to = block.get();
    std::memcpy(to, mCache, kPageSize);
    to += kPageSize;
    // For 9000 bytes, 4000 come from the first block, leaving 5000: 4000 from the first page and
    // 1000 from the second.
    std::int64_t left = mSize - kPageSize;
    for (const std::uint8_t* page : mPages) {
        const std::int64_t n = std::min<std::int64_t>(left, kPageSize);
        std::memcpy(to, page, static_cast<std::size_t>(n));
        to += n;
        left -= n;
    }
    lua_pushlstring(L, reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(mSize));
}

void StringMergeHelper::Dispose() {
    for (std::uint8_t* page : mPages) NativeMemory::Free(page);
    mPages.clear();
    Reset();
}
