// The byte reader of tab-separated text: the grammar's byte rules (0 bytes, a CR before a
// 0, a byte-order mark), the newline rule and the string push.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "masterdata/LuaToMBParser.h"

namespace mbtest {
namespace {

class Recorder : public LuaToMB::Parser {
public:
    std::vector<std::vector<std::string>> rows{{}};
    void AppendText(std::uint8_t* p, std::uint8_t* e) override {
        rows.back().emplace_back(reinterpret_cast<char*>(p), static_cast<std::size_t>(e - p));
    }
    void AppendLine() override { rows.emplace_back(); }
};

// The rows of the bytes (the trailing open row dropped), as the reader reports them.
std::vector<std::vector<std::string>> Rows(std::string bytes) {
    Recorder r;
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
    EXPECT_TRUE(r.Parse(p, p + bytes.size()));
    r.rows.pop_back();
    return r.rows;
}

using RowsT = std::vector<std::vector<std::string>>;

TEST(ByteReader, TheGrammarOverBytes) {
    using namespace std::string_literals;
    const std::pair<std::string, RowsT> cases[] = {
        {"a\tb\r", {{"a", "b"}}},                              // a CR as the last byte
        {"a\tb\r\0x"s, {{"a", "b"}}},                          // a CR before a 0 byte
        {"a\tb\0c"s, {{"a", "b"}}},                            // a 0 in a plain cell ends the text
        {"a\t\0c"s, {{"a"}}},                                  // a 0 where a cell starts
        {"\"x\"\0y"s, {{"x\0y"s}}},                            // after a closing quote a 0 is ordinary
        {"\"x\0y\""s, {{"x\0y"s}}},                            // inside quotes too
        {"\xEF\xBB\xBFk\tv\n", {{"\xEF\xBB\xBFk", "v"}, {}}},  // the mark begins the first cell
        {"\"a\"\"b\"c\td\r\ne", {{"a\"bc", "d"}, {"e"}}},
        {"\"open\tx\n", {{"\"open\tx\n"}}},
        {"", {{}}},                                            // one row end
    };
    for (const auto& [bytes, rows] : cases) EXPECT_EQ(Rows(bytes), rows) << bytes;
}

TEST(ByteReader, AnUnterminatedQuoteIsCountedWithItsLine) {
    Recorder r;
    std::string bytes = "a\n\"b\n";
    auto* p = reinterpret_cast<std::uint8_t*>(bytes.data());
    r.Parse(p, p + bytes.size());
    EXPECT_EQ(r.mOpenQuotes, 1);
    EXPECT_EQ(r.mOpenQuoteLine, 2);
}

TEST(ByteReader, TheNewlineRule) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\\nb", "a\nb"}, {"a\\", "a\\"}, {"\\\\n", "\\\n"}, {"plain", "plain"}, {"", ""}};
    for (const auto& [in, out] : cases) {
        std::string text = in;
        const int n = LuaToMB::Parser::MakeNewline(reinterpret_cast<std::uint8_t*>(text.data()), static_cast<int>(text.size()));
        EXPECT_EQ(text.substr(0, static_cast<std::size_t>(n)), out) << in;
    }
}

TEST(ByteReader, PushStringPushesTheShortenedBytes) {
    lua_State* L = luaL_newstate();
    std::string text = "x\\ny";
    LuaToMB::PushString(L, reinterpret_cast<std::uint8_t*>(text.data()), static_cast<int>(text.size()));
    std::size_t length = 0;
    const char* pushed = lua_tolstring(L, -1, &length);
    EXPECT_EQ(std::string(pushed, length), "x\ny");
    lua_close(L);
}

}  // namespace
}  // namespace mbtest
