// Raw blocks outside the ordinary object allocations, for large texts, tables and lists.
//
// Every block carries an 8-byte header in front of the caller's bytes: the total size of
// the block (requested size + 8, header included) as a 32-bit signed value at offset 0 and
// the block's kind at offset 4. Process-wide counters record the live bytes and blocks,
// in total and per kind; both count the header bytes. They are statistics only.
//
// Safe on any thread: each counter is changed with one atomic operation, without a lock,
// so every counter is consistent on its own but the total and the per-kind records are
// not updated together.
#pragma once

#include <cstdint>

namespace Plumo {

// The kind of a native block.
enum class NativeMemoryType : std::uint8_t {
    None = 0,         // scratch and decode buffers
    ChunkHeap = 1,    // the chunks of a TinyNativeHeap
    RawList = 2,      // the arrays of the native growable lists
    RawArray = 3,     // declared, unused
    Stream = 4,       // declared, unused
    AssetBundle = 5,  // character data decoded from asset texts
    StringMerge = 6,  // the text-joining pages of the script bridge
    Count = 7,        // number of kinds; not a kind
};

class NativeMemory {
public:
    // A reading of one counter pair: live bytes (headers included) and live blocks.
    struct Info {
        std::int32_t size = 0;
        std::int32_t count = 0;
        bool operator==(const Info&) const = default;
    };

    static constexpr int kHeaderSize = 8;
    // Number of per-kind records: one for each kind 0 to 6.
    static constexpr int cInfo = static_cast<int>(NativeMemoryType::Count);
    // The largest size Alloc accepts: size + header must fit the 32-bit size field.
    static constexpr std::int64_t kMaxSize = INT32_MAX - kHeaderSize;

    // Takes size + 8 bytes from the process heap, writes the header and counts the block
    // in the total and, for kinds 0 to 6, in its kind's record. Returns the address of the
    // caller's bytes (8-byte aligned, not cleared). A size below 0 or above kMaxSize is
    // logged as an error and gives null with no counter changed. When the process heap
    // has no room, std::bad_alloc is thrown and no counter changes.
    static void* Alloc(std::int64_t size, NativeMemoryType kind);
    // Alloc, then the caller's bytes set to 0.
    static void* AllocZero(std::int64_t size, NativeMemoryType kind);
    // Sets count bytes from address to 0; nothing for a count of 0 or less.
    static void FillZero(void* address, std::int64_t count);
    // Returns a block from Alloc to the process heap and takes it off the counters. Each
    // block is freed exactly once; null is ignored.
    static void Free(void* address);
    static void Free(std::intptr_t address) { Free(reinterpret_cast<void*>(address)); }

    // Every live block, whatever its kind.
    static Info GetTotalInfo();
    // The record of one kind; zeros for a value outside 0 to 6.
    static Info GetInfo(NativeMemoryType kind);

private:
    static void Count(std::int32_t bytes, std::int32_t blocks, std::int32_t kind);
};

}  // namespace Plumo
