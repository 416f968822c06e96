/*
 * Pins down how UTF8 turns bytes into UTF-16 units and back, from the raw Decode and Convert
 * routines up to strings, native buffers, a shared cache and files on disk. The two raw routines
 * run through tables of rows, and their destinations carry spare guard elements so that a write
 * beyond the allowed room shows up. Decode answers refused text with 0, while a sequence cut off
 * at the end or a full destination only shortens the result. The buffer test also compares
 * NativeMemory totals before and after, so a buffer that is not given back is noticed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "foundation/NativeMemory.h"
#include "foundation/UTF8.h"

using Plumo::NativeMemory;
using Plumo::NativeMemoryType;
using Plumo::UTF8;
using Bytes = std::vector<std::uint8_t>;
using Units = std::vector<char16_t>;

namespace {

// Puts n one-unit characters in front of tail, so a row can choose how many units Decode has
// written by the time it meets the tail: Ascii(33, ...) reaches its F5 byte after 33 units.
Bytes Ascii(int n, Bytes tail = {}) {
    Bytes bytes(static_cast<std::size_t>(n), 'a');
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}
// Builds the matching expectation for Ascii: n bytes of 'a' decode to n units, since each ASCII
// byte becomes one unit.
Units AsciiUnits(int n, Units tail = {}) {
    Units units(static_cast<std::size_t>(n), u'a');
    units.insert(units.end(), tail.begin(), tail.end());
    return units;
}

}  // namespace

// Every accepted and rejected form in one table. room is the destination length in units
// (-1: as many as there are bytes); the expected units are exactly what is written, and
// nothing may be written past them.
TEST(Utf8Test, DecodeAcceptsAndRejectsByTheTable) {
    // An empty expected list stands both for refused text and for text that yields nothing,
    // because Decode returns 0 for either.
    struct Case {
        const char* name;
        Bytes bytes;
        int room;
        Units expected;
    };
    // The pair rows follow the UTF-16 arithmetic: F0 9F 98 80 is U+1F600, less 0x10000 leaves
    // 0xF600, whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00. Truncation
    // counts only where the bytes run out: 41 C3 keeps 'A', but C3 41 is refused because the byte
    // after the lead is present and is not a continuation.
    const Case cases[] = {
        // Valid forms of one to four bytes.
        {"ascii", {0x61, 0x62, 0x63}, -1, {u'a', u'b', u'c'}},
        {"two bytes", {0xC3, 0xA9}, -1, {0x00E9}},
        {"smallest two bytes", {0xC2, 0x80}, -1, {0x0080}},
        {"three bytes", {0xE2, 0x82, 0xAC}, -1, {0x20AC}},
        {"smallest three bytes", {0xE0, 0xA0, 0x80}, -1, {0x0800}},
        {"just below surrogates", {0xED, 0x9F, 0xBF}, -1, {0xD7FF}},
        {"largest three bytes", {0xEF, 0xBF, 0xBF}, -1, {0xFFFF}},
        {"mixed", {0x41, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD, 0xF0, 0x9F, 0x98, 0x80, 0x7A}, -1,
         {u'A', 0x00E9, 0x4E2D, 0xD83D, 0xDE00, u'z'}},
        // Four bytes become a surrogate pair.
        {"surrogate pair", {0xF0, 0x9F, 0x98, 0x80}, -1, {0xD83D, 0xDE00}},
        {"smallest four bytes", {0xF0, 0x90, 0x80, 0x80}, -1, {0xD800, 0xDC00}},
        {"largest code point", {0xF4, 0x8F, 0xBF, 0xBF}, -1, {0xDBFF, 0xDFFF}},
        // A byte-order mark is an ordinary character.
        {"byte-order mark", {0xEF, 0xBB, 0xBF, 0x41}, -1, {0xFEFF, u'A'}},
        // Overlong forms.
        {"overlong C0", {0xC0, 0x80}, -1, {}},
        {"overlong C1", {0xC1, 0xBF}, -1, {}},
        {"overlong E0", {0xE0, 0x9F, 0xBF}, -1, {}},
        {"overlong F0", {0xF0, 0x8F, 0xBF, 0xBF}, -1, {}},
        {"overlong after text", {0x41, 0x42, 0xC0, 0x80}, -1, {}},
        // Stray and missing continuation bytes.
        {"stray continuation", {0x80}, -1, {}},
        {"stray after text", {0x41, 0xBF, 0x42}, -1, {}},
        {"two-byte lead then ascii", {0xC3, 0x41}, -1, {}},
        {"bad second of three", {0xE2, 0x28, 0xA1}, -1, {}},
        {"bad third of three", {0xE2, 0x82, 0x28}, -1, {}},
        {"bad third of four", {0xF0, 0x9F, 0x28, 0x80}, -1, {}},
        {"bad fourth of four", {0xF0, 0x9F, 0x98, 0x28}, -1, {}},
        // Truncated sequences at the end are dropped, the rest kept.
        {"cut two bytes", {0x41, 0xC3}, -1, {u'A'}},
        {"cut three bytes", {0x41, 0xE2, 0x82}, -1, {u'A'}},
        {"cut four bytes", {0x41, 0xF0, 0x9F, 0x98}, -1, {u'A'}},
        {"only a lead byte", {0xC3}, -1, {}},
        {"cut five-byte lead", {0x41, 0xF8, 0x88}, -1, {u'A'}},
        // Leads of five and six bytes, and bytes that never lead.
        {"five-byte form", {0xF8, 0x88, 0x80, 0x80, 0x80}, -1, {}},
        {"six-byte form", {0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, -1, {}},
        {"FE", {0xFE}, -1, {}},
        {"FF after text", {0x41, 0xFF}, -1, {}},
        // Code points past U+10FFFF: F4 90 is refused anywhere; F5 to F7 refuse the whole
        // text while at most 32 units are written, and end it there afterwards.
        {"F4 90", {0xF4, 0x90, 0x80, 0x80}, -1, {}},
        {"F4 90 after text", Ascii(40, {0xF4, 0x90, 0x80, 0x80}), -1, {}},
        {"F5 first", {0xF5, 0x80, 0x80, 0x80}, -1, {}},
        {"F7 first", {0xF7, 0xBF, 0xBF, 0xBF}, -1, {}},
        {"F5 after 32 units", Ascii(32, {0xF5, 0x80, 0x80, 0x80}), -1, {}},
        {"F5 after 33 units", Ascii(33, {0xF5, 0x80, 0x80, 0x80, 0x41}), -1, AsciiUnits(33)},
        {"F5 after 40 units", Ascii(40, {0xF5, 0x80, 0x80, 0x80}), -1, AsciiUnits(40)},
        // Encoded surrogates.
        {"encoded high surrogate", {0xED, 0xA0, 0x80}, -1, {}},
        {"encoded low surrogate", {0xED, 0xBF, 0xBF}, -1, {}},
        // A full destination shortens the result.
        {"ascii into 2", {0x61, 0x62, 0x63}, 2, {u'a', u'b'}},
        {"two bytes into a full one", {0x41, 0xC3, 0xA9}, 1, {u'A'}},
        {"pair into one free unit", {0x41, 0xF0, 0x9F, 0x98, 0x80}, 2, {u'A'}},
        {"pair into exactly two", {0x41, 0xF0, 0x9F, 0x98, 0x80}, 3, {u'A', 0xD83D, 0xDE00}},
        {"no room", {0x41}, 0, {}},
        {"negative room", {0x41}, -5, {}},
        {"empty source", {}, 4, {}},
    };
    // No row expects this value, so a guard or unused unit that still holds it was not overwritten
    // by an expected unit.
    constexpr char16_t kUntouched = 0xAAAA;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only -1 is replaced, which is why the negative-room row uses -5: that value reaches
        // Decode as it stands. One unit per byte is enough room, since even a four-byte sequence
        // yields only two units.
        const int room = c.room == -1 ? static_cast<int>(c.bytes.size()) : c.room;
        // Four guard units follow the room. A negative room counts as 0 here, so the pointer
        // handed to Decode still refers to real storage.
        Units destination(static_cast<std::size_t>(room > 0 ? room : 0) + 4, kUntouched);
        const int written =
            UTF8::Decode(destination.data(), room, c.bytes.data(), static_cast<int>(c.bytes.size()));
        // Stops the test on a wrong count, because the checks below use written as the end of a
        // range inside destination.
        ASSERT_EQ(written, static_cast<int>(c.expected.size()));
        // The units written are the expected ones for an accepted text; a rejected one
        // (result 0) may have written units before the fault, which callers never read.
        if (written > 0) {
            // For the row that offers a pair one free unit, written is 1 and unit 1 must still be
            // untouched: half a surrogate pair may not be left behind.
            EXPECT_EQ(Units(destination.begin(), destination.begin() + written), c.expected);
            for (std::size_t i = static_cast<std::size_t>(written); i < destination.size(); ++i)
                EXPECT_EQ(destination[i], kUntouched) << "unit " << i << " written past the result";
        }
        // This check runs for refused rows too: they may leave units inside the room, but never in
        // the guard units after it.
        for (std::size_t i = static_cast<std::size_t>(room > 0 ? room : 0); i < destination.size(); ++i)
            ASSERT_EQ(destination[i], kUntouched) << "unit " << i << " written past the destination";
    }
}

TEST(Utf8Test, TrailingTableAndContinuationTest) {
    // The table is indexed by lead - 0x80, so it covers 0x80 to 0xFF, and holds the number of
    // continuation bytes that follow a lead. C0 and C1 could only start overlong forms, and C1 is
    // checked to hold 0. F8 to FD still hold 4 and 5 although Decode refuses complete forms of
    // that length; this fits the row above where F8 88 at the end is dropped as cut short. The
    // leads are ints so that a failure prints a number, not a character.
    const std::pair<int, int> leads[] = {{0x80, 0}, {0xBF, 0}, {0xC1, 0}, {0xC2, 1}, {0xDF, 1}, {0xE0, 2},
                                         {0xEF, 2}, {0xF0, 3}, {0xF7, 3}, {0xF8, 4}, {0xFB, 4}, {0xFC, 5},
                                         {0xFD, 5}, {0xFE, 0}, {0xFF, 0}};
    for (auto [lead, trailing] : leads) EXPECT_EQ(UTF8::s_Trailing_Table_Data[lead - 0x80], trailing) << lead;
    // A continuation byte has the bits 10xxxxxx, so the range is 0x80 to 0xBF; both ends and their
    // outer neighbours are tried.
    EXPECT_TRUE(UTF8::checkTrailing(0x80));
    EXPECT_TRUE(UTF8::checkTrailing(0xBF));
    EXPECT_FALSE(UTF8::checkTrailing(0x7F));
    EXPECT_FALSE(UTF8::checkTrailing(0xC0));
}

TEST(Utf8Test, ConvertWritesWholeCharactersOnly) {
    struct Case {
        const char* name;
        Units units;
        int room;
        Bytes expected;
    };
    // A high surrogate is joined with whatever unit follows it, without checking that it is a low
    // one. D83D with 'A' gives 0x10000 + 0x3D * 0x400 + 0x41 - 0xDC00 = 0x11841, written as F0 91
    // A1 81. D800 with 0 falls to 0x2400, which needs three bytes, and DBFF with FFFF reaches
    // 0x111FFF, beyond the last code point, so a space is written. A character that does not fit
    // ends the output: after 'a' in a room of 3, two bytes are left and the euro sign needs three.
    const Case cases[] = {
        {"ascii", {u'a', u'b', u'c'}, 8, {0x61, 0x62, 0x63}},
        {"ascii into 2", {u'a', u'b', u'c'}, 2, {0x61, 0x62}},
        {"e acute into 1", {0x00E9}, 1, {}},
        {"e acute into 2", {0x00E9}, 2, {0xC3, 0xA9}},
        {"euro into 2", {u'a', 0x20AC}, 3, {0x61}},
        {"euro into 3", {0x20AC}, 3, {0xE2, 0x82, 0xAC}},
        {"pair", {0xD83D, 0xDE00}, 4, {0xF0, 0x9F, 0x98, 0x80}},
        {"pair into 3", {0xD83D, 0xDE00}, 3, {}},
        {"high surrogate last is dropped", {u'A', 0xD83D}, 8, {0x41}},
        {"lone low surrogate", {0xDC00}, 3, {0xED, 0xB0, 0x80}},
        {"high with a non-surrogate", {0xD83D, u'A'}, 8, {0xF0, 0x91, 0xA1, 0x81}},
        {"high with a small partner", {0xD800, 0x0000}, 8, {0xE2, 0x90, 0x80}},
        {"past U+10FFFF is a space", {0xDBFF, 0xFFFF, u'!'}, 8, {0x20, 0x21}},
        {"empty", {}, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes destination(static_cast<std::size_t>(c.room) + 4, 0xAA);
        const int written =
            UTF8::Convert(destination.data(), c.room, c.units.data(), static_cast<int>(c.units.size()));
        ASSERT_EQ(written, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Bytes(destination.begin(), destination.begin() + written), c.expected);
        // Starts at written, not at the room, so the leading bytes of a character that did not fit
        // would be caught as well.
        for (std::size_t i = static_cast<std::size_t>(written); i < destination.size(); ++i)
            EXPECT_EQ(destination[i], 0xAA) << i;
    }
}

TEST(Utf8Test, TextsFromBytesAndNativeBuffers) {
    const std::string text = "Caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80!";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.c_str());
    const int count = static_cast<int>(text.size());
    // The totals are compared with this starting point, not with zero, since other None
    // allocations may already exist in the process.
    const auto none0 = NativeMemory::GetInfo(NativeMemoryType::None);

    EXPECT_EQ(UTF8::Utf8ToString(text), text);
    EXPECT_EQ(UTF8::Utf8ToString(std::string_view("\xC3\x41")), "");  // malformed: empty
    EXPECT_EQ(UTF8::Utf8ToString(std::string_view()), "");
    EXPECT_EQ(UTF8::Utf8ToString(std::string_view("ab\xC3")), "ab");  // cut at the end

    EXPECT_EQ(UTF8::GetString(bytes, count), text);
    EXPECT_EQ(UTF8::GetString(reinterpret_cast<std::intptr_t>(bytes), 4), "Caf");  // the cut é is dropped
    EXPECT_EQ(UTF8::GetString(bytes, 0), "");
    EXPECT_EQ(UTF8::GetString(bytes, -3), "");
    // Without a count the length is found from the terminating zero, which c_str() supplies. The
    // pointer stays valid because text is not modified afterwards.
    EXPECT_EQ(UTF8::GetString(bytes), text);
    EXPECT_EQ(UTF8::BytesCount(bytes), count);
    EXPECT_EQ(UTF8::BytesCount(reinterpret_cast<const std::uint8_t*>("")), 0);
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None), none0);  // temporary buffers freed

    // Starts at a value no successful call returns, so the check below proves that the count was
    // written.
    int units = -1;
    char16_t* chars = UTF8::GetNativeChars(bytes, count, units);
    ASSERT_NE(chars, nullptr);
    const Units expected = {u'C', u'a', u'f', 0x00E9, u' ', 0x4E2D, u' ', 0xD83D, 0xDE00, u'!'};
    ASSERT_EQ(units, static_cast<int>(expected.size()));
    EXPECT_EQ(Units(chars, chars + units), expected);
    // The buffer ends with a zero unit that is not included in units.
    EXPECT_EQ(chars[units], 0);
    // The recorded size follows the byte count, not the units produced: 15 bytes give 15 * 2 + 2 +
    // 8 = 40, although only ten units were decoded.
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None).size - none0.size, count * 2 + 2 + 8);
    NativeMemory::Free(chars);

    // A count of 0 still yields an allocated buffer holding just the terminator, so the caller has
    // to free it like any other.
    chars = UTF8::GetNativeChars(bytes, 0, units);
    ASSERT_NE(chars, nullptr);
    EXPECT_EQ(units, 0);
    EXPECT_EQ(chars[0], 0);
    NativeMemory::Free(chars);

    // A negative count gives null and resets units from 7 to 0. There is nothing to free, which
    // the final total confirms.
    units = 7;
    EXPECT_EQ(UTF8::GetNativeChars(bytes, -1, units), nullptr);
    EXPECT_EQ(units, 0);
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None), none0);
}

TEST(Utf8Test, Utf8CacheIsSharedForShortTextsOnly) {
    EXPECT_EQ(UTF8::GetUtf8Cache(nullptr), nullptr);

    // This text and the next share one buffer, so the bytes seen through first last only until the
    // following short text is converted. Holding first throughout also keeps its address from
    // being reused, which the pointer comparisons below depend on.
    const std::u16string shortText = u"h\u00E9\U0001F600";
    auto first = UTF8::GetUtf8Cache(&shortText);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->size(), 2048u);
    const std::string expected = "h\xC3\xA9\xF0\x9F\x98\x80";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first->data())), expected);
    const std::u16string other = u"xy";
    auto second = UTF8::GetUtf8Cache(&other);
    EXPECT_EQ(second.get(), first.get());  // the shared buffer, rewritten
    // The earlier text was longer, so reading exactly "xy" shows that a terminator is written
    // after each text and hides the old bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second->data())), "xy");

    const std::u16string longText(683, u'\u20AC');  // 3 x 683 = 2049: its own array
    auto own = UTF8::GetUtf8Cache(&longText);
    EXPECT_NE(own.get(), first.get());
    // The separate array is sized to fit: 2049 bytes of text and one terminator, 2050 in all.
    ASSERT_EQ(own->size(), 3u * 683 + 1);
    EXPECT_EQ((*own)[0], 0xE2);
    EXPECT_EQ((*own)[3 * 683 - 1], 0xAC);
    EXPECT_EQ((*own)[3 * 683], 0);
    const std::u16string edge(682, u'a');  // 2046 < 2048: shared
    EXPECT_EQ(UTF8::GetUtf8Cache(&edge).get(), first.get());
}

TEST(Utf8Test, SaveTextWritesTheUtf8BytesWhole) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "utf8_save_text";
    // Clears what an interrupted earlier run may have left. The cfg folder does not exist either,
    // so the first SaveText has to create the folders above the file.
    std::filesystem::remove_all(dir);
    const auto file = dir / "cfg" / "doc.db";

    const std::string text = "{\"name\":\"Jos\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8D\x93\"}";
    UTF8::SaveText(file, text);
    EXPECT_EQ(engine::Files::ReadAll(file), text);  // no byte-order mark, no terminator

    // The new content is ten bytes, shorter than the first text, so any remainder of the old file
    // would show in the comparison.
    UTF8::SaveText(file, std::u16string_view(u"\u00E9t\u00E9 \U0001F353"));  // replaces the file
    EXPECT_EQ(engine::Files::ReadAll(file), "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\x93");

    // A path that cannot be written reaches the caller, and the old file stays.
    EXPECT_THROW(UTF8::SaveText(dir / "cfg", std::string_view("x")), std::runtime_error);
    EXPECT_EQ(engine::Files::ReadAll(file), "\xC3\xA9t\xC3\xA9 \xF0\x9F\x8D\x93");
    std::filesystem::remove_all(dir);
}
