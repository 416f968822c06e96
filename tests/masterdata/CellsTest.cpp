// Typed cells: the integer, float and string rules, arrays and their sharing, repeated
// columns, the content hash and the cache overflow reports.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/UTF8.h"
#include "masterdata/MBContext.h"
#include "masterdata/RawTable.h"
#include "Units.h"
#include "support/TestSupport.h"

namespace {

using Plumo::MBContext;
using Plumo::Excel::RawTable;

using mbtest::U16;

// A table of named columns over rows of text, read between LoadEnter and LoadLeave, with
// a context mapped to `names` and standing on row `row`.
class CellsTest : public ::testing::Test {
protected:
    void SetUp() override { MBContext::LoadEnter(); }
    void TearDown() override {
        // The overflow test calls LoadLeave itself, so the leave here is skipped when the load is
        // already over.
        if (MBContext::InLoad()) MBContext::LoadLeave();
    }

    // Builds one text from a title line of the column names, joined by tabs, and the given rows.
    // The title yields no row, so At(0) stands on the first line of `rows`. The order of `names`
    // sets the index the getters take, which may differ from the column order.
    void Read(const std::vector<std::string>& columns, const std::string& rows, const std::vector<std::string>& names) {
        mTable.Fields.SetNames(columns);
        std::string title;
        for (std::size_t i = 0; i < columns.size(); ++i) title += (i ? "\t" : "") + columns[i];
        // The text is a member, not a local, so the buffer handed to LoadChars lives as long as
        // the table. The end is taken before the closing 0 unit is added, so that unit lies just
        // past the counted text.
        mText = U16(title + "\n" + rows);
        const int end = static_cast<int>(mText.size());
        mText.push_back(u'\0');
        mTable.LoadChars(mText.data(), end);
        mContext.table = &mTable;
        mContext.Mapping(names);
        At(0);
    }
    void At(int row) {
        // Follows the linked list from its head without a null check, so `row` must be below the
        // number of rows read.
        mContext.mRawLine = mTable.mHead;
        for (int i = 0; i < row; ++i) mContext.mRawLine = mContext.mRawLine->mNext;
    }

    RawTable mTable;
    std::u16string mText;
    MBContext mContext;
};

TEST_F(CellsTest, IntegerRule) {
    const std::string sixtyZeros(60, '0');
    // Leading digits are read up to the first other character, so "12abc" gives 12. Four
    // characters that start with a letter are packed one byte each, first one highest: "ABCD"
    // gives 0x41424344, while "1234" stays decimal and the three letters "abc" give 0. Overflow
    // wraps at 32 bits: 99999999999 - 23 * 4294967296 = 1215752191. In the Greek case 0x3A9
    // shifted by 24 keeps just its low byte 0xA9.
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"-12", -12},
        {"+7", 7},
        {"12abc", 12},
        {" 1", 0},
        {"", 0},
        {"ABCD", 0x41424344},
        {"A123", static_cast<std::int32_t>(0x41313233)},
        {"1234", 1234},
        {sixtyZeros + "5", 5},
        {"99999999999", 1215752191},
        {"abc", 0},
        {"\xCE\xA9xyz", static_cast<std::int32_t>((0x3A9u << 24) | (0x78u << 16) | (0x79u << 8) | 0x7Au)},
        {"\xD9\xA1\xD9\xA2\xD9\xA3\xD9\xA4", 0},  // Arabic-Indic digits: no letter, no ASCII digit
    };
    for (const auto& [cell, value] : cases) {
        const std::u16string units = U16(cell);
        EXPECT_EQ(MBContext::ParseInt(units.data(), static_cast<int>(units.size())), value) << cell;
    }
    const std::u16string digits = u"42x";
    EXPECT_EQ(MBContext::ParseUInt(digits.data(), 3), 42u);
    // The largest 64-bit value, which must come through without wrapping or saturating early.
    const std::u16string big = u"18446744073709551615";
    EXPECT_EQ(MBContext::ParseUlong(big.data(), static_cast<int>(big.size())), 18446744073709551615ull);
    // The unsigned reader takes no sign, so it stops at the first character with nothing read.
    const std::u16string sign = u"-5";
    EXPECT_EQ(MBContext::ParseUInt(sign.data(), 2), 0u);
}

TEST_F(CellsTest, FloatRuleTakesTheWholeCellOrZero) {
    // Unlike the integer rule, trailing text spoils the whole cell: "2.5x" gives 0 where "12abc"
    // gives 12. A comma is no decimal point, and a leading space is not skipped.
    const std::vector<std::pair<std::string, float>> cases = {
        {"2.5", 2.5f}, {"-0.5", -0.5f}, {"+1.5", 1.5f}, {"1e3", 1000.0f}, {"", 0.0f},
        {"abc", 0.0f}, {"2.5x", 0.0f},  {"2,5", 0.0f},  {" 1", 0.0f},     {"\xE2\x85\xA0", 0.0f},
    };
    for (const auto& [cell, value] : cases) {
        const std::u16string units = U16(cell);
        EXPECT_EQ(MBContext::ParseFloatFull(units.data(), static_cast<int>(units.size())), value) << cell;
    }
}

