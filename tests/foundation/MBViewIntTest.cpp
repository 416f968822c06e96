/*
 * Checks a table view that owns its rows in an array of slots and finds them by id through
 * bisection. Reset drops the rows and sets the number of slots, AddCount makes room for more, and
 * Add fills the next free slot. Bisection relies on ascending ids, so the tests add their rows in
 * that order. Rows that cannot be stored are logged, and the fixture collects those messages
 * already formatted.
 */
#include "foundation/MBViewInt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "foundation/MBDefineInt.h"

namespace mbview_test {

// Passing the class to its own base gives it a separate static view, reached through GetView,
// Find, Get and Count.
struct SoundRow : Plumo::MBDefineInt<SoundRow> {
    std::string file;
};
struct MonsterRow : Plumo::MBDefineInt<MonsterRow> {
    int life = 0;
};
// Derives from MBLine directly, so tests hold it in local views and share no state.
struct ViewRow : Plumo::MBLine {
    int value = 0;
};
// Shares the base of ViewRow but is a different class, which a view of ViewRow must refuse.
struct OtherRow : Plumo::MBLine {};

}  // namespace mbview_test

namespace {

using mbview_test::MonsterRow;
using mbview_test::OtherRow;
using mbview_test::SoundRow;
using mbview_test::ViewRow;

template <class Row>
std::unique_ptr<Row> MakeRow(int id) {
    auto row = std::make_unique<Row>();
    row->id = id;
    return row;
}

// Stops at mCount because mData can be longer, with slots at the end that hold no row yet.
std::vector<int> Ids(const Plumo::MBViewInt<ViewRow>& view) {
    std::vector<int> ids;
    for (int i = 0; i < view.mCount; ++i) ids.push_back(view.mData[i]->id);
    return ids;
}

class MBViewIntTest : public ::testing::Test {
protected:
    void SetUp() override {
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args args) {
            // Formatted at once, while the arguments are available. A message of another level
            // leaves a marker, so the checks for an empty list catch it too.
            errors.push_back(level == LOG_TYPE::Error ? FWStringBuilder::Format(msg, args) : "not an error");
        });
    }
    void TearDown() override { FWDebugUtil::SetLinkSink({}); }

    // A view holding rows of the given ids, in an array of exactly that many slots.
    static void Fill(Plumo::MBViewInt<ViewRow>& view, std::initializer_list<int> ids) {
        // Reset comes first because it drops earlier rows and makes the slots that Add needs.
        // Afterwards no slot is free.
        view.Reset(static_cast<std::int32_t>(ids.size()));
        for (int id : ids) view.Add(MakeRow<ViewRow>(id));
    }

    std::vector<std::string> errors;
};

