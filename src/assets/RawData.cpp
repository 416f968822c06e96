/*
 * Serves one asset's content as a shared array or as a plain address, whichever form it arrived
 * in. bytes() copies a library buffer at most once and keeps the copy in mData, so that array
 * outlives Dispose, while an address taken from mRaw does not.
 */
#include "assets/RawData.h"

#include <algorithm>
#include <utility>

#include "assets/PkgFunctions.h"

namespace Plumo {

const RawData::ByteArray& RawData::BytesEmpty() {
    static const ByteArray empty = std::make_shared<const std::vector<std::uint8_t>>();
    return empty;
}

// The count reads mData, initialized first by declaration order, because the parameter has already
// been moved from. Lengths above INT32_MAX are clamped to it.
RawData::RawData(ByteArray bytes)
    : mData(std::move(bytes)),
      mByteCount(mData ? static_cast<std::int32_t>(std::min<std::size_t>(mData->size(), INT32_MAX)) : -1) {}

RawData::RawData(std::uint8_t* raw, std::int32_t count) : mRaw(raw), mByteCount(count) {}

RawData::~RawData() { Dispose(); }

RawData::RawData(RawData&& other) noexcept
    : mData(std::move(other.mData)),
      mRaw(std::exchange(other.mRaw, nullptr)),
      mByteCount(std::exchange(other.mByteCount, -1)),
      mHandle(std::move(other.mHandle)) {}

RawData& RawData::operator=(RawData&& other) noexcept {
    if (this != &other) {
        // The old buffer must go back before mRaw is overwritten, or its only owner would lose it.
        Dispose();
        mData = std::move(other.mData);
        mRaw = std::exchange(other.mRaw, nullptr);
        mByteCount = std::exchange(other.mByteCount, -1);
        mHandle = std::move(other.mHandle);
    }
    return *this;
}

RawData::ByteArray RawData::bytes() {
    if (mData) return mData;
    if (mByteCount == 0) return BytesEmpty();
    if (mByteCount < 0 || !mRaw) return nullptr;
    mData = std::make_shared<const std::vector<std::uint8_t>>(mRaw, mRaw + mByteCount);
    return mData;
}

const std::uint8_t* RawData::dataAddr() {
    if (mRaw) return mRaw;
    if (!mData || mByteCount <= 0 || mData->empty()) return nullptr;
    if (!mHandle) mHandle = mData;
    return mHandle->data();
}

void RawData::Dispose() {
    mHandle.reset();
    if (std::uint8_t* raw = std::exchange(mRaw, nullptr)) PkgTools::PkgFunctions::destroyBuffer(raw);
}

}  // namespace Plumo
