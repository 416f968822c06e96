// Big-number unit text: a double becomes a short number text and a unit text, so that the
// farm's unbounded money reads as "1.23" + "M" (or the localized word for million).
//
// Four styles: short or long unit name, two decimals or none. Values below one million
// are written whole with no unit; from one million on the value is divided by a million
// and then by a thousand while it is still at least 999.99999999, each division on the
// previous result in double precision, one unit up per division. A value that would need a
// unit past the 39th (NOVENTRIGINTILLION, 10^120) reads as the localized overflow text
// "numunit.CM_A_LOT" with no unit text.
//
// Number texts are written from the single-precision value (so only about seven
// significant digits are exact) in the patterns N0 (whole number) and N2 (exactly two
// decimals): digits grouped by threes with ",", "." as decimal mark, "-" before a negative
// value, halves rounded away from zero, once, from the exact single-precision value. A
// value that rounds to zero is written without a sign; a double too large for single
// precision reads as infinite ("Infinity", "-Infinity"); NaN reads as "NaN" with no unit.
//
// Long unit names come from the localization text file "numunit": the key of the unit for
// exactly one unit, the key with "S" appended otherwise (CM_MILLION, CM_MILLIONS). They are
// looked up through a text finder that the localization installs; until it does, the
// finder gives the id itself ("numunit.CM_BILLION"), as the localization does for a key its
// texts lack.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct lua_State;

class numunit {
public:
    // Unit n stands for 10^(6 + 3n).
    enum class UNIT : std::int32_t {
        NONE = -1,  // below a million
        MILLION = 0,
        BILLION,
        TRILLION,
        QUADRILLION,
        QUINTILLION,
        SEXTILLION,
        SEPTILLION,
        OCTILLION,
        NONILLION,
        DECILLION,
        UNDECILLION,
        DUODECILLION,
        TREDECILLION,
        QUATTORDECILLION,
        QUINDECILLION,
        SEXDECILLION,
        SEPTENDECILLION,
        OCTODECILLION,
        NOVEMDECILLION,
        VIGINTILLION,
        UNVIGINTILLION,
        DUOVIGINTILLION,
        TRESVIGINTILLION,
        QUATTUORVIGINTILLION,
        QUINQUAVIGINTILLION,
        SESVIGINTILLION,
        SEPTEMVIGINTILLION,
        OCTOVIGINTILLION,
        NOVEMVIGINTILLION,
        TRIGINTILLION,
        UNTRIGINTILLION,
        DUOTRIGINTILLION,
        TRESTRIGINTILLION,
        QUATTUORTRIGINTILLION,
        QUINQUATRIGINTILLION,
        SESTRIGINTILLION,
        SEPTENTRIGINTILLION,
        OCTOTRIGINTILLION,
        NOVENTRIGINTILLION = 38,
        A_LOT = 39,
        MAX_UNIT = 40,  // a count only
    };

    static constexpr int kUnitCount = static_cast<int>(UNIT::MAX_UNIT);

    // Short names are case-sensitive (q a quadrillion, Q a quintillion). The name of A_LOT
    // is never shown: numbers that reach it are replaced as a whole.
    static const std::array<std::string_view, kUnitCount> kUnitShortNames;
    // Localization keys of the units in the text file "numunit".
    static const std::array<std::string_view, kUnitCount> kUnitLongNameKeys;

    // The script module's name.
    static constexpr std::string_view libName = "numunit";

    // One formatting step: writes the number text of the scaled value into the builder and
    // sets the unit text (which it captures). Unit NONE comes with the unscaled value.
    using OnProcessUnit = std::function<void(std::string& builder, double value, UNIT unit)>;

    // Finds the localized text of an id "<file>.<key>"; gives the id itself when there is
    // no such text.
    using TextFinder = std::function<std::string(std::string_view id)>;

    // The four styles. `unitText` is set to the empty text first, then to the unit's name
    // when there is a unit. On a failure (the text finder throwing, for instance) the
    // failure is logged and both texts are empty.
    static std::string ToShortUnit(double value, std::string& unitText);
    static std::string ToShortNoDecimalsUnit(double value, std::string& unitText);
    static std::string ToLongUnit(double value, std::string& unitText);
    static std::string ToLongNoDecimalsUnit(double value, std::string& unitText);

    // The unit search: hands (a new builder, scaled value, unit) to the step and returns
    // the builder's text, or returns the overflow text without calling the step.
    static std::string ProcessUnit(double value, const OnProcessUnit& step);

    // kUnitShortNames[unit]; the empty text for a unit outside 0 to 39.
    static std::string GetUnitShortName(double value, UNIT unit);
    // The localized text of "numunit." + kUnitLongNameKeys[unit], with "S" appended to the
    // key unless the scaled value is exactly 1.0; the empty text for a unit outside 0 to 39.
    static std::string GetUnitLongName(double value, UNIT unit);

    // Installed by the localization (its text lookup by "<file>.<key>"); an empty function
    // puts the default back, which gives the id itself.
    static void SetTextFinder(TextFinder finder);
    // The installed finder's text of `id`.
    static std::string FindText(std::string_view id);

    // Writes `value` converted to single precision in pattern N0 (`decimals` 0) or N2
    // (`decimals` 2) onto `out`.
    static void AppendNumber(std::string& out, double value, int decimals);

    // Script registration (defined with the script layer, src/script/NumunitScript.cpp).
    // Called by the script runtime while it loads the program's libraries into
    // the state: opens the module table "numunit" (libName) with LuaRgsHelper::RgsM,
    // registers with LuaRgsHelper::FunctionX, in this order, the native entries
    //   FORLUA_ToShortUnit, FORLUA_ToShortNoDecimalsUnit, FORLUA_ToLongUnit,
    //   FORLUA_ToLongNoDecimalsUnit
    // as the module functions ToShortUnit, ToShortNoDecimalsUnit, ToLongUnit and
    // ToLongNoDecimalsUnit (each native function object made once and kept for later
    // registrations), and closes the module scope, also when a registration fails (the
    // failure is then passed on). Returns nothing.
    // Call form of each function in scripts:
    //   local text, unit = numunit.ToShortUnit(value)
    // argument 1 read as a number (double) through the binding layer's typed getter; two
    // results, both strings: the number text, then the unit text (empty when none).
    // numunit.ToShortUnit(2500000) returns "2.50", "M".
    static void Register(lua_State* state);
};