TEST_F(CellsTest, ScalarGettersReadMappedColumnsAndShortLinesReadEmpty) {
    // The getter index counts in the requested names, so 0 is column "n" and 4 is column "id". The
    // quoted cell holds a backslash followed by a real line break, and reading it drops the
    // backslash. The second row has just its id, so its other columns have no cell at all.
    Read({"id", "n", "f", "s"}, "1\t-3\t0.25\t\"line\\\nbreak\"\n2\n", {"n", "f", "s", "missing", "id"});
    EXPECT_EQ(mContext.GetInt32(0), -3);
    EXPECT_EQ(mContext.GetSingle(1), 0.25f);
    EXPECT_EQ(mContext.GetString(2), "line\nbreak");
    EXPECT_EQ(mContext.GetString(2), "line\nbreak");  // a second read of the rewritten cell
    EXPECT_EQ(mContext.GetInt32(3), 0);
    EXPECT_EQ(mContext.GetInt32(4), 1);
    // An index past the mapped names reads as an empty cell instead of failing.
    EXPECT_EQ(mContext.GetInt32(99), 0);
    At(1);
    EXPECT_EQ(mContext.GetInt32(0), 0);
    EXPECT_EQ(mContext.GetString(2), "");
    EXPECT_EQ(mContext.GetArrayInt32(0)->size(), 0u);
    EXPECT_EQ(mContext.GetInt32(4), 2);
}

TEST_F(CellsTest, ArraysSplitOnHashAndEqualCellsShareOneObject) {
    Read({"id", "a", "f", "s"}, "1\t1#2#3\t0.5#x\ta##b\n2\t1##3\t\t\n3\t4#5\t\t\n4\t4#5\t\t\n",
         {"a", "f", "s", "missing"});
    // Empty and unreadable pieces keep their place as a zero or an empty string, so later elements
    // do not shift: "1##3" gives 1, 0, 3.
    EXPECT_EQ(*mContext.GetArrayInt32(0), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(*mContext.GetArraySingle(1), (std::vector<float>{0.5f, 0.0f}));
    EXPECT_EQ(*mContext.GetArrayString(2), (std::vector<std::string>{"a", "", "b"}));
    // This compares pointers: a missing column and an empty cell both give the one shared empty
    // array, not a new one and not null.
    EXPECT_EQ(mContext.GetArrayInt32(3), MBContext::ParserX<std::int32_t>().emptyArray);
    At(1);
    EXPECT_EQ(*mContext.GetArrayInt32(0), (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_EQ(mContext.GetArraySingle(1), MBContext::ParserX<float>().emptyArray);
    At(2);
    const auto first = mContext.GetArrayInt32(0);
    At(3);
    // Pointer equality again: rows 3 and 4 both hold "4#5" and must receive the same array object.
    EXPECT_EQ(mContext.GetArrayInt32(0), first);
    EXPECT_EQ(*first, (std::vector<std::int32_t>{4, 5}));
}

TEST_F(CellsTest, ShortStringsAreCachedLongOnesNot) {
    const std::string sixteen(16, 'a');
    const std::string seventeen(17, 'b');
    Read({"id", "s"}, "1\t" + sixteen + "\n2\t" + sixteen + "\n3\t" + seventeen + "\n", {"s"});
    // The cache is static and may already hold strings, so the counts are compared with this
    // starting value. Sixteen characters is the longest string cached here: two equal ones add a
    // single entry, and the one of seventeen adds none.
    const std::size_t before = MBContext::StringCacheCount();
    EXPECT_EQ(mContext.GetString(0), sixteen);
    At(1);
    EXPECT_EQ(mContext.GetString(0), sixteen);
    EXPECT_EQ(MBContext::StringCacheCount(), before + 1);
    At(2);
    EXPECT_EQ(mContext.GetString(0), seventeen);
    EXPECT_EQ(MBContext::StringCacheCount(), before + 1);
}

TEST_F(CellsTest, ARepeatedColumnIsAnArrayOfWholeCells) {
    Read({"id", "v", "x", "v"}, "1\t4#5\tq\t7\n", {"v", "missing", "x"});
    // A name with several columns is mapped to 1000 plus its position in mappingValue, so 1000
    // points to the list {1, 3}. A plain name maps to its own column, and a missing one to -1.
    EXPECT_EQ(mContext.mapping, (std::vector<std::int32_t>{1000, -1, 2}));
    ASSERT_EQ(mContext.mappingValue.size(), 1u);
    EXPECT_EQ(mContext.mappingValue[0], (std::vector<std::int32_t>{1, 3}));
    // A scalar read of a repeated column gives 0. The array read takes one integer from each whole
    // cell, so "4#5" gives 4; the multi array read splits each cell on the hash as well.
    EXPECT_EQ(mContext.GetInt32(0), 0);
    EXPECT_EQ(*mContext.GetArrayInt32(0), (std::vector<std::int32_t>{4, 7}));
    const auto multi = mContext.GetMultiArrayInt32(0);
    ASSERT_EQ(multi->size(), 2u);
    EXPECT_EQ(*(*multi)[0], (std::vector<std::int32_t>{4, 5}));
    EXPECT_EQ(*(*multi)[1], (std::vector<std::int32_t>{7}));
    EXPECT_EQ(mContext.GetMultiArrayInt32(1), MBContext::ParserX<std::int32_t>().emptyMulti);
    testsupport::LogCapture log;
    // Column "x" exists once, so asking for a multi array is a configuration error: null and a log
    // line. The missing column above gives the shared empty value instead.
    EXPECT_EQ(mContext.GetMultiArrayString(2), nullptr);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"bad field config of multi array"}));
}

