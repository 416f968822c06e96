/*
 * Checks how numunit turns a double into number text and a unit name. One table runs the four
 * styles over the same values, and further cases cover the unit names, the step callback of
 * ProcessUnit, and a text finder that is replaced or throws. The finder and the log sink are set
 * for the whole process, so the fixture clears both after each case. Cases that install no finder
 * count on the default one, which hands back the id itself.
 */
#include "foundation/numunit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "foundation/log/FWDebugUtil.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The overflow text under the default finder. In the table it stands in the number columns,
// because an overflow replaces the number and leaves the unit empty.
constexpr const char* kALot = "numunit.CM_A_LOT";

class NumUnitTest : public ::testing::Test {
protected:
    // Some cases install lambdas that capture their locals by reference. Those locals are gone
    // once the test body ends, so both hooks must be cleared before anything formats or logs
    // again.
    void TearDown() override {
        numunit::SetTextFinder({});
        FWDebugUtil::SetLinkSink({});
    }
};

// One value with its expected texts. The number text depends only on the decimals and the unit
// only on short or long, so two columns of each cover all four styles.
struct StyleCase {
    double value;
    const char* twoDecimals;  // number text of ToShortUnit and ToLongUnit
    const char* noDecimals;   // number text of the two no-decimals styles
    const char* shortUnit;
    const char* longUnit;     // with the default finder: the id itself
};

// The whole value without a unit below a million (negatives included), the scaled value
// and its unit from a million on, the overflow text from about 10^123 on.
const StyleCase kStyleCases[] = {
    {0, "0", "0", "", ""},
    {7, "7", "7", "", ""},
    {999, "999", "999", "", ""},
    {1234.5, "1,235", "1,235", "", ""},  // halves away from zero
    {0.4, "0", "0", "", ""},
    {0.5, "1", "1", "", ""},
    {999999, "999,999", "999,999", "", ""},
    {999999.4, "999,999", "999,999", "", ""},
    // Below a million, but single precision makes it 999999.625.
    {999999.6, "1,000,000", "1,000,000", "", ""},
    {-0.0, "0", "0", "", ""},
    {-0.4, "0", "0", "", ""},
    {-2.5, "-3", "-3", "", ""},
    {-5000000, "-5,000,000", "-5,000,000", "", ""},
    {-123456789, "-123,456,792", "-123,456,792", "", ""},  // the single-precision value
    {-1e39, "-Infinity", "-Infinity", "", ""},  // past the single-precision range
    {-kInf, "-Infinity", "-Infinity", "", ""},
    {kNaN, "NaN", "NaN", "", ""},
    {1000000, "1.00", "1", "M", "numunit.CM_MILLION"},
    {1234567, "1.23", "1", "M", "numunit.CM_MILLIONS"},
    {1125000, "1.13", "1", "M", "numunit.CM_MILLIONS"},
    {1500000, "1.50", "2", "M", "numunit.CM_MILLIONS"},
    // 999.999999 is below the threshold and becomes 1000 in single precision.
    {999999999, "1,000.00", "1,000", "M", "numunit.CM_MILLIONS"},
    // 999.999999995 is past it: 0.999999999995 billion, plural.
    {999999999.995, "1.00", "1", "B", "numunit.CM_BILLIONS"},
    {1e9, "1.00", "1", "B", "numunit.CM_BILLION"},
    {2.5e9, "2.50", "3", "B", "numunit.CM_BILLIONS"},
    {9999999999, "10.00", "10", "B", "numunit.CM_BILLIONS"},
    {999999999999, "1.00", "1", "T", "numunit.CM_TRILLIONS"},
    {1e15, "1.00", "1", "q", "numunit.CM_QUADRILLION"},
    {1e18, "1.00", "1", "Q", "numunit.CM_QUINTILLION"},
    {1.5e120, "1.50", "2", "Nt", "numunit.CM_NOVENTRIGINTILLIONS"},
    {9.99e122, "999.00", "999", "Nt", "numunit.CM_NOVENTRIGINTILLIONS"},
    {1e123, kALot, kALot, "", ""},
    {1e300, kALot, kALot, "", ""},
    {std::numeric_limits<double>::max(), kALot, kALot, "", ""},
    {kInf, kALot, kALot, "", ""},
};

// The unit name follows the scaled value, not the printed text: 999999999999 is scaled to
// 0.999999999999 trillion, prints as 1.00 and still takes the plural. Rounding comes after
// scaling, so 1500000 becomes 1.5 and prints as 1.50, or as 2 without decimals.
TEST_F(NumUnitTest, FourStylesOverValues) {
    for (const auto& c : kStyleCases) {
        SCOPED_TRACE(testing::Message() << "value " << c.value);
        // A non-empty start proves that each call overwrites the unit, also where the expected
        // unit is empty, as for 999 or an overflow.
        std::string unit = "stale";
        EXPECT_EQ(numunit::ToShortUnit(c.value, unit), c.twoDecimals);
        EXPECT_EQ(unit, c.shortUnit);
        unit = "stale";
        EXPECT_EQ(numunit::ToShortNoDecimalsUnit(c.value, unit), c.noDecimals);
        EXPECT_EQ(unit, c.shortUnit);
        unit = "stale";
        EXPECT_EQ(numunit::ToLongUnit(c.value, unit), c.twoDecimals);
        EXPECT_EQ(unit, c.longUnit);
        unit = "stale";
        EXPECT_EQ(numunit::ToLongNoDecimalsUnit(c.value, unit), c.noDecimals);
        EXPECT_EQ(unit, c.longUnit);
    }
}

