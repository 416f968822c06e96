// The constants-file reader and Tarvel.LoadXCode.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/XCodeUnpackFuzz.h"
#include "scriptapi/LuaRgsXCode.h"
#include "TarvelFixture.h"

namespace {

using DovaZur::LuaRgsXCode;
using scriptapitest::TarvelFixture;

using Constants = std::map<std::string, double>;

// Copies the values into an ordered map, so that a comparison does not depend on the order in
// which the reader yields them.
Constants Sorted(const LuaRgsXCode& reader) { return Constants(reader.Values().begin(), reader.Values().end()); }

// One row of the syntax table. An empty error marks text that must parse, so a row for failing
// text needs a non-empty error; its constants are then not looked at.
struct ParseCase {
    const char* what;
    std::string text;
    Constants constants;  // when error is empty
    std::string error;    // the whole text of a syntax error, or a part of another error
};

TEST(LuaRgsXCode, ReadsEveryCaseOfTheSyntax) {
    // Some rows worked out: enum items count up from 0 in each block or from the last given value,
    // so Y = 10 makes Z 11. Terms side by side add up, so 1 2 gives 3 and the next item 4. Values
    // wrap to signed 32 bits: 4294967297 is 2^32 + 1 and gives 1, and 0xFFFFFFFF gives -1. The NUL
    // row passes its length, 8, because a plain C string would end at the NUL and only repeat the
    // open comment row.
    const std::vector<ParseCase> cases = {
            {"define chain", "#define A 3\n#define B A + 2 - 1", {{"A", 3}, {"B", 4}}, ""},
            {"enum blocks", "enum { X, Y = 10, Z };\nenum { W };", {{"X", 0}, {"Y", 10}, {"Z", 11}, {"W", 0}}, ""},
            {"tag and trailing comma", "enum Flags { P = 0x10, Q, };", {{"P", 16}, {"Q", 17}}, ""},
            {"hexadecimal", "#define H 0xff", {{"H", 255}}, ""},
            {"signs", "#define N -5\n#define M - N", {{"N", -5}, {"M", 5}}, ""},
            {"terms side by side in an enum", "enum { E = 1 2, F };", {{"E", 3}, {"F", 4}}, ""},
            {"suffixes", "#define L1 100L\n#define U1 7U\n#define F1 2f", {{"L1", 100}, {"U1", 7}, {"F1", 2}}, ""},
            {"32-bit wrap", "#define W 4294967297\n#define V 2147483648\n#define X 0xFFFFFFFF",
             {{"W", 1}, {"V", -2147483648.0}, {"X", -1}}, ""},
            {"comments and skipped characters", "/* a\nb */ #define A (1) // two\r\n#define B 2 <>!",
             {{"A", 1}, {"B", 2}}, ""},
            {"empty text", "", {}, ""},
            {"semicolon after a define", "#define A 1;", {}, "bad token."},
            {"multiplication", "#define A 2 * 3", {}, "bad token."},
            {"decimal fraction", "#define X 1.5", {}, "bad token."},
            {"capital X is no prefix", "#define A 0X10", {}, "bad token."},
            {"a name left at the end is no keyword", "#define B 1 enum", {}, "bad token."},
            {"a longer enum name is the keyword", "#define enumX 1", {}, "missing token."},
            {"dup define", "#define A 1\n#define A 2", {}, "dup name."},
            {"dup enum item", "#define A 1\nenum { A };", {}, "dup name."},
            {"undefined name", "#define C D", {}, "'D'"},
            {"two names in an enum", "enum { A B };", {}, "bad enum"},
            {"enum without semicolon", "enum { A }", {}, "missing token."},
            {"enum without brace", "enum T A };", {}, "missing token."},
            {"define without name", "#define 1 2", {}, "missing token."},
            {"enum item no name", "enum { 1 };", {}, "bad enum value name."},
            {"define without value", "#define A", {}, "bad value token."},
            {"enum item without value", "enum { A = };", {}, "bad value token."},
            {"open comment", "#define A 1 /* open", {}, "unknown comment format."},
            {"NUL in a comment", std::string("/* a\0 */", 8), {}, "unknown comment format."},
            {"space after #", "# define A 1", {}, "bad format."},
            {"short #", "#def", {}, "bad format."},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each row, so that names defined by one row cannot count as duplicates
        // in the next.
        LuaRgsXCode reader;
        if (c.error.empty()) {
            // The assertion leaves the whole test when a row throws, so later rows are not run;
            // the trace above names the row.
            ASSERT_NO_THROW(reader.Parse(c.text));
            EXPECT_EQ(Sorted(reader), c.constants);
            continue;
        }
        // Made anew for each failing row, so the list compared below holds only what this one
        // parse logged.
        testsupport::LogCapture log;
        try {
            reader.Parse(c.text);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // A syntax error: its exact text, logged once before it is raised.
            EXPECT_EQ(std::string(e.what()), c.error);
            // Comparing the whole list checks both the text and the count: a second log of the
            // same error would fail.
            EXPECT_EQ(log.Errors(), std::vector<std::string>{c.error});
        } catch (const std::out_of_range& e) {
            // out_of_range derives from logic_error, not runtime_error, so the handler above does
            // not take it. Only a part of its text is compared.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

TEST(LuaRgsXCode, CountsLinesOfEveryEnding) {
    LuaRgsXCode reader;
    reader.Parse("#define a 1\r\n#define b 2\r#define c 3\n/*\n\n*/#define d 4");
    std::vector<int> defineLines;
    for (const auto& token : reader.Tokens())
        if (token.mType == LuaRgsXCode::TokenType::Define) defineLines.push_back(token.mTxtLine);
    EXPECT_EQ(defineLines, (std::vector<int>{1, 2, 3, 6}));
    // The token list is closed by a None token after the last define.
    EXPECT_EQ(reader.Tokens().back().mType, LuaRgsXCode::TokenType::None);
}

class LoadXCodeTest : public TarvelFixture {};

TEST_F(LoadXCodeTest, ReadsTheTextAssetIntoTheTable) {
    AddFile("consts/k.txt", "#define A 3\nenum Tag { X, Y };\n");
    // K starts with a key the file lacks and one that it defines: keep must survive and A must go
    // from 0 to 3.
    ASSERT_EQ(Run("K = {keep = 1, A = 0}; ok = Tarvel.LoadXCode(K, 'consts/k')"), "");
    // table.concat takes only strings and numbers, hence tostring for the boolean and for the nil.
    // K.Tag is nil because an enum's own name is no constant; only its items are.
    EXPECT_EQ(Eval("table.concat({tostring(ok), K.keep, K.A, K.X, K.Y, tostring(K.Tag)}, ' ')"), "true 1 3 0 1 nil");
    EXPECT_EQ(Eval("select('#', Tarvel.LoadXCode(K, 'consts/k'))"), "1");
}

TEST_F(LoadXCodeTest, MissingTableNameOrFileGiveFalse) {
    AddFile("consts/k.txt", "#define A 3");
    EXPECT_EQ(Eval("Tarvel.LoadXCode(nil, 'consts/k')"), "false");
    EXPECT_EQ(Eval("Tarvel.LoadXCode(5, 'consts/k')"), "false");
    EXPECT_EQ(Eval("Tarvel.LoadXCode({})"), "false");
    ASSERT_EQ(Run("K = {}; ok = Tarvel.LoadXCode(K, 'consts/none')"), "");
    // next returns nil for an empty table, so this shows that a missing file adds no key at all.
    EXPECT_EQ(Eval("tostring(ok) .. ' ' .. tostring(next(K))"), "false nil");
}

TEST_F(LoadXCodeTest, AFailedReadReachesTheScriptAndLeavesTheTableUnchanged) {
    AddFile("consts/bad.txt", "#define A 1\n#define B 2\n#define A 3");
    // pcall keeps the error in err, so Run itself succeeds and the message can be examined below.
    ASSERT_EQ(Run("K = {B = 'old'}; ok, err = pcall(Tarvel.LoadXCode, K, 'consts/bad')"), "");
    EXPECT_EQ(Eval("ok"), "false");
    const std::string err = Eval("err");
    EXPECT_NE(err.find("[SafeCall] : exception \n"), std::string::npos) << err;
    EXPECT_NE(err.find("dup name."), std::string::npos) << err;
    // B is read without error before the second A fails, yet K.B keeps its old value: nothing is
    // written to the table until the whole text has been read.
    EXPECT_EQ(Eval("tostring(K.A) .. ' ' .. K.B"), "nil old");
}

// The fuzz harness's one input over a few seeds of both kinds, so that it runs with every
// build.
TEST_F(LoadXCodeTest, TheFuzzHarnessRunsItsSeeds) {
    using namespace std::string_literals;
    // The s suffix makes each literal a std::string of its full length. Without it, the seeds that
    // begin with \0 would become empty strings and the comment seed would lose what follows its
    // inner NUL.
    const std::vector<std::string> seeds = {
            "\0#define A 3\nenum T { X = A + 1, Y, };\n/* c */ #define B X - 2"s,
            "\0enum { A = 0x7fffffff 1 };"s,
            "\0/* \0 */"s,
            "\1\2HiXYZ"s,
            "\1\x04zc9bf\x01\x02\x03"s,
            "\1\x03lLd0123456789abcdef"s,
            "\1\xff"s,
    };
    // The harness works on the fixture's own Lua state, so each input must leave the stack at this
    // height; values left behind would pile up from seed to seed.
    const int top = lua_gettop(L);
    for (const std::string& seed : seeds) {
        fuzz::XCodeUnpackFuzzOne(L, reinterpret_cast<const std::uint8_t*>(seed.data()), seed.size());
        EXPECT_EQ(lua_gettop(L), top);
    }
    // A repack of what unpack read gives the same bytes.
    EXPECT_EQ(Eval("string.pack('Hi', string.unpack('Hi', 'HiXYZ!')) == 'HiXYZ!'"), "true");
}

}  // namespace