TEST_F(CellsTest, AMappingOutsideItsValuesReadsEmpty) {
    Read({"id", "v", "v"}, "1\t2\t3\n", {"v", "id"});
    // One list exists, so 1000 is the valid code and 1001 is the first one past the end. The
    // larger values check that a distant position is refused as well.
    for (const std::int32_t bad : {1001, 1000 + 999999, 2000000000}) {
        SCOPED_TRACE(bad);
        mContext.mapping[0] = bad;
        EXPECT_EQ(mContext.GetInt32(0), 0);
        EXPECT_EQ(mContext.GetString(0), "");
        EXPECT_EQ(mContext.GetArrayInt32(0), MBContext::ParserX<std::int32_t>().emptyArray);
        EXPECT_EQ(mContext.GetArrayString(0), MBContext::ParserX<std::string>().emptyArray);
        EXPECT_EQ(mContext.GetMultiArraySingle(0), MBContext::ParserX<float>().emptyMulti);
        EXPECT_EQ(mContext.GetMultiArrayInt32(0), MBContext::ParserX<std::int32_t>().emptyMulti);
    }
    EXPECT_EQ(mContext.GetInt32(1), 1);
}

TEST_F(CellsTest, AColumnAtPositionThousandIsNotMappedAsARepeatedName) {
    // Codes from 1000 up mean a repeated name, so a single column at index 1000 would be mistaken
    // for list 0. Mapping throws there, and 999 is the last usable index.
    std::vector<std::string> columns(1001, "x");
    columns[1000] = "id";
    mTable.Fields.SetNames(columns);
    mContext.table = &mTable;
    EXPECT_THROW(mContext.Mapping({"id"}), std::runtime_error);
    columns[1000] = "y";
    columns[999] = "id";
    mTable.Fields.SetNames(columns);
    mContext.Mapping({"id"});
    EXPECT_EQ(mContext.mapping, (std::vector<std::int32_t>{999}));
}

TEST_F(CellsTest, TheContentHashAndEquality) {
    EXPECT_EQ(MBContext::RawTextComparer::Hash(u"ab", 2), 1093630535u);
    EXPECT_EQ(MBContext::RawTextComparer::Hash(u"a", 1), 372029373u);
    char16_t a[] = u"abc";
    char16_t b[] = u"abc";
    char16_t c[] = u"abd";
    // `tshort` shares its buffer with `ta` but is one unit shorter, so length counts as well as
    // content. `ta` and `tb` have separate buffers, so equality cannot rest on the pointer.
    const Plumo::Excel::RawText ta{a, 3}, tb{b, 3}, tc{c, 3}, tshort{a, 2};
    const MBContext::RawTextComparer compare;
    EXPECT_TRUE(compare(&ta, &tb));
    EXPECT_FALSE(compare(&ta, &tc));
    EXPECT_FALSE(compare(&ta, &tshort));
    EXPECT_EQ(compare(&ta), compare(&tb));
}

TEST_F(CellsTest, AnOverflowingArrayCacheIsReportedAtLoadLeave) {
    // Each row has a different cell, such as "0.5#1" and "1.5#1", so no array is shared and 201
    // entries meet a limit of 200.
    std::string rows;
    for (int i = 0; i < 201; ++i) rows += std::to_string(i) + "\t" + std::to_string(i) + ".5#1\n";
    Read({"id", "f"}, rows, {"f"});
    for (int i = 0; i < 201; ++i) {
        At(i);
        mContext.GetArraySingle(0);
    }
    testsupport::LogCapture log;
    MBContext::LoadLeave();
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"MB数组缓存不够用了，修改：float, 201 > 200"}));
}

}  // namespace
