// Raw bytes of one asset, carried either in a buffer of the package library or in a byte
// array, whichever the source delivered (exactly one of the two holds the content).
//
// A RawData owns the package-library buffer it carries: Dispose gives it back
// (destroyBuffer) and forgets it, so a second Dispose frees nothing; the destructor runs
// Dispose too. It moves but never copies, so one buffer has one owner and goes back once.
//
// A negative byteCount means there is no content (valid() is false). Made and read on one
// thread at a time; the buffer may be given back from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Plumo {

class RawData {
public:
    using ByteArray = std::shared_ptr<const std::vector<std::uint8_t>>;

    // The one shared empty array.
    static const ByteArray& BytesEmpty();

    // No content (a count of -1).
    RawData() = default;
    // Content in a byte array: byteCount is the array's length (-1 for none).
    explicit RawData(ByteArray bytes);
    // Content in a package-library buffer of `count` bytes, which the RawData now owns.
    // A negative count with a buffer still takes the buffer (and gives it back).
    RawData(std::uint8_t* raw, std::int32_t count);
    ~RawData();
    RawData(RawData&& other) noexcept;
    RawData& operator=(RawData&& other) noexcept;
    RawData(const RawData&) = delete;
    RawData& operator=(const RawData&) = delete;

    // The fields.
    const ByteArray& data() const { return mData; }
    std::uint8_t* raw() const { return mRaw; }
    std::int32_t byteCount() const { return mByteCount; }

    // data when present; otherwise BytesEmpty for a count of 0, none for a negative count,
    // and for a positive count a copy of the raw bytes, kept in data.
    ByteArray bytes();
    // raw when present; none when data is none or the count is 0 or less; otherwise the
    // first byte of data, which stays in place while this RawData holds it (pinned once).
    const std::uint8_t* dataAddr();
    const std::uint8_t* bytep() { return dataAddr(); }
    bool valid() const { return mByteCount >= 0; }
    // True while dataAddr has pinned the array (until Dispose).
    bool pinned() const { return mHandle != nullptr; }

    // Unpins the array; gives raw back to the package library and forgets it.
    void Dispose();

private:
    ByteArray mData;
    std::uint8_t* mRaw = nullptr;
    std::int32_t mByteCount = -1;
    ByteArray mHandle;  // the pin: keeps the array that dataAddr handed out in place
};

}  // namespace Plumo
