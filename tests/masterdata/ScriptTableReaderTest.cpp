// The script table reader: kept rows per (texts, ignoreTitle), the cell parsers, and the
// descriptor and file errors of its three loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MasterDataFixture.h"
#include "assets/RawAsset.h"
#include "assets/RawAssetKinds.h"
#include "foundation/NativeMemory.h"
#include "masterdata/LuaToMBRawTable.h"

namespace mbtest {
namespace {

using namespace std::string_literals;
using Rows = std::vector<std::vector<std::string>>;

// Feeds texts to LuaToMB::RawTable and compares the rows it keeps, a linked list from mHead to
// mTail with its length in mCount. The table gets its fields first, from a JSON descriptor or a
// config handed in, since they decide how many cells a row holds; each text then adds its rows
// after those of the texts before it. Dispose empties the table between loads. The cell parsers
// are tested apart, on bytes with a length. The load tests take their descriptors and texts from
// built-in resources and also check what is logged.
const std::string kThreeFields =
    R"({"fields": [{"name": "a", "type": "string"}, {"name": "b", "type": "string"}, {"name": "c", "type": "string"}], "files": [], "ignoreTitle": )";

// The kept rows, each cell as its bytes; a short row shows no cell for its unfilled slots.
Rows Kept(const LuaToMB::RawTable& t) {
    Rows rows;
    for (const LuaToMB::RawLine* line = t.mHead; line; line = line->GetNext()) {
        rows.emplace_back();
        for (int i = 0; i < t.mFieldCount; ++i)
            if (const LuaToMB::RawText* text = line->GetText(i))
                rows.back().emplace_back(reinterpret_cast<const char*>(text->mData), static_cast<std::size_t>(text->mSize));
    }
    // Compares the walk with the stored count, so a lost link is noticed as well as a wrong cell.
    EXPECT_EQ(static_cast<int>(rows.size()), t.mCount);
    return rows;
}

TEST(ScriptTableReader, RowsPerTextsAndTitleRows) {
    struct Case {
        std::vector<std::string> texts;
        int ignoreTitle;
        Rows rows;
    };
    // The s suffix keeps the bytes after a 0 inside the literal. The mark and the "1" are separate
    // literals because "\xBF1" would read the 1 as a further hex digit.
    const Case cases[] = {
        {{"t\n1\n2\n", "t\n3\n"}, 1, {{"1"}, {"2"}, {"3"}}},       // each text drops its own title
        {{"t\n1\n", "t\n3\n"}, 0, {{"t"}, {"1"}, {"t"}, {"3"}}},   // 0 keeps all
        {{"\n\n1\n2\n", "x\ty\n3\n4\n"}, 2, {{"1"}, {"2"}, {"4"}}},  // 2 drops two, blank or not
        {{"t\na\tb\r"}, 1, {{"a", "b"}}},                           // a CR as the last byte
        {{"t\na\tb\0c"s}, 1, {{"a", "b"}}},                          // a 0 byte ends the text
        {{"t\n\"x\"\0y"s}, 1, {{"x\0y"s}}},                         // a 0 after a closing quote is a byte
        {{"\xEF\xBB\xBFid\n1\n"}, 1, {{"1"}}},                      // the mark stays in the title
        {{"\xEF\xBB\xBF" "1\n"}, 0, {{"\xEF\xBB\xBF" "1"}}},
        {{"t\n\t\t\n\n1\t2\t3\t4\n"}, 1, {{"1", "2", "3"}}},        // empty cells only: reused; a fourth cell dropped
        {{"t\n1\n"}, 1, {{"1"}}},                                   // a short row
        {{"t\na\\nb\tc\\\n"}, 1, {{"a\\nb", "c\\"}}},               // cells are the bytes; the newline rule is PushString's
        {{"t"}, 1, {}},                                             // the title only
    };
    for (const Case& c : cases) {
        LuaToMB::RawTable t;
        // kThreeFields stops right after "ignoreTitle":, so the number and the closing brace
        // complete the JSON.
        t.LoadJsonConfig(kThreeFields + std::to_string(c.ignoreTitle) + "}");
        // Parse takes writable bytes, so each case works on a copy, which stays alive until its
        // rows have been compared.
        std::vector<std::string> texts = c.texts;
        for (std::string& text : texts) {
            auto* p = reinterpret_cast<std::uint8_t*>(text.data());
            t.Parse(p, p + text.size());
        }
        EXPECT_EQ(Kept(t), c.rows) << c.texts.front();
        if (!c.rows.empty() && c.rows.back().size() == 1) {
            // A slot that the row did not fill is null, not an empty text.
            EXPECT_EQ(t.mTail->GetText(1), nullptr);
        }
    }
}

TEST(ScriptTableReader, CellParsers) {
    // The pointer is into the caller's string, so it must be used before that string goes away.
    const auto bytes = [](const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); };
    const auto parseInt = [&](const std::string& s) { return LuaToMB::ParseInt(bytes(s), static_cast<int>(s.size())); };
    // ParseInt stops at the first byte that is no digit, which is why a leading space gives 0.
    EXPECT_EQ(parseInt("12ab"), 12);
    EXPECT_EQ(parseInt("+7"), 7);
    EXPECT_EQ(parseInt("-7"), -7);
    EXPECT_EQ(parseInt(""), 0);
    EXPECT_EQ(parseInt(" 5"), 0);
    // 2^32 is 4294967296, so 2 is left over.
    EXPECT_EQ(parseInt("4294967298"), 2);  // wraps at 32 bits
    EXPECT_EQ(parseInt("-2147483648"), INT32_MIN);
    const auto parseLong = [&](const std::string& s) { return LuaToMB::ParseLong(bytes(s), static_cast<int>(s.size())); };
    // ParseLong passes over spaces, even after the sign, and stops at the x: the digits 1 and 2
    // give -12.
    EXPECT_EQ(parseLong("- 1 2x3"), -12);
    EXPECT_EQ(parseLong("9223372036854775807"), INT64_MAX);
    const auto parseULong = [&](const std::string& s) { return LuaToMB::ParseULong(bytes(s), static_cast<int>(s.size())); };
    EXPECT_EQ(parseULong("1 2"), 12u);
    EXPECT_EQ(parseULong("-1"), 0u);  // no sign
    // 2^64 is 18446744073709551616, so 1 is left over.
    EXPECT_EQ(parseULong("18446744073709551617"), 1u);
    lua_State* L = luaL_newstate();
    const auto parseFloat = [&](const std::string& s) { return LuaToMB::ParseFloat(L, bytes(s), static_cast<int>(s.size())); };
    // Floats accept hexadecimal and surrounding spaces. Text that is no number gives 0, and a
    // value too large for a float gives infinity.
    EXPECT_EQ(parseFloat("1.5"), 1.5f);
    EXPECT_EQ(parseFloat("0x10"), 16.0f);
    EXPECT_EQ(parseFloat(" 2 "), 2.0f);
    EXPECT_EQ(parseFloat("abc"), 0.0f);
    EXPECT_EQ(parseFloat("1e300"), INFINITY);
    // The parser must leave the Lua stack as it found it.
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

class ScriptTableLoadTest : public MasterDataFixture {};

TEST_F(ScriptTableLoadTest, DescriptorsAndTextsOfTheAssets) {
    Resource("mb/json/two.json", R"({"fields": [{"name": "id", "type": "int"}], "files": ["two_a", "two_b"]})");
    Resource("mb/two_a.txt", "id\n1\n");
    Resource("mb/two_b.txt", "id\n2\n");
    // An empty files list is a valid table without rows, whereas a descriptor with no files entry
    // is an error.
    Resource("mb/json/none.json", R"({"fields": [{"name": "id", "type": "int"}], "files": []})");
    Resource("mb/json/nofiles.json", R"({"fields": [{"name": "id", "type": "int"}]})");
    Resource("mb/json/lost.json", R"({"fields": [{"name": "id", "type": "int"}], "files": ["two_a", "lost"]})");
    testsupport::LogCapture log;
    LuaToMB::RawTable t;
    EXPECT_TRUE(t.LoadConfig("mb/json/two"));
    // The rows follow the order of the files list. These descriptors set no ignoreTitle, yet the
    // "id" row of each text is dropped.
    EXPECT_EQ(Kept(t), (Rows{{"1"}, {"2"}}));
    t.Dispose();
    EXPECT_EQ(t.mCount, 0);
    EXPECT_TRUE(t.LoadConfig("mb/json/none"));
    EXPECT_EQ(t.mCount, 0);
    t.Dispose();
    EXPECT_TRUE(log.Errors().empty());

    EXPECT_FALSE(t.LoadConfig("mb/json/nofiles"));
    EXPECT_TRUE(log.Contains("LuaToMB.RawTable failed LoadJson : mb/json/nofiles\nmb/json/nofiles.json: files is missing"));
    EXPECT_FALSE(t.LoadConfig("mb/json/nothere"));
    EXPECT_TRUE(log.Contains("LuaToMB.RawTable failed LoadJson : mb/json/nothere\n"));
    // two_a is read before the missing text is reached, so the load fails with one row already in
    // the table.
    EXPECT_FALSE(t.LoadConfig("mb/json/lost"));
    EXPECT_TRUE(log.Contains("LuaToMB failed load table text : mb/lost"));
    EXPECT_EQ(t.mCount, 1);  // the first text's rows stay until disposal
    t.Dispose();

    const std::string bad = "{\"fields\": 3}";
    EXPECT_FALSE(t.LoadData(bad, nullptr, 0));
    EXPECT_TRUE(log.Contains("LuaToMB.RawTable failed LoadConfig : " + bad + "\n"));
}

TEST_F(ScriptTableLoadTest, HandedFilesAreParsedAsCopiesAndReleasedWithTheTable) {
    const Plumo::RawAsset::ByteArray bytes = std::make_shared<const std::vector<std::uint8_t>>(
        std::vector<std::uint8_t>{'i', 'd', '\n', '"', '4', '"', '"', '2', '"', '\n'});
    auto file = std::make_shared<Plumo::AssetBundleManager::RawAsset_File>(bytes, "quoted");
    LuaToMB::RawConfig cfg;
    cfg.fields = {{"id", "int", 0, false}};
    // Taken before the table exists, to be compared once the inner scope has destroyed it: a chunk
    // still held would make the two differ.
    const auto chunks = Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::ChunkHeap);
    {
        LuaToMB::RawTable t;
        ASSERT_TRUE(t.LoadConfig("mb/json/quoted", cfg, {file}));
        // The cell "4""2" in quotes becomes 4"2, so unescaping did take place, though not in the
        // asset's own bytes.
        EXPECT_EQ(Kept(t), (Rows{{"4\"2"}}));
        // The asset's bytes were not unescaped in place: another holder reads them as they are.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->bytep()), 10), "id\n\"4\"\"2\"\n");
    }
    EXPECT_EQ(Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::ChunkHeap), chunks);

    testsupport::LogCapture log;
    LuaToMB::RawTable t;
    // A null file among those handed in fails the load with a log line.
    EXPECT_FALSE(t.LoadConfig("mb/json/quoted", cfg, {nullptr}));
    EXPECT_TRUE(log.Contains("LuaToMB file data is null, may be multiple used : "));
}

}  // namespace
}  // namespace mbtest
