/*
 * Picks a unit for a double by repeated division and writes the scaled number and the unit's name
 * as two separate texts. The four public styles are rows of constants passed to FormatStyle, which
 * runs ProcessUnit with a callback; the callback writes the number and asks the style's name
 * function for the unit. Long names and the overflow text go through one shared text finder, so it
 * should be installed before localized text is wanted. Exceptions derived from std::exception end
 * in FormatStyle; the lower functions let them through.
 */
#include "foundation/numunit.h"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/NumberExtensions.h"

// Indexed by the UNIT value, so the order must follow the enum: slot 0 is MILLION and slot 39 is
// A_LOT.
const std::array<std::string_view, numunit::kUnitCount> numunit::kUnitShortNames = {
    "M",  "B",  "T",  "q",  "Q",  "s",  "S",  "o",  "N",  "d",  "U",  "D",  "Td", "qd",
    "Qd", "sd", "Sd", "Od", "Nd", "V",  "Uv", "Dv", "Tv", "qv", "Qv", "sv", "Sv", "Ov",
    "Nv", "Tg", "Ut", "Dt", "Tt", "qt", "Qt", "st", "St", "Ot", "Nt", "[X]",
};

// In the same order as the short names. These are the singular keys; GetUnitLongName adds the
// plural ending.
const std::array<std::string_view, numunit::kUnitCount> numunit::kUnitLongNameKeys = {
    "CM_MILLION",
    "CM_BILLION",
    "CM_TRILLION",
    "CM_QUADRILLION",
    "CM_QUINTILLION",
    "CM_SEXTILLION",
    "CM_SEPTILLION",
    "CM_OCTILLION",
    "CM_NONILLION",
    "CM_DECILLION",
    "CM_UNDECILLION",
    "CM_DUODECILLION",
    "CM_TREDECILLION",
    "CM_QUATTORDECILLION",
    "CM_QUINDECILLION",
    "CM_SEXDECILLION",
    "CM_SEPTENDECILLION",
    "CM_OCTODECILLION",
    "CM_NOVEMDECILLION",
    "CM_VIGINTILLION",
    "CM_UNVIGINTILLION",
    "CM_DUOVIGINTILLION",
    "CM_TRESVIGINTILLION",
    "CM_QUATTUORVIGINTILLION",
    "CM_QUINQUAVIGINTILLION",
    "CM_SESVIGINTILLION",
    "CM_SEPTEMVIGINTILLION",
    "CM_OCTOVIGINTILLION",
    "CM_NOVEMVIGINTILLION",
    "CM_TRIGINTILLION",
    "CM_UNTRIGINTILLION",
    "CM_DUOTRIGINTILLION",
    "CM_TRESTRIGINTILLION",
    "CM_QUATTUORTRIGINTILLION",
    "CM_QUINQUATRIGINTILLION",
    "CM_SESTRIGINTILLION",
    "CM_SEPTENTRIGINTILLION",
    "CM_OCTOTRIGINTILLION",
    "CM_NOVENTRIGINTILLION",
    "CM_A_LOT",
};

namespace {

constexpr double kMillion = 1000000.0;
// Just under 1000, so that a quotient left a hair short by the divisions still moves up:
// 999.999999995 goes on as about 1 of the next unit.
constexpr double kUnitThreshold = 999.99999999;
constexpr std::string_view kOverflowId = "numunit.CM_A_LOT";
constexpr std::string_view kLongNamePrefix = "numunit.";


// Starts as an empty function, which FindText tests for. Being created on first use, it is ready
// however early the finder is installed.
numunit::TextFinder& Finder() {
    static numunit::TextFinder finder;
    return finder;
}

// The nearest single-precision value, as the hardware conversion gives it, without the
// undefined cast of a double outside the float range: from FLT_MAX + half its spacing
// (2^128 - 2^103) on, the value rounds to infinity.
float ToSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr double kInfinityFrom = kMax + 0x1p103;
    if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
    // Working on the magnitude lets one pair of limits serve both signs; the sign bit is put back
    // at the end, which also keeps a negative zero.
    const double magnitude = std::fabs(value);
    float result;
    if (magnitude >= kInfinityFrom)
        result = std::numeric_limits<float>::infinity();
    else if (magnitude > kMax)
        result = std::numeric_limits<float>::max();
    else
        result = static_cast<float>(magnitude);
    return std::signbit(value) ? -result : result;
}

}  // namespace

// Any positive count of decimals selects two. The narrowing comes first, so 16777217 is written as
// "16,777,216".
void numunit::AppendNumber(std::string& out, double value, int decimals) {
    out += FloatExtensions::ToDotSeparated(ToSingle(value), decimals > 0 ? "N2" : "N0");
}

