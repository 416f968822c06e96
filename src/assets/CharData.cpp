/*
 * Turns the UTF-8 bytes of a RawData into a 0-ended native UTF-16 buffer. Load picks the byte
 * source and its length and hands them to LoadData, which frees the old buffer, allocates and
 * decodes. Dispose clears only the pointer, so both methods set mSize after it; a negative size
 * means invalid.
 */
#include "assets/CharData.h"

#include <algorithm>
#include <utility>

#include "assets/RawData.h"
#include "foundation/NativeMemory.h"
#include "foundation/UTF8.h"

namespace Plumo {

AssetBundleManager::CharData::~CharData() { Dispose(); }

AssetBundleManager::CharData::CharData(CharData&& other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, -1)) {}

AssetBundleManager::CharData& AssetBundleManager::CharData::operator=(CharData&& other) noexcept {
    if (this != &other) {
        Dispose();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, -1);
    }
    return *this;
}

bool AssetBundleManager::CharData::Load(RawData& raw) {
    const std::int32_t count = raw.byteCount();
    if (count <= 0) {
        Dispose();
        // An empty source is valid with size 0 but has no buffer, so data() is null.
        mSize = count;
        return count == 0;
    }
    const std::uint8_t* p = nullptr;
    std::int32_t n = count;
    if (raw.data()) {
        p = raw.data()->data();
        // Never read past the array, whatever the count says.
        n = static_cast<std::int32_t>(std::min<std::size_t>(raw.data()->size(), static_cast<std::size_t>(count)));
    } else {
        p = raw.raw();
    }
    if (!p) {
        Dispose();
        mSize = -1;
        return false;
    }
    LoadData(p, n);
    return true;
}

void AssetBundleManager::CharData::LoadData(const std::uint8_t* p, std::int32_t count) {
    Dispose();
    if (count < 0 || (!p && count > 0)) {
        mSize = -1;
        return;
    }
    // UTF-8 gives at most one UTF-16 unit per byte, so 10 bytes need 10 units and the ending 0, or
    // 22 bytes. Widening first keeps the product from overflowing 32 bits.
    mData = static_cast<char16_t*>(
        NativeMemory::Alloc(static_cast<std::int64_t>(count) * 2 + 2, NativeMemoryType::AssetBundle));
    if (!mData) {
        mSize = -1;
        return;
    }
    const int written = count > 0 ? UTF8::Decode(mData, count, p, count) : 0;
    mData[written] = u'\0';
    mSize = written;
}

void AssetBundleManager::CharData::Dispose() {
    if (char16_t* data = std::exchange(mData, nullptr)) NativeMemory::Free(data);
}

}  // namespace Plumo
