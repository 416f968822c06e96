/*
 * Tests a list type whose objects and backing arrays are both pooled per element type. Callers
 * take a list with GetList, fill it and hand it back with PutList; its arrays come from size
 * classes and return to them as the list outgrows them. The pools are static and outlive a test,
 * so checks either compare with a count taken earlier or use an element type reserved for that
 * test. A log sink in the fixture collects the messages that misuse produces.
 */
#include "foundation/SharedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"

namespace {

// A board cell: the default value is (0, 0).
struct Cell {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Cell&) const = default;
};

// Element types of their own, so that their pools start fresh in the test that uses them.
struct GrowthItem {
    // Shared by no other test, so the spare counts of its pools can be stated as absolute numbers.
    int v = 0;
    bool operator==(const GrowthItem&) const = default;
};
struct BigItem {
    int v = 0;
    bool operator==(const BigItem&) const = default;
};

// Gives one count per size class, in the order of BufferInfos: index 0 is the 4-slot class and
// index 6 the 256-slot class.
template <class T>
std::vector<std::size_t> SpareArrays() {
    std::vector<std::size_t> counts;
    for (const auto& info : SharedList<T>::BufferInfos()) counts.push_back(info.buffers.size());
    return counts;
}

// Copies the counted items only; unused slots at the end of the backing array are left out, so
// tests that care about them read the buffer itself.
template <class T>
std::vector<T> Items(const SharedList<T>& list) {
    std::vector<T> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list.Item(i));
    return out;
}

// The caller takes over the list and has to hand it back with PutList.
SharedList<int>* ListOf(std::initializer_list<int> items) {
    auto* list = SharedList<int>::GetList();
    for (int v : items) list->Add(v);
    return list;
}

class SharedListTest : public ::testing::Test {
protected:
    // The sink captures this fixture and is stored globally, so TearDown has to remove it before
    // the fixture is destroyed.
    void SetUp() override {
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args) {
            logs.emplace_back(level, std::string(msg));
        });
    }
    void TearDown() override { FWDebugUtil::SetLinkSink({}); }
    std::vector<std::pair<LOG_TYPE, std::string>> logs;
};

TEST_F(SharedListTest, SizeClassesAndTheirInitialRoom) {
    const auto& infos = SharedList<Cell>::BufferInfos();
    const std::int32_t sizes[] = {4, 8, 16, 32, 64, 128, 256};
    const std::size_t room[] = {100, 100, 100, 50, 50, 20, 10};
    ASSERT_EQ(infos.size(), 7u);
    for (std::size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].bufferSize, sizes[i]) << i;
        // Compared with "at least" because the pools are shared by the whole process, and a vector
        // may have reserved more or grown since.
        EXPECT_GE(infos[i].buffers.capacity(), room[i]) << i;
    }
    EXPECT_EQ(SharedList<Cell>::BufferMiniSize, 8);
}

