/*
 * Exercises the raw lists of colours and vectors, which keep their elements in one array of
 * counted native memory. The tests follow an array through growth, resizing, copying, moving and
 * freeing, and read the size, capacity and data pointer directly. Most of them take the allocation
 * counters at the start and compare against that snapshot later, so a leaked or doubly counted
 * array shows up as a difference.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "foundation/NativeMemory.h"
#include "foundation/RawListColor32.h"
#include "foundation/RawListVector2.h"
#include "foundation/RawListVector3.h"

using engine::Vector2;
using engine::Vector3;
using Plumo::Color32;
using Plumo::NativeMemory;
using Plumo::NativeMemoryType;
using Plumo::RawListColor32;
using Plumo::RawListVector2;
using Plumo::RawListVector3;

namespace {

// The counters cover the whole RawList category and not a single list, so tests subtract an
// earlier snapshot instead of expecting absolute numbers.
NativeMemory::Info Lists() { return NativeMemory::GetInfo(NativeMemoryType::RawList); }

}  // namespace

TEST(RawListTest, ElementSizesAndTheEmptyList) {
    EXPECT_EQ(RawListColor32::valueSize, 4);
    EXPECT_EQ(RawListVector2::valueSize, 8);
    EXPECT_EQ(RawListVector3::valueSize, 12);

    const auto lists0 = Lists();
    RawListVector3 v3;
    RawListColor32 colors;
    EXPECT_EQ(v3.size(), 0);
    EXPECT_EQ(v3.Item(0), Vector3());
    EXPECT_EQ(colors.Item(-1), Color32());
    v3.Item(0, Vector3(1, 2, 3));  // out of range: ignored
    v3.AddX(0, 1.0f);
    v3.Clear();
    EXPECT_EQ(v3.size(), 0);
    EXPECT_EQ(v3.info.data, nullptr);
    // Reads, ignored writes and Clear on empty lists must not allocate, so the counters match the
    // snapshot.
    EXPECT_EQ(Lists(), lists0);
}

TEST(RawListTest, AddGrowsFrom32ByDoublingAndKeepsTheElements) {
    const auto lists0 = Lists();
    {
        RawListVector3 list;
        list.Add(Vector3(0, 0, 0));
        EXPECT_EQ(list.info.capacity, 32);
        // 32 elements of 12 bytes are 384, and the counter includes 8 more bytes for the
        // allocation: 392 in total.
        EXPECT_EQ(Lists().size - lists0.size, 32 * 12 + 8);
        for (int i = 1; i < 32; ++i) list.Add(Vector3(float(i), float(-i), 0.5f));
        EXPECT_EQ(list.info.capacity, 32);

        list.Add(Vector3(32, -32, 0.5f));  // the 33rd
        EXPECT_EQ(list.info.capacity, 64);
        EXPECT_EQ(Lists().size - lists0.size, 64 * 12 + 8);  // the old array is freed
        // A count of 1 after growing shows that the new array replaced the old one; keeping both
        // would give 2.
        EXPECT_EQ(Lists().count - lists0.count, 1);
        for (int i = 33; i < 65; ++i) list.Add(Vector3(float(i), float(-i), 0.5f));
        EXPECT_EQ(list.info.capacity, 128);
        ASSERT_EQ(list.size(), 65);
        EXPECT_EQ(list.Item(0), Vector3(0, 0, 0));
        // Element 0 was added as all zeros and is checked apart, since this formula would give it
        // 0.5 in the last component.
        for (int i = 1; i < 65; ++i) ASSERT_EQ(list.Item(i), Vector3(float(i), float(-i), 0.5f)) << i;
        EXPECT_EQ(list.Item(65), Vector3());

        RawListColor32 sized;
        sized.Reset(5);
        EXPECT_EQ(sized.info.capacity, 5);
        // Doubling 5 gives only 10, which is below the minimum of 32, so the minimum wins.
        sized.Add(Color32{1, 2, 3, 4});  // full at 5: grows to max(32, 10)
        EXPECT_EQ(sized.info.capacity, 32);
        EXPECT_EQ(sized.Item(5), (Color32{1, 2, 3, 4}));

        RawListVector2 big;
        big.Reset(40);
        big.Add(Vector2(1, 1));  // full at 40: grows to 80
        EXPECT_EQ(big.info.capacity, 80);
    }
    EXPECT_EQ(Lists(), lists0);  // destroying the lists frees their arrays
}

TEST(RawListTest, ResetReusesTheArrayAndNeverShrinksIt) {
    const auto lists0 = Lists();
    RawListVector2 list;
    list.Reset(10);
    // Kept to prove by address that the smaller resets below reuse this array.
    void* array = list.info.data;
    for (int i = 0; i < 10; ++i) list.Item(i, Vector2(float(i), float(10 * i)));

    list.Reset(5);
    EXPECT_EQ(list.size(), 5);
    EXPECT_EQ(list.info.capacity, 10);
    EXPECT_EQ(list.info.data, array);
    // Shrinking only lowers the size; the elements that remain in view keep their values without
    // being written again.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Item(i), Vector2(float(i), float(10 * i)));
    EXPECT_EQ(list.Item(5), Vector2());  // past size reads the zero value

    list.Reset(8);  // within capacity: old contents come back into view
    // Element 7 was set to (7, 70) while the size was 10, and neither reset in between erased it.
    EXPECT_EQ(list.Item(7), Vector2(7, 70));

    list.Reset(0);
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.info.data, array);
    EXPECT_EQ(Lists().count - lists0.count, 1);

    // Reset takes the exact size asked for, unlike Add, which doubles: 11 elements of 8 bytes plus
    // 8 make 96 bytes.
    list.Reset(11);  // above capacity: a new array of exactly 11
    EXPECT_EQ(list.info.capacity, 11);
    EXPECT_EQ(Lists().size - lists0.size, 11 * 8 + 8);
    list.Clear();
    EXPECT_EQ(Lists(), lists0);
}

TEST(RawListTest, ResetFromAnotherListIsAnExactByteCopy) {
    RawListColor32 source;
    source.Add(Color32{1, 2, 3, 4});
    source.Add(Color32{250, 0, 128, 255});
    source.Add(Color32{9, 8, 7, 6});
    RawListColor32 copy;
    copy.Reset(source);
    ASSERT_EQ(copy.size(), 3);
    EXPECT_NE(copy.info.data, source.info.data);
    EXPECT_EQ(copy.info.capacity, 3);
    // Three colours of 4 bytes each give the 12 bytes compared.
    EXPECT_EQ(std::memcmp(copy.info.data, source.info.data, 12), 0);
    copy.Reset(copy);  // from itself: unchanged
    EXPECT_EQ(copy.Item(2), (Color32{9, 8, 7, 6}));

    RawListColor32 empty;
    copy.Reset(empty);
    EXPECT_EQ(copy.size(), 0);

    // From the toolkit's own lists (any contiguous run of the element type).
    const std::vector<Vector3> items = {{1, 2, 3}, {4, 5, 6}};
    RawListVector3 geometry;
    geometry.Add(Vector3(9, 9, 9));
    geometry.Add(Vector3(9, 9, 9));
    geometry.Add(Vector3(9, 9, 9));
    // Two items replace three, so a size of 2 shows that the old elements are dropped and not
    // appended to.
    geometry.Reset(items);
    ASSERT_EQ(geometry.size(), 2);
    EXPECT_EQ(geometry.Item(0), Vector3(1, 2, 3));
    EXPECT_EQ(geometry.Item(1), Vector3(4, 5, 6));
}

TEST(RawListTest, ItemWritesAndAddXIgnoreIndicesOutOfRange) {
    RawListVector2 v2;
    v2.Add(Vector2(1, 1));
    v2.Add(Vector2(2, 2));
    v2.AddX(1, 2.5f);
    v2.AddX(2, 100.0f);
    // Indices 2 and -1 lie just outside a list of two, one on each side; neither may change an
    // element or the size.
    v2.AddX(-1, 100.0f);
    EXPECT_EQ(v2.Item(0), Vector2(1, 1));
    EXPECT_EQ(v2.Item(1), Vector2(4.5f, 2));
    v2.Item(2, Vector2(7, 7));
    v2.Item(-1, Vector2(7, 7));
    EXPECT_EQ(v2.size(), 2);

    RawListVector3 v3;
    v3.Add(Vector3(1, 2, 3));
    v3.AddX(0, -1.0f);
    EXPECT_EQ(v3.Item(0), Vector3(0, 2, 3));
    v3.Item(0, Vector3(5, 6, 7));
    EXPECT_EQ(v3.Item(0), Vector3(5, 6, 7));
}

TEST(RawListTest, ListsMoveTheirArrayAndRefuseImpossibleSizes) {
    const auto lists0 = Lists();
    RawListVector3 a;
    a.Add(Vector3(1, 1, 1));
    // The array changes owner without being copied, so the source ends with no data and the count
    // stays at 1 through both moves.
    RawListVector3 b(std::move(a));
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.info.data, nullptr);
    EXPECT_EQ(b.Item(0), Vector3(1, 1, 1));
    a = std::move(b);
    EXPECT_EQ(a.Item(0), Vector3(1, 1, 1));
    EXPECT_EQ(Lists().count - lists0.count, 1);

    // An array past what native memory can hold is an allocation failure; the list stays.
    EXPECT_THROW(a.Reset(INT_MAX), std::bad_alloc);
    // The failed request must leave the list as it was, so the old array may be given up only
    // after the new one has been obtained.
    EXPECT_EQ(a.size(), 1);
    EXPECT_EQ(a.Item(0), Vector3(1, 1, 1));
    a.Clear();
    EXPECT_EQ(Lists(), lists0);
}