// Every unit by its own power of ten: short name and the plural key of the long name.
TEST_F(NumUnitTest, EveryUnitHasItsNames) {
    // Upper and lower case are different units: q is 10^15 and Q is 10^18. The position n stands
    // for 10^(6 + 3n).
    const char* const shortNames[] = {
        "M",  "B",  "T",  "q",  "Q",  "s",  "S",  "o",  "N",  "d",  "U",  "D",  "Td",
        "qd", "Qd", "sd", "Sd", "Od", "Nd", "V",  "Uv", "Dv", "Tv", "qv", "Qv", "sv",
        "Sv", "Ov", "Nv", "Tg", "Ut", "Dt", "Tt", "qt", "Qt", "st", "St", "Ot", "Nt",
    };
    // Must stay in the same order as the short names, since one index reads both lists.
    const char* const keys[] = {
        "MILLION", "BILLION", "TRILLION", "QUADRILLION", "QUINTILLION", "SEXTILLION",
        "SEPTILLION", "OCTILLION", "NONILLION", "DECILLION", "UNDECILLION", "DUODECILLION",
        "TREDECILLION", "QUATTORDECILLION", "QUINDECILLION", "SEXDECILLION", "SEPTENDECILLION",
        "OCTODECILLION", "NOVEMDECILLION", "VIGINTILLION", "UNVIGINTILLION", "DUOVIGINTILLION",
        "TRESVIGINTILLION", "QUATTUORVIGINTILLION", "QUINQUAVIGINTILLION", "SESVIGINTILLION",
        "SEPTEMVIGINTILLION", "OCTOVIGINTILLION", "NOVEMVIGINTILLION", "TRIGINTILLION",
        "UNTRIGINTILLION", "DUOTRIGINTILLION", "TRESTRIGINTILLION", "QUATTUORTRIGINTILLION",
        "QUINQUATRIGINTILLION", "SESTRIGINTILLION", "SEPTENTRIGINTILLION", "OCTOTRIGINTILLION",
        "NOVENTRIGINTILLION",
    };
    // A dropped or added entry stops the build here, before the loop could read past the end of a
    // list.
    static_assert(std::size(shortNames) == 39 && std::size(keys) == 39);
    for (int n = 0; n < 39; ++n) {
        SCOPED_TRACE(testing::Message() << "unit " << n);
        // Runs from 4.25 million at n = 0 to 4.25 * 10^120 at n = 38. The value lies well away
        // from any rounding limit, so a tiny error from pow or the scaling cannot change 4.25 or
        // 4, and it is not one, so the plural applies.
        const double value = 4.25 * std::pow(10.0, 6 + 3 * n);
        std::string unit;
        EXPECT_EQ(numunit::ToShortUnit(value, unit), "4.25");
        EXPECT_EQ(unit, shortNames[n]);
        EXPECT_EQ(numunit::ToLongNoDecimalsUnit(value, unit), "4");
        EXPECT_EQ(unit, std::string("numunit.CM_") + keys[n] + "S");
    }
    // Index 39, right after the last real unit, is the overflow entry. The short styles leave the
    // unit empty on overflow, so its short name is read from the array directly.
    EXPECT_EQ(numunit::kUnitShortNames[39], "[X]");
    EXPECT_EQ(numunit::kUnitLongNameKeys[39], "CM_A_LOT");
}

TEST_F(NumUnitTest, UnitNamesSingularOnlyForExactlyOne) {
    using U = numunit::UNIT;
    EXPECT_EQ(numunit::GetUnitLongName(1.0, U::BILLION), "numunit.CM_BILLION");
    // Even the next double above 1.0 takes the plural; the comparison with one has no tolerance.
    EXPECT_EQ(numunit::GetUnitLongName(std::nextafter(1.0, 2.0), U::BILLION), "numunit.CM_BILLIONS");
    EXPECT_EQ(numunit::GetUnitLongName(0.9999999, U::BILLION), "numunit.CM_BILLIONS");
    EXPECT_EQ(numunit::GetUnitLongName(1.0, U::A_LOT), "numunit.CM_A_LOT");
    EXPECT_EQ(numunit::GetUnitShortName(1.0, U::A_LOT), "[X]");
    // Units outside the table have no name.
    for (U unit : {U::NONE, U::MAX_UNIT, static_cast<U>(1000)}) {
        // The value 1000 lies far past the last name, so the lookup has to check the range before
        // it uses the unit as an index.
        EXPECT_EQ(numunit::GetUnitShortName(1.0, unit), "");
        EXPECT_EQ(numunit::GetUnitLongName(1.0, unit), "");
    }
}