TEST_F(SharedListTest, GetBufferTakesTheFirstClassThatHoldsTheRequest) {
    // Pairs of requested and delivered length. A request of 5 skips the 4-slot class and gets 8
    // slots; 257 is above the largest class and gets exactly 257. Zero and negative requests get
    // the smallest class.
    const struct {
        std::int32_t n;
        std::size_t length;
    } cases[] = {{-1, 4}, {0, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {17, 32}, {100, 128}, {256, 256}, {257, 257}, {1000, 1000}};
    for (const auto& c : cases) {
        std::span<int> array = SharedList<int>::GetBuffer(c.n);
        EXPECT_EQ(array.size(), c.length) << c.n;
        // A pooled array may have been used before, so its slots must read as zero when it is
        // handed out again.
        for (int v : array) EXPECT_EQ(v, 0) << c.n;
        SharedList<int>::PutBuffer(array, 0);
    }
}

TEST_F(SharedListTest, GrowthRunsThroughTheClassesThenDoubles) {
    auto* list = SharedList<GrowthItem>::GetList();
    EXPECT_EQ(list->buffer.data(), nullptr);
    std::vector<std::size_t> lengths;
    // Notes the array length whenever it changes. The first item brings 8 slots, the 9th 16, and
    // so on up to 256 for the 129th; past the classes the length doubles, to 512 at the 257th item
    // and 1024 at the 513th.
    for (int i = 1; i <= 600; ++i) {
        list->Add({i});
        if (lengths.empty() || lengths.back() != list->buffer.size()) lengths.push_back(list->buffer.size());
    }
    EXPECT_EQ(lengths, (std::vector<std::size_t>{8, 16, 32, 64, 128, 256, 512, 1024}));
    for (int i = 0; i < 600; ++i) ASSERT_EQ(list->Item(i).v, i + 1);
    // Slots past the count must hold the default value, which also shows that growth brings no old
    // contents along.
    for (std::size_t i = 600; i < list->buffer.size(); ++i) ASSERT_EQ(list->buffer[i].v, 0);
    // Each class from 8 to 256 got its outgrown array back; the 512-slot one was freed.
    EXPECT_EQ(SpareArrays<GrowthItem>(), (std::vector<std::size_t>{0, 1, 1, 1, 1, 1, 1}));

    // The 1024-slot array belongs to no class: clearing frees it and the pools stay as they were.
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->buffer.data(), nullptr);
    // The 4-slot class stays at 0 because a growing list starts at 8 slots and passes it by.
    EXPECT_EQ(SpareArrays<GrowthItem>(), (std::vector<std::size_t>{0, 1, 1, 1, 1, 1, 1}));
    SharedList<GrowthItem>::PutList(list);
}

TEST_F(SharedListTest, TheNinthAddReturnsTheEightSlotArrayCleared) {
    auto* list = SharedList<BigItem>::GetList();
    for (int i = 1; i <= 8; ++i) list->Add({i});
    ASSERT_EQ(list->buffer.size(), 8u);
    // The address identifies the array after the list has let go of it; the pool keeps it alive,
    // so its slots can still be read below.
    BigItem* first = list->buffer.data();
    // Index 1 is the 8-slot class. The count is taken before the ninth item, since that is the
    // moment the array goes back.
    const std::size_t sparesBefore = SharedList<BigItem>::BufferInfos()[1].buffers.size();

    list->Add({9});
    EXPECT_EQ(list->buffer.size(), 16u);
    EXPECT_EQ(Items(*list).back().v, 9);
    const auto& eight = SharedList<BigItem>::BufferInfos()[1].buffers;
    ASSERT_EQ(eight.size(), sparesBefore + 1);
    ASSERT_EQ(eight.back(), first);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(first[i].v, 0) << i;

    // Giving the list back returns its 16-slot array cleared as well; the next list that
    // grows to 8 items reuses the pooled 8-slot array.
    BigItem* second = list->buffer.data();
    SharedList<BigItem>::PutList(list);
    // Index 2 is the 16-slot class; the array just returned sits at the back of its pool.
    EXPECT_EQ(SharedList<BigItem>::BufferInfos()[2].buffers.back(), second);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(second[i].v, 0) << i;
    auto* again = SharedList<BigItem>::GetList();
    again->Add({1});
    EXPECT_EQ(again->buffer.data(), first);
    SharedList<BigItem>::PutList(again);
}

TEST_F(SharedListTest, AFreshListIsEmptyAndIgnoresEverythingButAdd) {
    auto* list = SharedList<Cell>::GetList();
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->Item(0), Cell{});
    EXPECT_FALSE(list->Contains(Cell{}));
    EXPECT_FALSE(list->Remove(Cell{}));
    // This comparer accepts everything, so a false result proves that it was not called on an
    // unused or missing slot.
    EXPECT_FALSE(list->ContainsComparer(Cell{}, [](const Cell&, const Cell&) { return true; }));
    int comparisons = 0;
    // The comparer counts its own calls, which must stay at zero on an empty list.
    list->Sort([&](const Cell&, const Cell&) { return ++comparisons; });
    list->RemoveAt(0);
    list->Clear();
    EXPECT_EQ(comparisons, 0);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->buffer.data(), nullptr);
    SharedList<Cell>::PutList(list);
}

