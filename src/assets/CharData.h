// A native UTF-16 decoding of the bytes of a RawData, for table parsers that work on native
// characters without making a program text of the whole content.
//
// The CharData owns its buffer (native memory of kind AssetBundle, ended by a 0 character):
// Dispose frees it once and the destructor disposes; it moves but never copies.
#pragma once

#include <cstdint>

#include "assets/AssetBundleManager.h"

namespace Plumo {

class RawData;

class AssetBundleManager::CharData {
public:
    CharData() = default;
    ~CharData();
    CharData(CharData&& other) noexcept;
    CharData& operator=(CharData&& other) noexcept;
    CharData(const CharData&) = delete;
    CharData& operator=(const CharData&) = delete;

    // mSize is 0 or more.
    bool IsValid() const { return mSize >= 0; }
    std::int32_t charCount() const { return mSize; }
    const char16_t* data() const { return mData; }

    // A count of 0 or less is taken as the size, and the result is true only for 0.
    // Otherwise the bytes of data (when present, else of raw) are decoded, and true. A
    // positive count with no bytes to decode leaves the CharData invalid and gives false.
    bool Load(RawData& raw);
    // Decodes at most count characters of UTF-8 from p into a new buffer of 2 x count + 2
    // bytes; mSize gets the decoded count (0 for malformed input), and a 0 character
    // follows the last one. A buffer held before is freed first.
    void LoadData(const std::uint8_t* p, std::int32_t count);
    // Frees the buffer when present.
    void Dispose();

private:
    char16_t* mData = nullptr;
    std::int32_t mSize = -1;
};

}  // namespace Plumo