// 2,500,000,000 scales to 2500, passes the threshold, and reaches the step as 2.5 with BILLION.
// Negative values are below a million, so they go to the step unscaled with NONE. An empty step
// throws std::bad_function_call when it is reached.
std::string numunit::ProcessUnit(double value, const OnProcessUnit& step) {
    std::string builder;
    builder.reserve(8);
    // NaN compares false with everything; it has no size, so it takes no unit.
    if (value < kMillion || std::isnan(value)) {
        step(builder, value, UNIT::NONE);
        return builder;
    }
    double scaled = value / kMillion;
    int unit = 0;
    while (scaled >= kUnitThreshold) {
        scaled /= 1000.0;
        ++unit;
        // Unit 38 covers 10^120, so values from about 10^123 end here. Infinity does too, since
        // dividing never shrinks it; this exit is what ends its loop.
        if (unit >= static_cast<int>(UNIT::A_LOT)) return FindText(kOverflowId);
    }
    step(builder, scaled, static_cast<UNIT>(unit));
    return builder;
}

// The value is ignored; the parameter gives both name functions one signature, so a Style can
// point to either.
std::string numunit::GetUnitShortName(double /*value*/, UNIT unit) {
    const auto index = static_cast<std::int32_t>(unit);
    if (index < 0 || index >= kUnitCount) return {};
    return std::string(kUnitShortNames[static_cast<std::size_t>(index)]);
}

std::string numunit::GetUnitLongName(double value, UNIT unit) {
    const auto index = static_cast<std::int32_t>(unit);
    if (index < 0 || index >= kUnitCount) return {};
    std::string id(kLongNamePrefix);
    id += kUnitLongNameKeys[static_cast<std::size_t>(index)];
    // The test is on the scaled value and not on its rounded text: 1,000,000 gives CM_MILLION,
    // while 1,000,001 gives CM_MILLIONS although both read "1.00".
    if (value != 1.0) id += 'S';
    return FindText(id);
}

void numunit::SetTextFinder(TextFinder finder) { Finder() = std::move(finder); }

std::string numunit::FindText(std::string_view id) {
    const TextFinder& finder = Finder();
    // Calling an empty std::function would throw, so the id is returned instead.
    if (!finder) return std::string(id);
    return finder(id);
}

namespace {

using NameOf = std::string (*)(double, numunit::UNIT);

// The title only labels a logged failure; the other two fields decide the text.
struct Style {
    const char* title;
    int decimals;
    NameOf nameOf;
};

constexpr Style kShort{"[numunit] ToShortUnit", 2, &numunit::GetUnitShortName};
constexpr Style kShortNoDecimals{"[numunit] ToShortNoDecimalsUnit", 0, &numunit::GetUnitShortName};
constexpr Style kLong{"[numunit] ToLongUnit", 2, &numunit::GetUnitLongName};
constexpr Style kLongNoDecimals{"[numunit] ToLongNoDecimalsUnit", 0, &numunit::GetUnitLongName};

// Clearing the unit text first matters for NONE and for overflow, where nothing sets it later.
std::string FormatStyle(const Style& style, double value, std::string& unitText) {
    unitText.clear();
    // The step captures one pointer, so the callback needs no allocation of its own.
    struct Call {
        const Style& style;
        std::string& unitText;
    } call{style, unitText};
    try {
        return numunit::ProcessUnit(value, [&call](std::string& builder, double scaled, numunit::UNIT unit) {
            // Without a unit the style's decimals are passed over: 1500 reads "1,500" in each
            // style.
            if (unit == numunit::UNIT::NONE) {
                numunit::AppendNumber(builder, scaled, 0);
                return;
            }
            numunit::AppendNumber(builder, scaled, call.style.decimals);
            call.unitText = call.style.nameOf(scaled, unit);
        });
    } catch (const std::exception& e) {
        // The number may already be written when a name lookup throws; that builder is lost with
        // the exception, so no half result gets out.
        FWDebugUtil::Exception(e, style.title);
        unitText.clear();
        return {};
    }
}

}  // namespace

std::string numunit::ToShortUnit(double value, std::string& unitText) {
    return FormatStyle(kShort, value, unitText);
}

// Halves round away from zero, so 2,500,000 gives "3" and "M".
std::string numunit::ToShortNoDecimalsUnit(double value, std::string& unitText) {
    return FormatStyle(kShortNoDecimals, value, unitText);
}

std::string numunit::ToLongUnit(double value, std::string& unitText) {
    return FormatStyle(kLong, value, unitText);
}

// 1,400,000 reads "1" but takes the plural key, because the name is chosen from 1.4.
std::string numunit::ToLongNoDecimalsUnit(double value, std::string& unitText) {
    return FormatStyle(kLongNoDecimals, value, unitText);
}
