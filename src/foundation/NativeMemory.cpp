/*
 * Wraps malloc and free with live-memory counters, in total and per kind. Alloc puts a small
 * header holding size and kind before the address it returns, and Free steps back to that header
 * to undo exactly what was counted. Free therefore accepts only null or an address that came from
 * Alloc or AllocZero.
 */
#include "foundation/NativeMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/log/FWDebugUtil.h"

namespace Plumo {

namespace {

struct Header {
    std::int32_t size;
    std::int32_t kind;
};
// Alloc and HeaderOf both step by kHeaderSize, so it must match the struct exactly.
static_assert(sizeof(Header) == NativeMemory::kHeaderSize);

// The counters: allocTotalInfo for every live block, allocInfo per kind 0 to 6.
struct Counter {
    std::atomic<std::int32_t> size{0};
    std::atomic<std::int32_t> count{0};
};
Counter allocTotalInfo;
Counter allocInfo[NativeMemory::cInfo];

Header* HeaderOf(void* address) {
    return reinterpret_cast<Header*>(static_cast<unsigned char*>(address) - NativeMemory::kHeaderSize);
}

}  // namespace

void NativeMemory::Count(std::int32_t bytes, std::int32_t blocks, std::int32_t kind) {
    // Relaxed order keeps each counter exact but does not tie them together: a concurrent reader
    // may see the new size with the old count.
    allocTotalInfo.size.fetch_add(bytes, std::memory_order_relaxed);
    allocTotalInfo.count.fetch_add(blocks, std::memory_order_relaxed);
    // A kind outside the range counts in the total only, so the kinds can add up to less.
    if (kind >= 0 && kind < cInfo) {
        allocInfo[kind].size.fetch_add(bytes, std::memory_order_relaxed);
        allocInfo[kind].count.fetch_add(blocks, std::memory_order_relaxed);
    }
}

void* NativeMemory::Alloc(std::int64_t size, NativeMemoryType kind) {
    if (size < 0 || size > kMaxSize) {
        FWDebugUtil::LogError("[NativeMemory] Alloc refused size {0} of kind {1}", size,
                              static_cast<int>(kind));
        return nullptr;
    }
    // The counted size includes the header: a request for 100 bytes adds 108, and a request for 0
    // still yields an address and adds 8.
    const auto total = static_cast<std::int32_t>(size + kHeaderSize);
    void* block = std::malloc(static_cast<std::size_t>(total));
    if (!block) throw std::bad_alloc();
    auto* header = static_cast<Header*>(block);
    header->size = total;
    header->kind = static_cast<std::int32_t>(kind);
    Count(total, 1, header->kind);
    return static_cast<unsigned char*>(block) + kHeaderSize;
}

void* NativeMemory::AllocZero(std::int64_t size, NativeMemoryType kind) {
    void* address = Alloc(size, kind);
    // A refused size gives null, which is passed on; running out of memory throws from Alloc
    // instead.
    if (address) FillZero(address, size);
    return address;
}

void NativeMemory::FillZero(void* address, std::int64_t count) {
    if (address && count > 0) std::memset(address, 0, static_cast<std::size_t>(count));
}

void NativeMemory::Free(void* address) {
    if (!address) return;
    Header* header = HeaderOf(address);
    // Both fields are copied out first because the header lies inside the block being freed.
    const std::int32_t size = header->size;
    const std::int32_t kind = header->kind;
    std::free(header);
    Count(-size, -1, kind);
}

NativeMemory::Info NativeMemory::GetTotalInfo() {
    return {allocTotalInfo.size.load(std::memory_order_relaxed),
            allocTotalInfo.count.load(std::memory_order_relaxed)};
}

NativeMemory::Info NativeMemory::GetInfo(NativeMemoryType kind) {
    const int k = static_cast<int>(kind);
    if (k < 0 || k >= cInfo) return {};
    return {allocInfo[k].size.load(std::memory_order_relaxed), allocInfo[k].count.load(std::memory_order_relaxed)};
}

}  // namespace Plumo
