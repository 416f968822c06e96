// The game's functions in the string table.
#include <string>
#include <utility>
#include <vector>

#include "foundation/NativeMemory.h"
#include "scriptapi/LuaToCString.h"
#include "scriptapi/StringMergeHelper.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;

// For ExpectAll, expected is the whole result; for ExpectErrors it is a piece that must occur
// somewhere in the error message.
struct Case {
    const char* expression;
    const char* expected;
};

class LuaToCStringTest : public TarvelFixture {
protected:
    // The base SetUp runs first because the helpers need a live Lua state. `all` puts the number
    // of results in front, so no result ("0:") differs from one empty result ("1:"), and a
    // trailing nil still counts: all('a', nil) gives "2:a|nil". The extra parentheses in `hex`
    // drop the second value of gsub, the number of replacements.
    void SetUp() override {
        TarvelFixture::SetUp();
        // Lists of results as one text, and binary texts in hexadecimal.
        ASSERT_EQ(Run("function all(...) local t = {...} for i = 1, select('#', ...) do t[i] = tostring(t[i]) end "
                      "return select('#', ...) .. ':' .. table.concat(t, '|') end "
                      "function hex(s) return (s:gsub('.', function(c) return string.format('%02X', c:byte()) end)) end"),
                  "");
    }

    void ExpectAll(const std::vector<Case>& cases) {
        for (const Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    }
    // Each call fails with an error holding the text.
    void ExpectErrors(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            // A piece of the message is enough here, since errors raised as C++ exceptions carry a
            // "[SafeCall]" prefix before their own text.
            const std::string message = ErrorOf(c.expression);
            EXPECT_NE(message.find(c.expected), std::string::npos) << c.expression << " gave: " << message;
        }
    }
    // A snapshot of the memory held under the merge type. Comparing two snapshots shows whether a
    // build gave back what it allocated.
    static Plumo::NativeMemory::Info MergeMemory() { return Plumo::NativeMemory::GetInfo(Plumo::NativeMemoryType::StringMerge); }
};