TEST_F(SharedListTest, OutOfRangeReadsGiveTheDefaultValue) {
    auto* cells = SharedList<Cell>::GetList();
    cells->Add({3, 4});
    auto* refs = SharedList<const Cell*>::GetList();
    const Cell some{1, 1};
    refs->Add(&some);
    auto* ints = ListOf({7});
    // With one item in an 8-slot array, index 1 is a real slot past the count, 8 is the first
    // position past the array, and 1 << 30 is far beyond both. All must give the default value
    // without touching memory outside the array.
    for (int index : {-1, 1, 8, 1 << 30}) {
        EXPECT_EQ(cells->Item(index), Cell{}) << index;
        EXPECT_EQ((*cells)[index], Cell{}) << index;
        EXPECT_EQ(refs->Item(index), nullptr) << index;
        EXPECT_EQ(ints->Item(index), 0) << index;
    }
    EXPECT_EQ(cells->Item(0), (Cell{3, 4}));
    EXPECT_EQ(refs->Item(0), &some);
    SharedList<Cell>::PutList(cells);
    SharedList<const Cell*>::PutList(refs);
    SharedList<int>::PutList(ints);
}

TEST_F(SharedListTest, InsertAndRemove) {
    // Each edit starts from a new list of 1, 2, 3. The lambdas capture nothing, which lets them be
    // stored as plain function pointers.
    struct Case {
        const char* name;
        void (*edit)(SharedList<int>&);
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"insert at count appends", [](SharedList<int>& l) { l.Insert(3, 9); }, {1, 2, 3, 9}},
        {"insert past count", [](SharedList<int>& l) { l.Insert(4, 9); }, {1, 2, 3}},
        {"insert below 0", [](SharedList<int>& l) { l.Insert(-1, 9); }, {1, 2, 3}},
        {"insert at 0", [](SharedList<int>& l) { l.Insert(0, 9); }, {9, 1, 2, 3}},
        {"insert in the middle", [](SharedList<int>& l) { l.Insert(1, 9); }, {1, 9, 2, 3}},
        {"remove at 0", [](SharedList<int>& l) { l.RemoveAt(0); }, {2, 3}},
        {"remove at count", [](SharedList<int>& l) { l.RemoveAt(3); }, {1, 2, 3}},
        {"remove at -1", [](SharedList<int>& l) { l.RemoveAt(-1); }, {1, 2, 3}},
        {"remove the last", [](SharedList<int>& l) { l.RemoveAt(2); }, {1, 2}},
        {"remove an item", [](SharedList<int>& l) { EXPECT_TRUE(l.Remove(2)); }, {1, 3}},
        {"remove a missing item", [](SharedList<int>& l) { EXPECT_FALSE(l.Remove(5)); }, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto* list = ListOf({1, 2, 3});
        c.edit(*list);
        EXPECT_EQ(Items(*list), c.expected) << c.name;
        // After a removal the items move down, and the slot they vacate must be reset: removing
        // index 0 leaves 2, 3 and then zeros, not a second 3.
        for (std::size_t i = c.expected.size(); i < list->buffer.size(); ++i)
            EXPECT_EQ(list->buffer[i], 0) << c.name << " slot " << i;
        SharedList<int>::PutList(list);
    }

    // Remove takes the first equal item only; an insert into a full array grows it.
    auto* list = ListOf({4, 5, 4, 6, 7, 8, 9, 10});
    // The eight items fill the array exactly. Remove drops the count to 7, Add brings it back to
    // 8, and the insert then needs a ninth slot, hence the growth to 16.
    EXPECT_TRUE(list->Remove(4));
    EXPECT_EQ(Items(*list), (std::vector<int>{5, 4, 6, 7, 8, 9, 10}));
    list->Add(11);
    list->Insert(0, 3);
    EXPECT_EQ(list->buffer.size(), 16u);
    EXPECT_EQ(Items(*list), (std::vector<int>{3, 5, 4, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(list->Contains(11));
    EXPECT_FALSE(list->Contains(12));
    SharedList<int>::PutList(list);
}

TEST_F(SharedListTest, ContainsComparerGivesTheListItemFirst) {
    auto* list = ListOf({10, 20, 30});
    std::vector<std::pair<int, int>> calls;
    EXPECT_TRUE(list->ContainsComparer(2, [&](int item, int probe) {
        calls.emplace_back(item, probe);
        return item == probe * 10;
    }));
    // The item 10 fails against 2 * 10 and 20 matches, so the search stops there and 30 is not
    // compared.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{10, 2}, {20, 2}}));
    EXPECT_FALSE(list->ContainsComparer(4, [](int item, int probe) { return item == probe * 10; }));
    SharedList<int>::PutList(list);
}

// Checks the exact sequence of comparer calls besides the sorted result, so a different algorithm
// fails here even if it sorts correctly. For 3, 1, 2 the first pass exchanges 3 with 1 and then 3
// with 2; the second pass compares (1, 2) and (2, 3), exchanges nothing and ends the sort. In the
// five-item case the first exchange is at positions 3 and 4, and the next pass begins with the
// pair at positions 1 and 2.
TEST_F(SharedListTest, SortIsAnExchangeSortWithAMovingStart) {
    struct Case {
        std::vector<int> input;
        std::vector<std::pair<int, int>> comparisons;
    };
    const Case cases[] = {
        {{3, 1, 2}, {{3, 1}, {3, 2}, {1, 2}, {2, 3}}},
        // The second pass starts one before the place of the first exchange.
        {{1, 2, 3, 5, 4}, {{1, 2}, {2, 3}, {3, 5}, {5, 4}, {2, 3}, {3, 4}, {4, 5}}},
        {{2, 1}, {{2, 1}, {1, 2}}},
        {{1}, {}},
    };
    for (const Case& c : cases) {
        auto* list = SharedList<int>::GetList();
        for (int v : c.input) list->Add(v);
        // Records the values as they stand at the time of the call, so exchanges already made are
        // visible in the later pairs.
        std::vector<std::pair<int, int>> calls;
        list->Sort([&](int left, int right) {
            calls.emplace_back(left, right);
            return left - right;
        });
        std::vector<int> sorted = c.input;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(Items(*list), sorted);
        EXPECT_EQ(calls, c.comparisons);
        SharedList<int>::PutList(list);
    }

    // Items that compare equal keep their order.
    auto* cells = SharedList<Cell>::GetList();
    for (Cell cell : {Cell{2, 0}, Cell{1, 0}, Cell{2, 1}, Cell{1, 1}, Cell{0, 0}, Cell{2, 2}}) cells->Add(cell);
    // Only x is compared, and y marks the order of adding among equal x. Exchanging on a result of
    // 0 would break that order.
    cells->Sort([](const Cell& l, const Cell& r) { return l.x - r.x; });
    EXPECT_EQ(Items(*cells),
              (std::vector<Cell>{{0, 0}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}));
    SharedList<Cell>::PutList(cells);
}

TEST_F(SharedListTest, AListGivenBackIsHandedOutAgainEmpty) {
    auto* list = ListOf({1, 2, 3});
    SharedList<int>::PutList(list);
    // The object belongs to the pool by now but still exists, so it can be inspected: PutList has
    // emptied it and taken its array.
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->buffer.data(), nullptr);
    auto* again = SharedList<int>::GetList();
    // The list given back last is the next one handed out.
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->Count(), 0);
    EXPECT_EQ(again->buffer.data(), nullptr);
    SharedList<int>::PutList(again);
    EXPECT_TRUE(logs.empty());
}

TEST_F(SharedListTest, ASecondPutListIsRefusedSoNoTwoCallersShareAList) {
    auto* list = ListOf({1});
    SharedList<int>::PutList(list);
    // Taken after the valid return, so the two refused calls below must leave it unchanged.
    const std::size_t spares = SharedList<int>::SpareListCount();
    SharedList<int>::PutList(list);
    SharedList<int>::PutList(nullptr);
    EXPECT_EQ(SharedList<int>::SpareListCount(), spares);
    // One error for the repeated return and one for the null pointer.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].first, LOG_TYPE::Error);
    EXPECT_EQ(logs[1].first, LOG_TYPE::Error);

    // Had the second return been accepted, the pool would hold the same list twice and these two
    // calls would yield one object.
    auto* a = SharedList<int>::GetList();
    auto* b = SharedList<int>::GetList();
    EXPECT_NE(a, b);
    a->Add(1);
    EXPECT_EQ(b->Count(), 0);
    SharedList<int>::PutList(a);
    SharedList<int>::PutList(b);
}

}  // namespace
