/*
 * Pins down the text that composite formats produce and how failures show up. The table tests send
 * one argument per row through ExpectAll to Format, which throws FormatException on a bad format.
 * FormatString and FormatStringThread follow the same rules but return the format itself and log
 * an error instead of throwing, and they limit the result to 2048 UTF-16 units. The
 * FWStringBuilderShared fixture therefore turns logging on and collects the error lines. The last
 * test runs both functions from several threads and compares them with Format.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "engine/Log.h"

namespace {

struct Case {
    // Both texts are plain pointers, so a row should use string literals, which outlive the table.
    const char* format;
    FormatArg arg;
    const char* expected;
};

std::string Show(const Case& c) { return std::string("format \"") + c.format + "\" -> \"" + c.expected + "\""; }

void ExpectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const FormatArg args[] = {c.arg};
        std::string got;
        // If Format throws, got stays empty and the loop goes on, so one run reports every failing
        // row. Show(c) names the row in the message.
        EXPECT_NO_THROW(got = FWStringBuilder::Format(c.format, args)) << Show(c);
        EXPECT_EQ(got, c.expected) << Show(c);
    }
}

TEST(FWStringBuilderFormat, CompositeItemsBracesAndAlignment) {
    EXPECT_EQ(FWStringBuilder::FormatString("a{0}b{1}c", "x", 2), "axb2c");
    EXPECT_EQ(FWStringBuilder::FormatString("{1}{0}{1}", "a", "b"), "bab");
    // Doubled braces are literal ones: "{{" gives "{", "{0}" gives "1", "}}" gives "}", and "{{}}"
    // gives "{}".
    EXPECT_EQ(FWStringBuilder::FormatString("{{{0}}} {{}}", 1), "{1} {}");
    EXPECT_EQ(FWStringBuilder::FormatString("no items"), "no items");
    // Spaces around the width are allowed. D2 turns 7 into "07", then width -4 pads on the right
    // to four places.
    EXPECT_EQ(FWStringBuilder::FormatString("[{0 , -4 :D2}]", 7), "[07  ]");
    // Width is a minimum counted in UTF-16 units, not bytes: the three-byte euro sign takes one of
    // four places and gets three spaces, the four-byte emoji takes two and gets two. A null
    // argument counts as empty text but is still padded.
    ExpectAll({
        {"{0}", 42, "42"},
        {"[{0,5}]", 42, "[   42]"},
        {"[{0,-5}]", 42, "[42   ]"},
        {"[{0,3}]", "abcdef", "[abcdef]"},  // never cut
        {"[{0,3}]", nullptr, "[   ]"},
        {"[{0}]", nullptr, "[]"},
        {"[{0,4}]", "\xE2\x82\xAC", "[   \xE2\x82\xAC]"},          // one UTF-16 unit
        {"[{0,4}]", "\xF0\x9F\x98\x80", "[  \xF0\x9F\x98\x80]"},  // two units
        {"{0}", true, "True"},
        {"{0:X4}", false, "False"},  // formats are ignored on truth values
        {"{0:X4}", "abc", "abc"},    // and on texts
        {"{0}", 'c', "c"},
        {"{0:}", 5, "5"},
    });
}

TEST(FWStringBuilderFormat, IntegerStandardFormats) {
    // Hex digits of a negative number follow the width of the argument's type: -1 gives eight
    // digits as int and two as int8_t, so widening an argument early would change the text. G
    // turns to scientific form when the number has more integer digits than the precision: 12345
    // with G3 does, 125 does not.
    ExpectAll({
        {"{0:d3}", 7, "007"},
        {"{0:d3}", -7, "-007"},
        {"{0:D3}", 1234, "1234"},
        {"{0:D}", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {"{0}", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
        {"{0:X4}", 255, "00FF"},
        {"{0:x}", 255, "ff"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:X}", std::int8_t{-1}, "FF"},
        {"{0:X}", std::int16_t{-2}, "FFFE"},
        {"{0:X}", std::int64_t{-1}, "FFFFFFFFFFFFFFFF"},
        {"{0:X}", std::uint8_t{200}, "C8"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N}", -1234, "-1,234.00"},
        {"{0:F2}", 5, "5.00"},
        {"{0:F0}", 0, "0"},
        {"{0:E2}", 1234, "1.23E+003"},
        {"{0:e}", -5, "-5.000000e+000"},
        {"{0:G3}", 12345, "1.23E+04"},
        {"{0:G3}", 125, "125"},
        {"{0:G2}", 125, "1.3E+02"},  // half away from zero
        {"{0:P0}", 1, "100 %"},
        {"{0:R}", 42, "42"},
        {"{0:C0}", -1, "(\xC2\xA4" "1)"},
    });
}

TEST(FWStringBuilderFormat, IntegerCustomPatterns) {
    // Commas between digit places group, while those at the end scale: "#,,' of 1234567890 is
    // 1234.56789, rounded to 1235, and "#,##0,K" does both. Sections are positive, negative and
    // zero; an explicit negative section replaces the minus sign, so -5 gives "(5)". A '#' prints
    // nothing for a leading zero, which is why "#,###" of 0 is empty.
    ExpectAll({
        {"{0:#,###}", 1234567, "1,234,567"},
        {"{0:#,###}", 0, ""},
        {"{0:#,###}", 999, "999"},
        {"{0:#,###}", -1234, "-1,234"},
        {"{0:#,##0}", 5, "5"},
        {"{0:0,000}", 5, "0,005"},
        {"{0:000}", 7, "007"},
        {"{0:0%}", 1, "100%"},
        {"{0:#,,}", 1234567890, "1235"},  // each trailing ',' divides by 1000
        {"{0:#,##0,K}", 1234567, "1,235K"},
        {"{0:0;(0);'zero'}", 5, "5"},
        {"{0:0;(0);'zero'}", -5, "(5)"},
        {"{0:0;(0);'zero'}", 0, "zero"},
        {"{0:#;;'zero'}", -5, "-5"},  // an empty negative section falls back to the first
        {"{0:'#'0}", 5, "#5"},
        {"{0:\\#0}", 5, "#5"},
        {"{0:\"x\"0 'pts'}", 3, "x3 pts"},
        {"{0:0\xE4\xB8\xAA}", 3, "3\xE4\xB8\xAA"},  // literal text in UTF-8
        {"{0:0.0E+0}", 12345, "1.2E+4"},
        {"{0:0.00e-00}", 12345, "1.23e04"},
    });
}

TEST(FWStringBuilderFormat, FloatingPointShortestRoundTrip) {
    // Without a precision, the output has just enough digits to read back as the same value,
    // judged in the argument's own type: 0.1f gives "0.1", not the digits of its double value.
    // Scientific form starts at 1E+15 for double but at 1E+07 for float, and for both kinds of
    // small value below 0.0001.
    ExpectAll({
        {"{0}", 0.1, "0.1"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 1e14, "100000000000000"},
        {"{0}", 1e-5, "1E-05"},
        {"{0}", 0.0001, "0.0001"},
        {"{0}", 0.1 + 0.2, "0.30000000000000004"},
        {"{0}", 1.0 / 3, "0.3333333333333333"},
        {"{0}", 123456789012345680.0, "1.2345678901234568E+17"},
        {"{0}", -60.0, "-60"},
        {"{0}", -0.0, "0"},
        {"{0}", std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {"{0}", 5e-324, "5E-324"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", 1e7f, "1E+07"},
        {"{0}", 1234567.0f, "1234567"},
        {"{0:R}", 0.1, "0.1"},
        {"{0:G}", 2.5, "2.5"},
        {"{0}", std::nan(""), "NaN"},
        {"{0:F2}", std::numeric_limits<double>::infinity(), "Infinity"},
        {"{0:0.0}", -std::numeric_limits<double>::infinity(), "-Infinity"},
    });
}

TEST(FWStringBuilderFormat, FloatingPointStandardFormats) {
    // These formats round the exact binary value, not its short decimal form. 0.125 is an exact
    // tie and goes up to 0.13, while 1.005 is stored slightly lower and gives 1.00. Large values
    // keep all their digits for the same reason: 1180591620717411303424 is exactly 2 to the power
    // 70.
    ExpectAll({
        {"{0:F2}", 3.14159, "3.14"},
        {"{0:F0}", 2.5, "3"},  // half away from zero
        {"{0:F0}", -2.5, "-3"},
        {"{0:F2}", 0.125, "0.13"},
        {"{0:F2}", 1.005, "1.00"},  // the double is just below 1.005
        {"{0:F2}", -0.001, "0.00"},  // no sign on a value that rounds to zero
        {"{0:F}", 2.0, "2.00"},
        {"{0:F10}", 0.1f, "0.1000000015"},  // the float's exact value
        {"{0:F0}", 1180591620717411303424.0, "1180591620717411303424"},
        {"{0:N0}", 1180591620717411303424.0, "1,180,591,620,717,411,303,424"},
        {"{0:N2}", -1234567.891, "-1,234,567.89"},
        {"{0:N1}", 0.05, "0.1"},
        {"{0:E}", 1234.5678, "1.234568E+003"},
        {"{0:e2}", 1234.5678, "1.23e+003"},
        {"{0:E3}", 1e-10, "1.000E-010"},
        {"{0:E3}", 5e-324, "4.941E-324"},
        {"{0:E0}", 0.0, "0E+000"},
        {"{0:G3}", 1234.5678, "1.23E+03"},
        {"{0:G2}", 0.0001234, "0.00012"},
        {"{0:P0}", 0.5, "50 %"},
        {"{0:P}", 0.1234, "12.34 %"},
        {"{0:P1}", -0.05, "-5.0 %"},
        {"{0:P1}", 123.456, "12,345.6 %"},
        {"{0:C}", 1234.5, "\xC2\xA4" "1,234.50"},
    });
}

TEST(FWStringBuilderFormat, FloatingPointCustomPatterns) {
    // Rounding differs here from the standard formats: 1.005 is first cut to 15 significant
    // digits, becomes 1.00500000000000, and that tie rounds up to 1.01, where F2 gives 1.00. The
    // section is chosen after rounding, so -0.04 with one decimal is zero and uses the first
    // section, while -1.25 uses the second and gives "(1.3)".
    ExpectAll({
        {"{0:0%}", 0.25, "25%"},
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:0.00}", 1.005, "1.01"},  // patterns start from 15 significant digits
        {"{0:0}", 0.5, "1"},
        {"{0:0}", 2.5, "3"},
        {"{0:0.###}", 1.5, "1.5"},
        {"{0:0.###}", 2.0, "2"},
        {"{0:#,##0.00}", 1234567.891, "1,234,567.89"},
        {"{0:#,##0.00}", 0.0, "0.00"},
        {"{0:00.00}", -1.5, "-01.50"},
        {"{0:0.00}", -0.004, "0.00"},
        {"{0:0.00}", -0.005, "-0.01"},
        {"{0:.00}", 0.5, ".50"},
        {"{0:0\xE2\x80\xB0}", 0.012, "12\xE2\x80\xB0"},
        {"{0:0E0}", 0.00012, "1E-4"},
        {"{0:0.00E+00}", 0.0, "0.00E+00"},
        {"{0:0.0;(0.0)}", -1.25, "(1.3)"},
        {"{0:0.0;(0.0)}", -0.04, "0.0"},  // rounds to zero: the first section, unsigned
        {"{0:#.#}", 0.04, ""},
        {"{0:0}", 1e20f, "100000000000000000000"},
    });
}

TEST(FWStringBuilderFormat, MalformedFormatsThrowFromTheCore) {
    // A single integer argument, so "{1}" fails for its index alone, and the D and X checks
    // further down need the separate real argument.
    const FormatArg one[] = {5};
    for (const char* bad : {"{", "}", "x}y", "{0", "{a}", "{ 0}", "{-1}", "{0,}", "{0,-}", "{0,- 5}", "{0;x}",
                            "{0:{}", "{0:x{", "{1}", "{0,1000000}", "{1000000}", "{0:Z}", "{0:D1000000000}"}) {
        EXPECT_THROW(FWStringBuilder::Format(bad, one), FormatException) << bad;
    }
    EXPECT_THROW(FWStringBuilder::Format("{0}", {}), FormatException);
    EXPECT_EQ(FWStringBuilder::Format("{0, -3}|", one), "5  |");
    const FormatArg real[] = {1.5};
    EXPECT_THROW(FWStringBuilder::Format("{0:D}", real), FormatException);
    EXPECT_THROW(FWStringBuilder::Format("{0:X2}", real), FormatException);

    std::string out = "kept";
    // The first item is valid and only the second fails, so this would catch text appended before
    // the error was found.
    EXPECT_THROW(FWStringBuilder::AppendFormat(out, " {0} {1}", one), FormatException);
    EXPECT_EQ(out, "kept");  // nothing half-written stays behind
    FWStringBuilder::AppendFormat(out, " {0}", one);
    EXPECT_EQ(out, "kept 5");
    EXPECT_EQ(FWStringBuilder::Format("{0:D5000}", one).size(), 5000u);  // the core has no length limit
}

TEST(FWStringBuilderFormat, SymbolString) {
    EXPECT_EQ(FWStringBuilder::GetSymbolString(-5), "-");
    EXPECT_EQ(FWStringBuilder::GetSymbolString(0), "");
    EXPECT_EQ(FWStringBuilder::GetSymbolString(7), "+");
}

// Failures of FormatString are logged as errors; this keeps them.
class FWStringBuilderShared : public ::testing::Test {
protected:
    void SetUp() override {
        mWasEnabled = FWDebugUtil::EnableLog.load();
        // Needed for the capture: with logging off, the errors would go to the link sink and
        // mErrors would stay empty.
        FWDebugUtil::EnableLog = true;
        engine::Log::SetDefaultSinkEnabled(false);
        mListener = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
            if (type == engine::LogType::Error) mErrors.emplace_back(text);
        });
    }
    void TearDown() override {
        // The listener writes into mErrors through this, so it is removed before the fixture goes
        // away.
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(true);
        FWDebugUtil::EnableLog = mWasEnabled;
    }

    std::vector<std::string> mErrors;

private:
    bool mWasEnabled = false;
    int mListener = 0;
};

TEST_F(FWStringBuilderShared, MissingArgumentReturnsTheFormatAndLogsOneError) {
    // The whole format comes back, not the part already built ("1 and ").
    EXPECT_EQ(FWStringBuilder::FormatString("{0} and {1}", 1), "{0} and {1}");
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("FormatException"), std::string::npos) << mErrors[0];

    EXPECT_EQ(FWStringBuilder::FormatStringThread("{0", 1), "{0");
    // The count runs on through the test: this failure adds the second error, and the success
    // below adds none.
    EXPECT_EQ(mErrors.size(), 2u);

    EXPECT_EQ(FWStringBuilder::FormatString("{0} and {1}", 1, 2), "1 and 2");  // the builder recovers
    EXPECT_EQ(mErrors.size(), 2u);
}

TEST_F(FWStringBuilderShared, ResultsAreLimitedTo2048Utf16Units) {
    const std::string ascii2048(2048, 'a');
    EXPECT_EQ(FWStringBuilder::FormatString("{0}", ascii2048), ascii2048);
    // One unit too many: 2048 from the argument plus the "b". The caller gets the unexpanded
    // format, not a shortened result.
    EXPECT_EQ(FWStringBuilder::FormatString("{0}b", ascii2048), "{0}b");
    ASSERT_EQ(mErrors.size(), 1u);

    std::string wide;  // 1024 code points above U+FFFF: 2048 units in 4096 bytes
    for (int i = 0; i < 1024; ++i) wide += "\xF0\x9F\x98\x80";
    EXPECT_EQ(FWStringBuilder::FormatStringThread("{0}", wide), wide);
    EXPECT_EQ(FWStringBuilder::FormatStringThread("{0}!", wide), "{0}!");

    std::string euros;  // three bytes, one unit each
    for (int i = 0; i < 2048; ++i) euros += "\xE2\x82\xAC";
    EXPECT_EQ(FWStringBuilder::FormatString("{0}", euros), euros);

    const std::string literal(2049, 'z');  // literal text counts the same
    // The returned text is the same whether the call succeeds or is refused, so only the error
    // count below shows the refusal. The three errors so far come from "{0}b", "{0}!" and this
    // literal.
    EXPECT_EQ(FWStringBuilder::FormatString(literal), literal);
    EXPECT_EQ(mErrors.size(), 3u);

    // Padding counts towards the limit too. Of these five calls, the ones asking for 2049 places
    // or more fail, which raises the count from three to six.
    EXPECT_EQ(FWStringBuilder::FormatString("{0,2048}", nullptr), std::string(2048, ' '));
    EXPECT_EQ(FWStringBuilder::FormatString("{0,2049}", nullptr), "{0,2049}");
    EXPECT_EQ(FWStringBuilder::FormatString("{0:D2048}", 1).size(), 2048u);
    EXPECT_EQ(FWStringBuilder::FormatString("{0:D2049}", 1), "{0:D2049}");
    EXPECT_EQ(FWStringBuilder::FormatString("{0:F999999999}", 1.5), "{0:F999999999}");  // refused before it is made
    EXPECT_EQ(mErrors.size(), 6u);
}

TEST(FWStringBuilderThreads, BothBuildersAtOnceGiveCorrectResults) {
    constexpr int kRounds = 3000;
    auto work = [](bool second, int salt, int& wrong) {
        for (int i = 0; i < kRounds; ++i) {
            // The salts give the threads different value sequences, so text leaking from one
            // thread's call into another's will normally show up as a mismatch with Format.
            const int v = i * 7 + salt;
            const std::string got = second ? FWStringBuilder::FormatStringThread("{0}:{1:X4}|{2,6:F1}", v, v, v / 4.0)
                                           : FWStringBuilder::FormatString("{0}:{1:X4}|{2,6:F1}", v, v, v / 4.0);
            const std::string want = FWStringBuilder::Format("{0}:{1:X4}|{2,6:F1}",
                                                             std::vector<FormatArg>{v, v, v / 4.0});
            if (got != want) ++wrong;
        }
    };
    // One counter per thread, read only after the joins, so the counting needs no lock.
    int wrong[3] = {0, 0, 0};
    std::thread first(work, false, 1, std::ref(wrong[0]));
    std::thread other(work, true, 2, std::ref(wrong[1]));
    std::thread sharing(work, false, 3, std::ref(wrong[2]));  // waits for the main builder's lock
    first.join();
    other.join();
    sharing.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
    EXPECT_EQ(wrong[2], 0);
    // The main builder must still work after the contention: 10 is 000A in four hex digits, and
    // "2.5" is padded to six places.
    EXPECT_EQ(FWStringBuilder::FormatString("{0}:{1:X4}|{2,6:F1}", 10, 10, 2.5), "10:000A|   2.5");
}

}  // namespace