TEST_F(NumUnitTest, ProcessUnitHandsTheScaledValueToTheStep) {
    struct Call {
        double value;
        numunit::UNIT unit;
    };
    std::vector<Call> calls;
    const numunit::OnProcessUnit step = [&](std::string& builder, double value, numunit::UNIT unit) {
        // Each call gets an empty builder, so nothing of an earlier result can leak into the next.
        // The capacity is only a lower bound, as a string may reserve more than it was asked for.
        EXPECT_TRUE(builder.empty());
        EXPECT_GE(builder.capacity(), 8u);
        calls.push_back({value, unit});
        builder += "x";
    };
    EXPECT_EQ(numunit::ProcessUnit(2.5e9, step), "x");
    EXPECT_EQ(numunit::ProcessUnit(-5.0, step), "x");
    ASSERT_EQ(calls.size(), 2u);
    // 2.5e9 over 10^9 is exactly 2.5 in a double, so the comparison needs no tolerance.
    EXPECT_EQ(calls[0].value, 2.5);
    EXPECT_EQ(calls[0].unit, numunit::UNIT::BILLION);
    // A negative value arrives unscaled, with its sign and with NONE as its unit.
    EXPECT_EQ(calls[1].value, -5.0);
    EXPECT_EQ(calls[1].unit, numunit::UNIT::NONE);
    // Overflow: the text, without a call of the step.
    EXPECT_EQ(numunit::ProcessUnit(1e123, step), kALot);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(NumUnitTest, InstalledFinderGivesTheLongNamesAndOverflowText) {
    std::vector<std::string> asked;
    numunit::SetTextFinder([&](std::string_view id) {
        // Copies the id, because the view need not stay valid after the call.
        asked.emplace_back(id);
        if (id == "numunit.CM_BILLION") return std::string("billion");
        if (id == "numunit.CM_BILLIONS") return std::string("billions");
        if (id == "numunit.CM_A_LOT") return std::string("A lot!");
        return std::string(id);
    });
    std::string unit;
    EXPECT_EQ(numunit::ToLongUnit(1e9, unit), "1.00");
    EXPECT_EQ(unit, "billion");
    EXPECT_EQ(numunit::ToLongNoDecimalsUnit(2.5e9, unit), "3");
    EXPECT_EQ(unit, "billions");
    EXPECT_EQ(numunit::ToShortUnit(2.5e9, unit), "2.50");  // short names are not localized
    EXPECT_EQ(unit, "B");
    // An overflow asks the finder even in a short style, since its text is localized while the
    // short unit names are not.
    EXPECT_EQ(numunit::ToShortNoDecimalsUnit(kInf, unit), "A lot!");
    EXPECT_EQ(unit, "");
    // Four calls but three ids: the short style at 2.5e9 asked for nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"numunit.CM_BILLION", "numunit.CM_BILLIONS", "numunit.CM_A_LOT"}));

    // An empty finder restores the default, which TearDown relies on too.
    numunit::SetTextFinder({});
    EXPECT_EQ(numunit::ToLongUnit(1e9, unit), "1.00");
    EXPECT_EQ(unit, "numunit.CM_BILLION");
}

TEST_F(NumUnitTest, FailingFinderIsLoggedAndGivesEmptyTexts) {
    std::vector<std::pair<LOG_TYPE, std::string>> logged;
    FWDebugUtil::SetLinkSink([&](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args args) {
        // Joins the message and its string arguments, so the searches below find a part whichever
        // of them carries it. Arguments of other types are left out.
        std::string text(msg);
        for (const auto& a : args)
            if (auto s = std::get_if<std::string>(&a.value())) text += "|" + *s;
        logged.emplace_back(level, text);
    });
    // The return type is written out because a body that only throws would deduce void, and a
    // finder has to give a string.
    numunit::SetTextFinder([](std::string_view) -> std::string { throw std::runtime_error("no texts"); });
    std::string unit = "stale";
    // The exception does not reach the caller. The number is given up together with the name, so
    // both texts come back empty.
    EXPECT_EQ(numunit::ToLongUnit(2.5e9, unit), "");
    EXPECT_EQ(unit, "");
    // One failed call logs once. The assertion also guards the reads of logged[0] that follow.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, LOG_TYPE::Error);
    EXPECT_NE(logged[0].second.find("[numunit] ToLongUnit"), std::string::npos);
    EXPECT_NE(logged[0].second.find("no texts"), std::string::npos);
    // The short styles need no text below the overflow.
    EXPECT_EQ(numunit::ToShortUnit(2.5e9, unit), "2.50");
    EXPECT_EQ(unit, "B");
}

}  // namespace
