// Number formatting for the shared composite formatter, in the invariant culture ("."
// decimal point, "," groups of three, "-" sign, "NaN", "Infinity", "-Infinity").
//
// Standard formats are a letter with an optional precision: C, D, E, F, G, N, P, R, X
// (D and X for integers only). Anything else that is not empty is a custom pattern: "0"
// and "#" digit places, "." decimal point, "," groups (and, just before the decimal point
// or the end, a scale of 1/1000 each), "%" (x100), "‰" (x1000), "E0", "E+0", "e-0"
// exponents, ";" sections (positive;negative;zero), quoted literals and "\" escapes.
// An empty format is "G".
//
// Rounding is half away from zero. Doubles without a format give the shortest text that
// reads back as the same double (floats: the same float); standard formats with a
// precision work on the exact binary value; custom patterns first take the value to 15
// significant digits (floats: 7). A value that is zero, or rounds to zero, shows no sign.
//
// Stateless and safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class NumberFormat {
public:
    // Each appends `value` formatted by `format` to `out`; a format letter the kind does
    // not know ("Z", or "D" on a double) or a precision past 999999999 throws
    // FormatException. `bits` is the integer's width (8, 16, 32 or 64), which "X" shows
    // negative values in (two's complement); 0 counts as 64.
    static void AppendSigned(std::string& out, std::int64_t value, int bits, std::string_view format);
    static void AppendUnsigned(std::string& out, std::uint64_t value, int bits, std::string_view format);
    static void AppendDouble(std::string& out, double value, std::string_view format);
    static void AppendSingle(std::string& out, float value, std::string_view format);

    // The least length a standard format's precision forces on its text ("D8" -> 8,
    // "F3" -> 3, "E5" -> 5); 0 for G, R and custom patterns. Lets a bounded builder refuse
    // a result before making that many digits. Throws FormatException like the above.
    static std::size_t ForcedLength(std::string_view format);

    // While it lives, formatting on this thread groups digits with `separator` instead of
    // ",". Scopes nest.
    class GroupSeparatorScope {
    public:
        explicit GroupSeparatorScope(char separator);
        ~GroupSeparatorScope();
        GroupSeparatorScope(const GroupSeparatorScope&) = delete;
        GroupSeparatorScope& operator=(const GroupSeparatorScope&) = delete;

    private:
        char mPrevious;
    };
};