TEST_F(LuaToCStringTest, RegistersInOrderWithBufferAppendLast) {
    const int top = lua_gettop(L);
    // SetUp has already registered functions, so the new ones are found relative to the old count:
    // first is the index that the next registration gets.
    const std::int32_t first = LuaRgsHelper::SafeCall::Count() + 1;
    LuaToCString::Register(L);
    EXPECT_EQ(lua_gettop(L), top);
    const std::vector<std::string> names = {"splitn",   "filename",    "head_of",  "tail_of",   "bit",
                                            "pack",     "unpack",      "merge",    "buffer_concat", "replace",
                                            "CSFormat", "Substring",   "Trim",     "Length",    "ToByteArray",
                                            "ByteArrayToString", "ByteArrayToTable", "buffer_append"};
    // This has to stop the test on a mismatch, because the loop below dereferences a record for
    // each name.
    ASSERT_EQ(LuaRgsHelper::SafeCall::Count() - first + 1, static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(LuaRgsHelper::SafeCall::Record(first + static_cast<std::int32_t>(i))->name, names[i]);
    // buffer_append keeps the tostring it was registered with.
    ASSERT_EQ(Run("local keep = tostring; tostring = function() return 'X' end; "
                  "seen = {}; string.buffer_append(seen, {}); tostring = keep"),
              "");
    // Only the start is compared, since the rest of a table's default text is an address. An "X"
    // here would mean that the global tostring was looked up at call time.
    EXPECT_EQ(Eval("seen[1]:sub(1, 6)"), "table:");
    // Method syntax on a text.
    EXPECT_EQ(Eval("all(('a,b'):splitn(','))"), "2:a|b");
}

TEST_F(LuaToCStringTest, SplitnAndThePathAndBitTests) {
    // The separator is a set of characters, so ';,' splits at either one. The last field takes the
    // unsplit rest: twelve numbers without a count give nine fields and then "9,10,11". An empty
    // subject gives no result at all, and a count of 2.9 is cut to 2. For bits, index 15 of
    // '\0\128' is bit 7 of the second byte, which is set; an index outside the text answers false.
    ExpectAll({
            {"all(string.splitn('a,b,,c', ','))", "4:a|b||c"},
            {"all(string.splitn('a,b,c', ',', 2))", "2:a|b,c"},
            {"all(string.splitn('a;b,c', ';,'))", "3:a|b|c"},
            {"all(string.splitn('a,', ','))", "2:a|"},
            {"all(string.splitn('a,b', ',', 1))", "1:a,b"},
            {"all(string.splitn('a,b', ''))", "1:a,b"},
            {"all(string.splitn('', ','))", "0:"},
            {"all(string.splitn('0,1,2,3,4,5,6,7,8,9,10,11', ','))", "10:0|1|2|3|4|5|6|7|8|9,10,11"},
            {"all(string.splitn('a,b,c', ',', 2.9))", "2:a|b,c"},
            {"string.filename('dir/sub\\\\file.txt')", "file.txt"},
            {"string.filename('dir/')", ""},
            {"string.filename('plain')", "plain"},
            {"tostring(string.filename(''))", "nil"},
            {"all(string.head_of('abc', 'ab'), string.head_of('abc', ''), string.head_of('ab', 'abc'), "
             "string.head_of('abc', 'b'))",
             "4:true|true|false|false"},
            {"all(string.tail_of('abc', 'bc'), string.tail_of('abc', ''), string.tail_of('bc', 'abc'), "
             "string.tail_of('abc', 'ab'))",
             "4:true|true|false|false"},
            {"all(string.bit('\\5', 0), string.bit('\\5', 1), string.bit('\\5', 2), string.bit('\\5', 8), "
             "string.bit('\\5', -1), string.bit('', 0), string.bit('\\0\\128', 15))",
             "7:true|false|true|false|false|false|true"},
    });
    ExpectErrors({{"string.splitn('a,b', ',', 11)", "bad splitn count, must less than 10"}});
    // The same call through Run compares the whole message, which shows that this error carries no
    // prefix or script position.
    EXPECT_EQ(Run("string.splitn('a,b', ',', 11)"), "bad splitn count, must less than 10");
}

TEST_F(LuaToCStringTest, PackAndUnpackRecords) {
    ExpectAll({
            {"hex(string.pack('Hi', 258, -2))", "0201FEFFFFFF"},
            {"all(string.unpack('Hi', string.pack('Hi', 258, -2)))", "2:258|-2"},
            {"string.pack('c4', 'abcdef')", "abcd"},
            {"hex(string.pack('c4', 'ab'))", "61620000"},
            {"hex(string.pack('c2z', 12345, 7))", "31323700"},
            {"hex(string.pack('cz', 'x', {}))", "00"},
            {"hex(string.pack('bBhI', 200, -1, 70000, -5))", "C8FF7011" "00000000"},
            {"hex(string.pack('I', 1e20))", "FFFFFFFF"},
            {"hex(string.pack('l', -1))", "FFFFFFFFFFFFFFFF"},
            {"hex(string.pack('L', '258'))", "0201000000000000"},
            {"hex(string.pack('i'))", "00000000"},
            {"string.pack('')", ""},
            {"all(string.pack(nil))", "0:"},
            {"all(string.unpack('bBhHiI', string.pack('bBhHiI', -1, 255, -300, 65535, -70000, 4294967295)))",
             "6:-1|255|-300|65535|-70000|4294967295"},
            {"all(string.unpack('lL', string.pack('lL', -1, '123')))", "2:18446744073709551615|123"},
            {"all(string.unpack('zc3c', string.pack('zc3c', 'hi', 'xyz', 'q')))", "3:hi|xyz|"},
            {"all(string.unpack('fd', '\\0\\0\\128\\63' .. '\\0\\0\\0\\0\\0\\0\\240\\63'))", "2:1|1"},
            {"all(string.unpack('', 'x'))", "0:"},
            {"all(string.unpack('b', nil))", "0:"},
            {"#string.pack('c64000', '')", "64000"},
    });
    // The buffer holds 64000 bytes: c64000 just fits, while 64000 letters under z fail because of
    // the closing zero. The large counts are chosen for what wrapping would do: 4294967296 would
    // become 0 in 32 bits and 18446744073709551617 would become 1 in 64 bits, and both calls would
    // then pass unnoticed.
    ExpectErrors({
            {"string.pack('d', 1)", "bad format char : d"},
            {"string.pack('i i', 1, 2)", "bad format char :  "},
            {"string.unpack('z', 'abc')", "bad null ending string"},
            {"string.unpack('i', 'abc')", "unpack load overflow"},
            {"string.unpack('x', 'abc')", "bad format char : x"},
            {"string.unpack('c4', 'ab')", "unpack push_string overflow"},
            {"string.pack('c64000b', '', 1)", "pack buffer overflow"},
            {"string.pack('z', string.rep('a', 64000))", "pack buffer overflow"},
            // Oversized counts saturate: an overflow error, never a wrapped length.
            {"string.pack('c99999999999999999999', 'a')", "pack buffer overflow"},
            {"string.pack('c4294967296', 'a')", "pack buffer overflow"},
            {"string.unpack('c99999999999999999999', 'a')", "unpack push_string overflow"},
            {"string.unpack('c18446744073709551617', 'a')", "unpack push_string overflow"},
    });
}

TEST_F(LuaToCStringTest, MergeBuildsFromTheTemplate) {
    // Indexes count from zero, and a table as the second argument supplies the values itself, so
    // '{1}' takes its second entry. A missing index, a boolean or a table as a value adds nothing.
    // D clamps to the signed 32-bit range (1e12 gives 2147483647) and drops the fraction, X turns
    // -1 into 0, and a width counts digits without the sign, so -5 under d3 is "-005".
    ExpectAll({
            {"string.merge('{0}-{1}', 'a', 7)", "a-7"},
            {"string.merge('{0:X4}', 255)", "00FF"},
            {"string.merge('{0:x}', 3054)", "bee"},
            {"string.merge('{0:d3}', -5)", "-005"},
            {"string.merge('{1}', {'a', 'b'})", "b"},
            {"string.merge('{2}', 'a')", ""},
            {"string.merge('a{{b}}c')", "a{b}c"},
            {"string.merge('plain')", "plain"},
            {"all(string.merge())", "0:"},
            {"string.merge('{0}|{1}|{2}', 1.5, true, {})", "1.5||"},
            {"string.merge('{0:X}|{0:D}|{1:d}|{2:D}', -1, 3.9, 1e12)", "0|-1|3|2147483647"},
            {"string.merge('{0:D}', -2147483648)", "-2147483648"},
            {"string.merge('{0:x10}', 4294967295)", "00ffffffff"},
            {"string.merge('{99999999999}', 'a')", ""},
            {"string.merge('<{0}>', {'t'})", "<t>"},
    });
    // The number in the message is the one-based position of the brace that starts the trouble,
    // not of the character where parsing stopped: 'ab{0' reports 3 and 'a{b}' reports 2.
    ExpectErrors({
            {"string.merge('x}', 1)", "string.merge error 2 : bad escape }"},
            {"string.merge('ab{0', 1)", "string.merge error 3 : not match }"},
            {"string.merge('{0:X4', 1)", "string.merge error 1 : not match }"},
            {"string.merge('{', 1)", "string.merge error 1 : not match }"},
            {"string.merge('{}', 1)", "string.merge error 1 : bad arg index"},
            {"string.merge('{:x}', 1)", "string.merge error 1 : bad arg index"},
            {"string.merge('a{b}', 1)", "string.merge error 2 : bad digit char"},
            {"string.merge('{0:q}', 1)", "string.merge error 1 : bad arg format"},
            {"string.merge('{0:X4a}', 1)", "string.merge error 1 : bad digit char of size"},
    });
    // Unlike the splitn count error, a merge error passes through the SafeCall wrapper, which puts
    // its own line in front.
    EXPECT_NE(ErrorOf("string.merge('x}', 1)").find("[SafeCall] : exception \n"), std::string::npos);
}

TEST_F(LuaToCStringTest, ALongMergeComesOutWholeAndLeavesNoPage) {
    // Without this warm-up the first block would be allocated during the measured merge, and the
    // later comparisons would fail although nothing leaked.
    ASSERT_EQ(Eval("string.merge('{0}', 'warm')"), "warm");  // the first block exists from here on
    const Plumo::NativeMemory::Info firstBlock = MergeMemory();
    EXPECT_EQ(firstBlock.count, 1);
    // Page, scratch area and allocation header come from one allocation, which is why the count
    // above is 1.
    EXPECT_EQ(firstBlock.size, StringMergeHelper::kPageSize + StringMergeHelper::kScratchSize +
                                       Plumo::NativeMemory::kHeaderSize);
    // The texts stay in globals so that the failing merge further down can use them again.
    // Different letters make swapped or repeated pages visible, which the length of 9000 alone
    // would not.
    ASSERT_EQ(Run("a, b, c = string.rep('a', 4000), string.rep('b', 4000), string.rep('c', 1000) "
                  "m = string.merge('{0}{1}{2}', a, b, c)"),
              "");
    EXPECT_EQ(Eval("#m"), "9000");
    EXPECT_EQ(Eval("m == a .. b .. c"), "true");
    EXPECT_EQ(MergeMemory(), firstBlock);
    // The first block is still allocated at this point, so PageCount counts just the extra pages.
    EXPECT_EQ(LuaToCString::MergeHelper().PageCount(), 0u);
    // An error after two pages were opened frees them too.
    EXPECT_NE(ErrorOf("string.merge('{0}{1}{2}x}', a, b, c)").find("string.merge error 11 : bad escape }"),
              std::string::npos);
    // The stray brace is the eleventh character, so all three texts were already written when the
    // error arose; equal snapshots show that the error path gave the extra pages back.
    EXPECT_EQ(MergeMemory(), firstBlock);
    // A long run of zeros from a width.
    EXPECT_EQ(Eval("#string.merge('{0:d10000}', 7)"), "10000");
    // The width makes 9999 zeros and one digit, so padding also has to run across pages and
    // release them.
    EXPECT_EQ(MergeMemory(), firstBlock);
}

// A Lua error unwinding a build (the C++ build of Lua throws) frees its pages as well.
int FailMidBuild(lua_State* L) {
    // This is the same helper object that string.merge uses, so pages left open here would show up
    // in the merge memory.
    StringMergeHelper& out = LuaToCString::MergeHelper();
    out.Reset();
    // The guard must exist before anything is appended: its destructor gives the pages back when
    // the error unwinds this frame.
    const StringMergeHelper::Scope scope(out);
    out.AppendRepeat('a', 9000);
    // The page count is evaluated before luaL_error leaves the function, so the message reports
    // the pages as they were while still open.
    return luaL_error(L, "failed mid build with %d pages", static_cast<int>(out.PageCount()));
}

TEST_F(LuaToCStringTest, ALuaErrorDuringABuildLeavesNoPage) {
    ASSERT_EQ(Eval("string.merge('{0}', 'warm')"), "warm");
    const Plumo::NativeMemory::Info firstBlock = MergeMemory();
    lua_pushcfunction(L, &FailMidBuild);
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    // The message proves that the build really had extra pages open when it failed; without that,
    // the memory comparison below could pass for nothing.
    EXPECT_STREQ(lua_tostring(L, -1), "failed mid build with 2 pages");
    lua_pop(L, 1);
    EXPECT_EQ(MergeMemory(), firstBlock);
}

TEST_F(LuaToCStringTest, TextBuffers) {
    ASSERT_EQ(Run("t = {'x'}; inner = {}; string.buffer_append(t, 'a', inner, 2, nil)"), "");
    // t[5] would print as nil whether it holds nil or the text 'nil', but a length of 5 means that
    // the slot is filled, so nil was appended as text. The table is stored as its tostring text,
    // while the number keeps its type.
    EXPECT_EQ(Eval("all(#t, t[1], t[2], t[3] == tostring(inner), type(t[4]), t[4], t[5])"), "7:5|x|a|true|number|2|nil");
    // The pieces add up to 5000 characters and neighbours use different letters, so a lost or
    // misplaced piece changes the result.
    ASSERT_EQ(Run("big = {} for i = 1, 50 do big[i] = string.rep(string.char(64 + i % 26), 100) end"), "");
    EXPECT_EQ(Eval("string.buffer_concat(big) == table.concat(big)"), "true");
    EXPECT_EQ(Eval("#string.buffer_concat(big)"), "5000");
    // Lengths 3999 + 2, 4000 and 4001 lie around the point where the text outgrows one page, first
    // with a piece that crosses it and then with single pieces that just fit or just do not.
    ExpectAll({
            {"string.buffer_concat({'a', 1, 'b', 2.5})", "a1b2.5"},
            {"string.buffer_concat({})", ""},
            {"string.buffer_concat({string.rep('a', 3999), 'bc'}) == string.rep('a', 3999) .. 'bc'", "true"},
            {"#string.buffer_concat({string.rep('a', 4000)})", "4000"},
            {"#string.buffer_concat({string.rep('a', 4001)})", "4001"},
    });
    ExpectErrors({{"string.buffer_append(5, 'a')", "bad table"}, {"string.buffer_concat('a')", "bad table"}});
}

TEST_F(LuaToCStringTest, CompositeFormatting) {
    // With no arguments the text comes back untouched, doubled braces included. A string argument
    // stays text, so X leaves '255' as it is, and nil adds nothing. In '{13}{0}' the result "130"
    // is 13 followed by 0. A positive width aligns to the right and a negative one to the left.
    ExpectAll({
            {"string.CSFormat('a {0} {{x}}')", "a {0} {{x}}"},
            {"string.CSFormat('{0}-{1}', 'a', 2)", "a-2"},
            {"string.CSFormat('{0,3}|{1,-2}|', 'a', 'b')", "  a|b |"},
            {"string.CSFormat('{0:X}{1}', '255', nil)", "255"},
            {"string.CSFormat('{4}{3}{2}{1}{0}', 1, 2, 3, 4, 5)", "54321"},
            {"string.CSFormat('{0}{4}', 'p', 2, 3, 4, 'q')", "pq"},
            {"string.CSFormat('{13}{0}', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)", "130"},
            {"string.CSFormat('{12}', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)", "12"},
    });
    ExpectErrors({{"string.CSFormat('{1}', 'a')", "[SafeCall] : exception \n"},
                  {"string.CSFormat('{0', 'a')", "[SafeCall] : exception \n"},
                  {"string.CSFormat(nil)", "[SafeCall] : exception \n"}});
}

TEST_F(LuaToCStringTest, TextsCountUtf16Units) {
    // Lengths and offsets count UTF-16 units, not bytes: the two-byte letter is one unit, the
    // four-byte character is a surrogate pair and so two, and an invalid byte counts as one. Trim
    // without a set removes spaces but leaves tabs. replace takes its search text literally and
    // scans left to right without overlap, so 'aaa' becomes "ba"; without a replacement it deletes
    // the match.
    ExpectAll({
            {"string.Length('h\\195\\169llo')", "5"},
            {"string.Length('a\\240\\159\\152\\128')", "3"},
            {"string.Length('\\255')", "1"},
            {"string.Length('')", "0"},
            {"string.Substring('h\\195\\169llo', 1, 3) == '\\195\\169ll'", "true"},
            {"string.Substring('h\\195\\169llo', 2)", "llo"},
            {"string.Substring('abc', 3)", ""},
            {"string.Substring('abc', 1, 0)", ""},
            {"string.Trim('  a b  ')", "a b"},
            {"string.Trim('xxaxx', 'x')", "a"},
            {"string.Trim('\\ta\\t')", "\ta\t"},
            {"string.Trim('ab', '')", "ab"},
            {"string.Trim('   ')", ""},
            {"string.Trim('\\195\\169a\\195\\169', '\\195\\169')", "a"},
            {"string.replace('a.b.c', '.', '--')", "a--b--c"},
            {"string.replace('aaa', 'aa', 'b')", "ba"},
            {"string.replace('abc', 'b')", "ac"},
    });
    // A start equal to the length is still valid and gives an empty text, but one past it fails,
    // as does a range that ends too late: start 1 plus length 3 is 4, beyond the three units of
    // 'abc'.
    ExpectErrors({{"string.Substring('abc', 4)", "[SafeCall] : exception \n"},
                  {"string.Substring('abc', -1)", "[SafeCall] : exception \n"},
                  {"string.Substring('abc', 1, 3)", "[SafeCall] : exception \n"},
                  {"string.Substring('abc', 1, -1)", "[SafeCall] : exception \n"},
                  {"string.Length(nil)", "[SafeCall] : exception \n"},
                  {"string.replace('abc', '', 'x')", "[SafeCall] : exception \n"}});
}

TEST_F(LuaToCStringTest, ByteArraysReadOnlyTheirOwnBytes) {
    // The array is kept in a global because each following Eval runs as a separate piece of
    // script. Its Length is 3, as the accented letter takes two bytes in UTF-8.
    ASSERT_EQ(Run("b = string.ToByteArray('h\\195\\169')"), "");
    ExpectAll({
            {"type(b) .. ' ' .. b.Length", "userdata 3"},
            {"table.concat(string.ByteArrayToTable(b), ',')", "104,195,169"},
            {"string.ByteArrayToString(b) == 'h\\195\\169'", "true"},
            {"all(string.ByteArrayToTable(nil))", "0:"},
            {"#string.ByteArrayToTable(string.ToByteArray(''))", "0"},
    });
    // Anything but a byte array fails the call; nothing is read as memory.
    ExpectErrors({{"string.ByteArrayToString('abc')", "[SafeCall] : exception \n"},
                  {"string.ByteArrayToString(nil)", "[SafeCall] : exception \n"},
                  {"string.ByteArrayToTable({})", "[SafeCall] : exception \n"},
                  {"string.ByteArrayToTable(7)", "[SafeCall] : exception \n"},
                  {"string.ByteArrayToTable(newproxy(true))",
                   "[SafeCall] : exception \n"}});
}

}  // namespace
