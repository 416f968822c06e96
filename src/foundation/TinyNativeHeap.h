// An arena over native memory: small 8-byte-aligned pieces cut from chunks of 16000
// bytes by moving a pointer, a chunk of its own for a request above half the chunk size,
// and everything freed at once by Clear (or Dispose, or destroying the heap).
//
// Each chunk is one native block of kind ChunkHeap that begins with a chunk header; the
// chunks form a list from the newest. Pieces are never freed one by one. A heap belongs to
// one owner at a time and takes no lock.
#pragma once

#include <cstdint>

namespace Plumo {

class TinyNativeHeap {
public:
    // The header in front of a chunk's usable bytes.
    struct alignas(8) Chunk {
        Chunk* mNext;        // the next older chunk, or null
        std::int32_t mSize;  // usable bytes
    };
    static constexpr int kChunkHeaderSize = sizeof(Chunk);
    static constexpr int kDefaultChunkSize = 16000;
    static constexpr int kMinChunkSize = 4000;

    TinyNativeHeap() = default;
    ~TinyNativeHeap() { Clear(); }
    TinyNativeHeap(const TinyNativeHeap&) = delete;
    TinyNativeHeap& operator=(const TinyNativeHeap&) = delete;
    TinyNativeHeap(TinyNativeHeap&& other) noexcept;
    TinyNativeHeap& operator=(TinyNativeHeap&& other) noexcept;

    // At least size bytes, 8-byte aligned, valid until Clear. Served from the current area
    // when the size rounded up to 8 fits there (whatever its size); otherwise a request
    // above half the chunk size gets a chunk of exactly its rounded size and the current
    // area stays; otherwise a new normal chunk becomes the current area. A request of 0
    // with no current area gives null. A negative size, or one whose chunk would be too
    // large for native memory, is logged and gives null.
    void* Allocate(int size);
    // A new chunk with exactly size usable bytes, linked into the heap; the current area
    // is left as it was. Null (logged) for a negative or too large size.
    void* AllocateChunk(int size);

    int chunkSize() const { return mChunkSize; }
    // Raised to at least 4000, then to the next multiple of 8; applies to later chunks.
    void SetChunkSize(int value);
    // Bytes the chunks hold, chunk headers included (native block headers not).
    std::int64_t memorySize() const { return mMemorySize; }

    // Frees every chunk and returns to the empty state; nothing without a chunk.
    void Clear();
    void Dispose() { Clear(); }

private:
    Chunk* mChunk = nullptr;
    unsigned char* mPos = nullptr;
    unsigned char* mEnd = nullptr;
    int mChunkSize = kDefaultChunkSize;
    std::int64_t mMemorySize = 0;
};

}  // namespace Plumo