TEST_F(MBViewIntTest, FindBisectsTheRowsHeld) {
    Plumo::MBViewInt<ViewRow> view;
    EXPECT_EQ(view.Find(1), nullptr);  // never filled
    view.Reset(0);
    EXPECT_EQ(view.Find(1), nullptr);

    Fill(view, {1, 3, 5});
    // Covers both ends, the middle, each gap, and ids outside the range up to the limits of a
    // 32-bit integer.
    const struct {
        int id;
        int position;  // -1: none
    } cases[] = {{1, 0}, {3, 1}, {5, 2}, {0, -1}, {2, -1}, {4, -1}, {6, -1}, {INT32_MIN, -1}, {INT32_MAX, -1}};
    for (const auto& c : cases) {
        ViewRow* expected = c.position < 0 ? nullptr : view.mData[c.position].get();
        EXPECT_EQ(view.Find(c.id), expected) << c.id;
        EXPECT_EQ(view.Item(c.id), expected) << c.id;
    }

    // Every id of a longer table, and every gap between them.
    Plumo::MBViewInt<ViewRow> big;
    big.Reset(100);
    // The ids are 10, 12 and so on to 208. The odd ids tried below are the gaps, and the last one,
    // 209, lies past the end.
    for (int i = 0; i < 100; ++i) big.Add(MakeRow<ViewRow>(i * 2 + 10));
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(big.Find(i * 2 + 10), big.mData[i].get()) << i;
        ASSERT_EQ(big.Find(i * 2 + 11), nullptr) << i;
    }
    EXPECT_EQ(big.Find(9), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MBViewIntTest, AddCountMakesRoomKeepingTheRows) {
    Plumo::MBViewInt<ViewRow> view;
    view.AddCount(0);
    EXPECT_TRUE(view.mData.empty());
    view.AddCount(2);
    // Room and rows are separate: two slots exist, but the count stays 0.
    EXPECT_EQ(view.mData.size(), 2u);
    EXPECT_EQ(view.Count(), 0);

    Fill(view, {1, 2, 3});
    ViewRow* second = view.mData[1].get();
    view.AddCount(0);
    view.AddCount(-1);
    EXPECT_EQ(view.mData.size(), 3u);
    // All three slots are taken, so room for two more means five slots.
    view.AddCount(2);
    EXPECT_EQ(view.mData.size(), 5u);
    EXPECT_EQ(Ids(view), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(view.mData[1].get(), second);  // the rows stay where they were
    view.Add(MakeRow<ViewRow>(4));
    view.Add(MakeRow<ViewRow>(5));
    EXPECT_EQ(Ids(view), (std::vector<int>{1, 2, 3, 4, 5}));
    view.AddCount(0);
    EXPECT_EQ(view.mData.size(), 5u);

    // Room already there is not grown again.
    view.Reset(4);
    view.Add(MakeRow<ViewRow>(1));
    // One of four slots is used, and the three free ones already cover the two asked for.
    view.AddCount(2);
    EXPECT_EQ(view.mData.size(), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MBViewIntTest, ResetDropsTheRowsHeld) {
    Plumo::MBViewInt<ViewRow> view;
    Fill(view, {1, 3, 5});
    view.Reset(4);
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.mData.size(), 4u);
    for (int id : {1, 3, 5}) EXPECT_EQ(view.Find(id), nullptr) << id;
}

TEST_F(MBViewIntTest, AddWithoutRoomOrOfAnotherClassIsLoggedAndDropped) {
    Plumo::MBViewInt<ViewRow> view;
    view.Add(MakeRow<ViewRow>(7));  // no array yet
    EXPECT_EQ(view.Count(), 0);
    ASSERT_EQ(errors.size(), 1u);
    // Searching from position 0 and expecting 0 tests for a prefix; the wording after it is left
    // open.
    EXPECT_EQ(errors[0].rfind("表格[mbview_test::ViewRow] id:7\n error:", 0), 0u) << errors[0];

    errors.clear();
    view.Reset(2);
    // The third row finds both slots taken and is dropped, while the first two stay.
    for (int id : {1, 2, 3}) view.Add(MakeRow<ViewRow>(id));
    EXPECT_EQ(view.Count(), 2);
    EXPECT_EQ(Ids(view), (std::vector<int>{1, 2}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("表格[mbview_test::ViewRow] id:3\n error:", 0), 0u) << errors[0];

    // A row of another class is not stored, even with room left; the view goes on.
    errors.clear();
    // Frees up slots first, so the refusals below cannot come from a lack of room.
    view.AddCount(2);
    view.Add(MakeRow<OtherRow>(-12));
    // A null row has no id or class of its own, so the message leaves the id blank and names the
    // view's class.
    view.Add(nullptr);
    EXPECT_EQ(view.Count(), 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "表格[mbview_test::OtherRow] id:-12\n error:the row is not a mbview_test::ViewRow");
    EXPECT_EQ(errors[1].rfind("表格[mbview_test::ViewRow] id:\n error:", 0), 0u) << errors[1];
    view.Add(MakeRow<ViewRow>(3));
    EXPECT_EQ(Ids(view), (std::vector<int>{1, 2, 3}));
}

TEST_F(MBViewIntTest, EachRowClassHasItsOwnView) {
    SoundRow::GetView().Reset(3);
    for (int id : {10, 20, 30}) SoundRow::GetView().Add(MakeRow<SoundRow>(id));
    MonsterRow::GetView().Reset(1);
    MonsterRow::GetView().Add(MakeRow<MonsterRow>(2000));

    EXPECT_EQ(SoundRow::Count(), 3);
    EXPECT_EQ(MonsterRow::Count(), 1);
    EXPECT_EQ(SoundRow::Find(20), SoundRow::Get(1));
    EXPECT_EQ(SoundRow::Get(0)->id, 10);
    // Get takes a position, not an id; one past the last row and -1 both give null.
    EXPECT_EQ(SoundRow::Get(SoundRow::Count()), nullptr);
    EXPECT_EQ(SoundRow::Get(-1), nullptr);
    EXPECT_EQ(SoundRow::Find(2000), nullptr);
    EXPECT_EQ(MonsterRow::Find(2000)->id, 2000);

    // The loader's update load: room for more, existing ids updated in place, new ids added.
    Plumo::MBTable& table = SoundRow::GetView();
    SoundRow* kept = SoundRow::Find(20);
    table.AddCount(2);
    for (int id : {20, 40}) {
        // The table returns the base type. The cast holds because a view only stores rows of its
        // own class.
        if (auto* row = static_cast<SoundRow*>(table.Item(id)))
            row->file = "updated";
        else
            table.Add(MakeRow<SoundRow>(id));
    }
    // Id 20 was found and changed in place, and only 40 was added, so 3 rows become 4 and one of
    // the 5 slots stays free.
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(SoundRow::Find(20), kept);
    EXPECT_EQ(kept->file, "updated");
    EXPECT_EQ(SoundRow::Find(40)->id, 40);
    EXPECT_EQ(MonsterRow::Count(), 1);
    EXPECT_EQ(SoundRow::GetView().mData.size(), 5u);

    // These views are static and would otherwise carry their rows into later tests.
    SoundRow::GetView().Reset(0);
    MonsterRow::GetView().Reset(0);
    EXPECT_EQ(SoundRow::Find(10), nullptr);
    EXPECT_EQ(SoundRow::Get(0), nullptr);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
