/*
 * Checks NativeMemory, which puts an 8-byte header before each block and counts bytes and blocks
 * in total and by kind, and TinyNativeHeap, which cuts small pieces from larger chunks. The heap
 * takes its chunks from NativeMemory under the kind ChunkHeap, so that record shows how many it
 * holds. The counters are shared by the whole process, so tests take a snapshot first and compare
 * differences. Refused requests give null, log an error and leave the counters alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/NativeMemory.h"
#include "foundation/TinyNativeHeap.h"

using Plumo::NativeMemory;
using Plumo::NativeMemoryType;
using Plumo::TinyNativeHeap;
using Info = NativeMemory::Info;

namespace {

// Collects the facade's messages through the link sink while the test runs.
class ErrorLog {
public:
    ErrorLog() {
        // exchange turns logging off and returns the earlier setting in one step, so the
        // destructor can restore it.
        mWasEnabled = FWDebugUtil::EnableLog.exchange(false);
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args) {
            if (level == LOG_TYPE::Error) errors.emplace_back(msg);
        });
    }
    // Runs even when a failed ASSERT leaves the test early. The sink holds a pointer to this
    // object and has to go with it.
    ~ErrorLog() {
        FWDebugUtil::SetLinkSink({});
        FWDebugUtil::EnableLog = mWasEnabled;
    }
    std::vector<std::string> errors;

private:
    bool mWasEnabled;
};

Info Minus(Info a, Info b) { return {a.size - b.size, a.count - b.count}; }

// Reads one 32-bit field of the header that lies 8 bytes before the block: offset 0 is the size
// including the header, offset 4 the kind. Copying with memcpy avoids reading raw bytes through an
// int pointer.
std::int32_t HeaderField(void* address, int offset) {
    std::int32_t value;
    std::memcpy(&value, static_cast<unsigned char*>(address) - 8 + offset, sizeof value);
    return value;
}

}  // namespace

TEST(NativeMemoryTest, BlocksCarryTheirHeaderAndAreCountedPerKind) {
    struct Case {
        NativeMemoryType kind;
        bool hasRecord;
    };
    // The last two kinds have no record of their own; their blocks must show up in the total only.
    const Case cases[] = {{NativeMemoryType::None, true},
                          {NativeMemoryType::RawList, true},
                          {NativeMemoryType::StringMerge, true},
                          {static_cast<NativeMemoryType>(9), false},
                          {static_cast<NativeMemoryType>(255), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const Info total0 = NativeMemory::GetTotalInfo();
        // All records are captured, so a block counted under the wrong kind is noticed as well.
        Info kinds0[NativeMemory::cInfo];
        for (int k = 0; k < NativeMemory::cInfo; ++k) kinds0[k] = NativeMemory::GetInfo(static_cast<NativeMemoryType>(k));

        void* block = NativeMemory::Alloc(10, c.kind);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 8, 0u);
        // 10 bytes asked for plus the 8 of the header; the size is not rounded up.
        EXPECT_EQ(HeaderField(block, 0), 18);
        EXPECT_EQ(HeaderField(block, 4), static_cast<int>(c.kind));
        EXPECT_EQ(Minus(NativeMemory::GetTotalInfo(), total0), (Info{18, 1}));
        for (int k = 0; k < NativeMemory::cInfo; ++k) {
            const bool own = c.hasRecord && k == static_cast<int>(c.kind);
            const Info expected = own ? Info{18, 1} : Info{0, 0};
            EXPECT_EQ(Minus(NativeMemory::GetInfo(static_cast<NativeMemoryType>(k)), kinds0[k]), expected)
                << "kind record " << k;
        }

        // Free also takes the address as an integer, and the result must be the same as for a
        // pointer.
        NativeMemory::Free(reinterpret_cast<std::intptr_t>(block));
        EXPECT_EQ(NativeMemory::GetTotalInfo(), total0);
        for (int k = 0; k < NativeMemory::cInfo; ++k)
            EXPECT_EQ(NativeMemory::GetInfo(static_cast<NativeMemoryType>(k)), kinds0[k]);
    }
    // Count is not a kind with a record, so asking for it reads zeros.
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::Count), (Info{0, 0}));
}

TEST(NativeMemoryTest, AllocZeroClearsAndZeroSizeBlocksAreReal) {
    const Info total0 = NativeMemory::GetTotalInfo();
    auto* bytes = static_cast<unsigned char*>(NativeMemory::AllocZero(100, NativeMemoryType::None));
    ASSERT_NE(bytes, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(bytes[i], 0) << i;
    // A non-zero pattern makes it visible which bytes FillZero touches: 20 bytes from 10 are 10 to
    // 29, with 9 and 30 as untouched neighbours.
    std::memset(bytes, 0x5A, 100);
    NativeMemory::FillZero(bytes + 10, 20);
    EXPECT_EQ(bytes[9], 0x5A);
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[29], 0);
    EXPECT_EQ(bytes[30], 0x5A);
    NativeMemory::FillZero(bytes, -1);  // nothing
    EXPECT_EQ(bytes[0], 0x5A);

    void* empty = NativeMemory::Alloc(0, NativeMemoryType::None);
    ASSERT_NE(empty, nullptr);
    // A block of size 0 still has its header, so its stored size is 8 and it counts as one block.
    EXPECT_EQ(HeaderField(empty, 0), 8);
    EXPECT_EQ(Minus(NativeMemory::GetTotalInfo(), total0), (Info{108 + 8, 2}));
    NativeMemory::Free(empty);
    NativeMemory::Free(bytes);
    NativeMemory::Free(nullptr);  // ignored
    EXPECT_EQ(NativeMemory::GetTotalInfo(), total0);
}

TEST(NativeMemoryTest, SizesThatOverflowTheHeaderAreRefused) {
    // The stored size is a signed 32-bit number that includes the header, so kMaxSize + 1 is the
    // first size refused. The 1 << 40 case catches narrowing, as its low 32 bits are all zero and
    // would look like a valid size of 0.
    const std::int64_t sizes[] = {-1, INT32_MIN, NativeMemory::kMaxSize + 1, INT32_MAX, std::int64_t{1} << 40,
                                  INT64_MIN};
    for (std::int64_t size : sizes) {
        SCOPED_TRACE(size);
        // A new log for each size, so the two errors expected are one from Alloc and one from
        // AllocZero.
        ErrorLog log;
        const Info total0 = NativeMemory::GetTotalInfo();
        const Info none0 = NativeMemory::GetInfo(NativeMemoryType::None);
        EXPECT_EQ(NativeMemory::Alloc(size, NativeMemoryType::None), nullptr);
        EXPECT_EQ(NativeMemory::AllocZero(size, NativeMemoryType::None), nullptr);
        EXPECT_EQ(log.errors.size(), 2u);
        EXPECT_EQ(NativeMemory::GetTotalInfo(), total0);
        EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None), none0);
    }
}

TEST(NativeMemoryTest, CountersStayExactUnderConcurrentUse) {
    const Info total0 = NativeMemory::GetTotalInfo();
    const Info stream0 = NativeMemory::GetInfo(NativeMemoryType::Stream);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t] {
            std::vector<void*> live;
            for (int i = 0; i < 5000; ++i) {
                live.push_back(NativeMemory::Alloc(i % 64 + t, NativeMemoryType::Stream));
                // At most 16 blocks stay live per thread, with the oldest freed first, so
                // allocations and frees of the threads overlap.
                if (live.size() > 16) {
                    NativeMemory::Free(live.front());
                    live.erase(live.begin());
                }
            }
            for (void* p : live) NativeMemory::Free(p);
        });
    }
    // Blocks made on one thread may be freed on another.
    void* crossing = NativeMemory::Alloc(32, NativeMemoryType::Stream);
    std::thread([crossing] { NativeMemory::Free(crossing); }).join();
    // The counters are compared only after joining, since a running thread may still hold blocks.
    for (auto& th : threads) th.join();
    EXPECT_EQ(NativeMemory::GetTotalInfo(), total0);
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::Stream), stream0);
}

namespace {

constexpr int kChunk = TinyNativeHeap::kChunkHeaderSize;  // 16 on a 64-bit build

// Counts the heap's chunks, as each one is a NativeMemory block of this kind.
Info Chunks() { return NativeMemory::GetInfo(NativeMemoryType::ChunkHeap); }

std::ptrdiff_t Offset(void* p, void* base) { return static_cast<unsigned char*>(p) - static_cast<unsigned char*>(base); }

}  // namespace

TEST(TinyNativeHeapTest, SmallPiecesAreCutFromOneChunkInStepsOf8) {
    const Info chunks0 = Chunks();
    TinyNativeHeap heap;
    EXPECT_EQ(heap.chunkSize(), 16000);
    EXPECT_EQ(heap.memorySize(), 0);

    void* first = heap.Allocate(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 8, 0u);
    // NativeMemory adds its own 8-byte header to the chunk: 16000 + 16 + 8 = 16024 on a 64-bit
    // build. memorySize leaves those 8 out and gives 16016.
    EXPECT_EQ(Minus(Chunks(), chunks0), (Info{16000 + kChunk + 8, 1}));
    EXPECT_EQ(heap.memorySize(), 16000 + kChunk);

    EXPECT_EQ(Offset(heap.Allocate(1), first), 8);
    // The 13 bytes take 16, which is why the next piece starts at 32.
    EXPECT_EQ(Offset(heap.Allocate(13), first), 16);
    EXPECT_EQ(Offset(heap.Allocate(8), first), 32);
    EXPECT_EQ(Offset(heap.Allocate(0), first), 40);  // a piece of 0 does not advance
    EXPECT_EQ(Offset(heap.Allocate(16), first), 40);
    // A request that fits is served from the current area, whatever its size.
    EXPECT_EQ(Offset(heap.Allocate(9000), first), 56);
    EXPECT_EQ(Chunks().count - chunks0.count, 1);
    // The pieces are usable memory: write the whole area that is left.
    std::memset(heap.Allocate(16000 - 56 - 9000), 0x77, 16000 - 56 - 9000);
    // After 56 + 9000 bytes, 6944 are left, and taking exactly those must not start another chunk.
    EXPECT_EQ(Chunks().count - chunks0.count, 1);
}

TEST(TinyNativeHeapTest, LargeRequestsGetAChunkOfTheirOwn) {
    const Info chunks0 = Chunks();
    TinyNativeHeap heap;
    void* area = heap.Allocate(8000);  // half a chunk exactly: a normal chunk
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(Chunks().count - chunks0.count, 1);

    void* own = heap.Allocate(8001);  // 8008 > room 8000 and > half the chunk size
    ASSERT_NE(own, nullptr);
    // The request of 8001 is rounded to 8008, and its chunk carries the same two headers as a
    // normal one.
    EXPECT_EQ(Minus(Chunks(), chunks0), (Info{(16000 + kChunk + 8) + (8008 + kChunk + 8), 2}));
    EXPECT_EQ(heap.memorySize(), 16000 + kChunk + 8008 + kChunk);
    std::memset(own, 0x11, 8008);
    // The current area is unchanged: small pieces go on after the first 8000 bytes.
    EXPECT_EQ(Offset(heap.Allocate(8), area), 8000);

    // 8000 does not fit the 7992 left and is not above half: a new normal chunk.
    void* next = heap.Allocate(8000);
    EXPECT_EQ(Chunks().count - chunks0.count, 3);
    // The new chunk is now the current area, so the next piece follows its first 8000 bytes.
    EXPECT_EQ(Offset(heap.Allocate(8), next), 8000);
    EXPECT_EQ(heap.memorySize(), 2 * (16000 + kChunk) + 8008 + kChunk);

    // AllocateChunk gives an exact buffer and leaves the area alone.
    void* exact = heap.AllocateChunk(123);
    ASSERT_NE(exact, nullptr);
    // AllocateChunk counts the 123 bytes as asked, without rounding to 8.
    EXPECT_EQ(heap.memorySize(), 2 * (16000 + kChunk) + 8008 + kChunk + 123 + kChunk);
    EXPECT_EQ(Offset(heap.Allocate(8), next), 8008);
}

TEST(TinyNativeHeapTest, ZeroOnANewHeapGivesNullAndNoChunk) {
    const Info chunks0 = Chunks();
    TinyNativeHeap heap;
    // With no chunk there is no position to return. Once an area exists, a request of 0 gives the
    // current position instead.
    EXPECT_EQ(heap.Allocate(0), nullptr);
    EXPECT_EQ(Chunks(), chunks0);
    EXPECT_EQ(heap.memorySize(), 0);
}

TEST(TinyNativeHeapTest, ClearFreesEveryChunkAndTheHeapIsReusable) {
    const Info chunks0 = Chunks();
    {
        TinyNativeHeap heap;
        heap.Allocate(9000);  // no area yet and above half a chunk: its own chunk
        heap.Allocate(10);    // a normal chunk
        heap.AllocateChunk(50);
        // One chunk each for the large request, the small piece and the exact buffer.
        EXPECT_EQ(Chunks().count - chunks0.count, 3);

        heap.Clear();
        EXPECT_EQ(Chunks(), chunks0);
        EXPECT_EQ(heap.memorySize(), 0);
        heap.Clear();  // nothing left to do
        EXPECT_EQ(Chunks(), chunks0);

        void* again = heap.Allocate(1);  // used again after Clear: a fresh chunk
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Offset(heap.Allocate(1), again), 8);
        // Dispose frees the chunks as Clear does, and the heap can allocate again afterwards.
        heap.Dispose();
        EXPECT_EQ(Chunks(), chunks0);

        heap.Allocate(64);
        // Moving hands over the chunk itself. The count stays at 1, so it is neither copied nor
        // left for both heaps to free.
        TinyNativeHeap moved(std::move(heap));
        EXPECT_EQ(heap.memorySize(), 0);
        EXPECT_EQ(moved.memorySize(), 16000 + kChunk);
        EXPECT_EQ(heap.Allocate(0), nullptr);  // the moved-from heap has no area
        EXPECT_EQ(Chunks().count - chunks0.count, 1);
    }
    // Destroying a heap frees what it still holds.
    EXPECT_EQ(Chunks(), chunks0);
}

TEST(TinyNativeHeapTest, ChunkSizeIsRaisedToTheMinimumAndToMultiplesOf8) {
    // Sizes below 4000 become 4000, and others round up, as 5001 does to 5008. INT_MAX has to
    // round down to 2147483640, because rounding up would not fit in an int.
    const int cases[][2] = {{100, 4000}, {5001, 5008}, {4000, 4000}, {16000, 16000},
                            {-5, 4000},  {4001, 4008}, {INT_MAX, INT_MAX & ~7}};
    for (const auto& c : cases) {
        TinyNativeHeap heap;
        heap.SetChunkSize(c[0]);
        EXPECT_EQ(heap.chunkSize(), c[1]) << c[0];
    }
    TinyNativeHeap heap;
    // Creates the first chunk before the size changes, so it keeps its 16000 bytes.
    heap.Allocate(8);
    heap.SetChunkSize(5001);  // applies to chunks made afterwards
    EXPECT_EQ(heap.memorySize(), 16000 + kChunk);
    heap.Allocate(15992);  // fills the first chunk
    void* next = heap.Allocate(8);
    // The new chunk has 5008 - 8 = 5000 bytes left, so the piece is cut from it and memorySize
    // shows two chunks only.
    heap.Allocate(2504);  // half of 5008 is 2504: still fits the new chunk
    EXPECT_EQ(heap.memorySize(), 16000 + kChunk + 5008 + kChunk);
    EXPECT_EQ(Offset(heap.Allocate(8), next), 8 + 2504);
}

TEST(TinyNativeHeapTest, NegativeOrOversizedRequestsAreRefused) {
    const Info chunks0 = Chunks();
    ErrorLog log;
    TinyNativeHeap heap;
    // A valid piece comes first, so the last check can show that the refusals did not move the
    // position.
    void* area = heap.Allocate(8);
    EXPECT_EQ(heap.Allocate(-1), nullptr);
    EXPECT_EQ(heap.Allocate(INT_MIN), nullptr);
    EXPECT_EQ(heap.AllocateChunk(-8), nullptr);
    // INT_MAX rounded up to a multiple of 8 is 2147483648, one more than an int can hold.
    EXPECT_EQ(heap.Allocate(INT_MAX), nullptr);       // rounds past 32 bits
    EXPECT_EQ(heap.AllocateChunk(INT_MAX - 8), nullptr);  // chunk + block headers do not fit
    // One error for each of the five refused calls.
    EXPECT_EQ(log.errors.size(), 5u);
    EXPECT_EQ(Chunks().count - chunks0.count, 1);
    EXPECT_EQ(heap.memorySize(), 16000 + kChunk);
    EXPECT_EQ(Offset(heap.Allocate(8), area), 8);  // the area is untouched
}
