/*
 * Hands out pieces by moving mPos toward mEnd and takes a new native block when too little is left
 * between them. Blocks are linked at mChunk, and Clear frees by walking that list. The current
 * area need not lie in the newest chunk, because a large request links its own chunk without
 * moving mPos or mEnd.
 */
#include "foundation/TinyNativeHeap.h"

#include <climits>
#include <new>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/NativeMemory.h"

namespace Plumo {

static_assert(TinyNativeHeap::kChunkHeaderSize % 8 == 0, "usable bytes must stay 8-byte aligned");

TinyNativeHeap::TinyNativeHeap(TinyNativeHeap&& other) noexcept
    : mChunk(std::exchange(other.mChunk, nullptr)),
      mPos(std::exchange(other.mPos, nullptr)),
      mEnd(std::exchange(other.mEnd, nullptr)),
      mChunkSize(other.mChunkSize),
      mMemorySize(std::exchange(other.mMemorySize, 0)) {}

TinyNativeHeap& TinyNativeHeap::operator=(TinyNativeHeap&& other) noexcept {
    if (this != &other) {
        // The heap's own chunks must go first, since the next line overwrites the only pointer to
        // them.
        Clear();
        mChunk = std::exchange(other.mChunk, nullptr);
        mPos = std::exchange(other.mPos, nullptr);
        mEnd = std::exchange(other.mEnd, nullptr);
        mChunkSize = other.mChunkSize;
        mMemorySize = std::exchange(other.mMemorySize, 0);
    }
    return *this;
}

void* TinyNativeHeap::Allocate(int size) {
    if (size < 0) {
        FWDebugUtil::LogError("[TinyNativeHeap] Allocate refused size {0}", size);
        return nullptr;
    }
    // Done in 64 bits so that adding 7 cannot overflow: 13 becomes 16, and 2147483641 becomes
    // 2147483648, which the INT_MAX check below refuses.
    const std::int64_t n = (static_cast<std::int64_t>(size) + 7) & ~std::int64_t{7};
    if (n <= mEnd - mPos) {
        unsigned char* piece = mPos;
        mPos += n;
        return piece;
    }
    if (n > INT_MAX) {
        FWDebugUtil::LogError("[TinyNativeHeap] Allocate refused size {0}", size);
        return nullptr;
    }
    // With chunks of 16000, a request for 8001 rounds to 8008 and gets its own chunk, while 8000
    // starts a new area and gives up the old one's tail.
    if (n > mChunkSize / 2) return AllocateChunk(static_cast<int>(n));
    auto* start = static_cast<unsigned char*>(AllocateChunk(mChunkSize));
    if (!start) return nullptr;
    mEnd = start + mChunkSize;
    mPos = start + n;
    return start;
}

void* TinyNativeHeap::AllocateChunk(int size) {
    if (size < 0) {
        FWDebugUtil::LogError("[TinyNativeHeap] AllocateChunk refused size {0}", size);
        return nullptr;
    }
    void* block = NativeMemory::Alloc(static_cast<std::int64_t>(size) + kChunkHeaderSize, NativeMemoryType::ChunkHeap);
    if (!block) return nullptr;
    auto* chunk = new (block) Chunk{mChunk, size};
    mChunk = chunk;
    mMemorySize += static_cast<std::int64_t>(size) + kChunkHeaderSize;
    return reinterpret_cast<unsigned char*>(chunk) + kChunkHeaderSize;
}

void TinyNativeHeap::SetChunkSize(int value) {
    std::int64_t v = value < kMinChunkSize ? kMinChunkSize : value;
    v = (v + 7) & ~std::int64_t{7};
    if (v > INT_MAX) v = INT_MAX & ~7;
    mChunkSize = static_cast<int>(v);
}

void TinyNativeHeap::Clear() {
    if (!mChunk) return;
    Chunk* chunk = mChunk;
    mMemorySize = 0;
    mPos = nullptr;
    mEnd = nullptr;
    mChunk = nullptr;
    while (chunk) {
        // The link lies inside the block about to be freed, so it is read first.
        Chunk* next = chunk->mNext;
        NativeMemory::Free(chunk);
        chunk = next;
    }
}

}  // namespace Plumo
