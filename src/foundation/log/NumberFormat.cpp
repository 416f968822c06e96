/*
 * Turns integers, floats and doubles into invariant-culture text and appends it to the caller's
 * string. An empty format, or a letter with an optional precision, selects a standard format;
 * anything else is a custom pattern laid out placeholder by placeholder. Apart from NaN, the
 * infinities and integers in plain decimal or hex, a value is first reduced to a NumberBuffer of
 * significant digits plus a decimal scale, then rounded there, then laid out, so the layout code
 * does no arithmetic on the value itself. A rejected specifier throws FormatException before
 * anything is appended. The one piece of shared state is the thread-local group separator, which
 * GroupSeparatorScope swaps and restores.
 */
#include "foundation/log/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>

#include "foundation/log/FWStringBuilder.h"

namespace {

// The digit-group separator of this thread's formatting (see GroupSeparatorScope).
thread_local char tGroupSeparator = ',';

// The exact decimal value of a double has at most 767 significant digits.
constexpr int kMaxDigits = 800;
// Significant digits a custom pattern starts from.
constexpr int kDoubleCustomPrecision = 15;
constexpr int kSingleCustomPrecision = 7;
// The shortest text of a double switches to exponent form past this many integer digits
// (or past as many as the digits themselves, when there are more).
constexpr int kDoubleGeneralDigits = 15;
constexpr int kSingleGeneralDigits = 7;
// Exponent digits a custom pattern may ask for.
constexpr int kMaxExponentDigits = 10;

constexpr const char* kBadSpecifier = "Format specifier was invalid.";
constexpr std::string_view kPerMille = "\xE2\x80\xB0";  // U+2030
constexpr std::string_view kCurrency = "\xC2\xA4";      // U+00A4, the invariant currency sign

// A number as its significant digits: value = 0.d1d2d3... x 10^scale, digits without
// trailing zeros and followed by '\0' (no digits: the value is zero).
struct NumberBuffer {
    char digits[kMaxDigits + 2];
    int count = 0;
    int scale = 0;
    bool negative = false;

    NumberBuffer() { digits[0] = '\0'; }
    // Restores the buffer's invariant and has to run after every change to the digits. Dropping
    // trailing zeros leaves the value alone because scale counts from the front: 1200 is "12" with
    // scale 4. A value with no digits left becomes plain zero and loses its sign, so -0.001 under
    // "F2" prints "0.00" and not "-0.00".
    void Terminate() {
        while (count > 0 && digits[count - 1] == '0') --count;
        digits[count] = '\0';
        if (count == 0) {
            scale = 0;
            negative = false;
        }
    }
};

// HalfEven serves the first cut to 15 or 7 digits before a custom pattern; every other rounding
// uses the default, away from zero.
enum class Rounding { HalfAwayFromZero, HalfEven };

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Compares bytes, since the sign takes three in UTF-8; a caller that gets true must step over the
// two that remain.
bool IsPerMille(std::string_view format, std::size_t at) { return format.substr(at, 3) == kPerMille; }

// A standard format's letter and precision (-1 when none); '\0' for a custom pattern.
char ParseSpecifier(std::string_view format, int& precision) {
    precision = -1;
    // No format at all means general format with no precision.
    if (format.empty()) return 'G';
    const char c = format[0];
    if (!IsAsciiLetter(c)) return '\0';
    int n = 0;
    std::size_t i = 1;
    while (i < format.size() && IsDigit(format[i])) {
        // Tested before the multiplication, so n stays below 1,000,000,000 and cannot overflow an
        // int; a tenth significant digit throws.
        if (n >= 100'000'000) throw FormatException(kBadSpecifier);
        n = n * 10 + (format[i++] - '0');
    }
    // A letter and digits followed by anything else is a pattern: "E0" is scientific with
    // precision 0, while "E0x" goes to the custom code.
    if (i < format.size()) return '\0';
    if (format.size() > 1) precision = n;
    return c;
}

// ---- digits ---------------------------------------------------------------------------

// A non-negative integer in base 10^9 limbs, least significant first: room for the
// largest double (2^1024) and for 2^53 x 5^1074, the digits of the smallest.
class BigDecimal {
public:
    // The loop body runs at least once, so even 0 owns one limb, which Write relies on when it
    // reads the top one.
    explicit BigDecimal(std::uint64_t value) {
        do {
            mLimbs[mSize++] = static_cast<std::uint32_t>(value % kBase);
            value /= kBase;
        } while (value != 0);
    }
    // Works in steps of 2^31, the largest power of two that fits the 32-bit factor.
    void MultiplyPow2(int exponent) {
        for (; exponent >= 31; exponent -= 31) Multiply(std::uint32_t{1} << 31);
        if (exponent > 0) Multiply(std::uint32_t{1} << exponent);
    }
    void MultiplyPow5(int exponent) {
        // 5^13 is the largest power of five below 2^32; the remaining power, at most 5^12, is
        // gathered in `rest` and applied in one multiplication.
        constexpr std::uint32_t kPow5_13 = 1220703125;
        std::uint32_t rest = 1;
        for (; exponent >= 13; exponent -= 13) Multiply(kPow5_13);
        for (; exponent > 0; --exponent) rest *= 5;
        if (rest != 1) Multiply(rest);
    }
    // Writes the decimal digits, most significant first; returns their count.
    int Write(char* out) const {
        char* p = out;
        // The top limb is written without leading zeros, but each lower limb must fill exactly
        // nine places: limbs {5, 1} stand for 1000000005, not 15.
        auto r = std::to_chars(p, p + 10, mLimbs[mSize - 1]);
        p = r.ptr;
        for (int i = mSize - 2; i >= 0; --i) {
            std::uint32_t limb = mLimbs[i];
            for (int k = 8; k >= 0; --k) {
                p[k] = static_cast<char>('0' + limb % 10);
                limb /= 10;
            }
            p += 9;
        }
        return static_cast<int>(p - out);
    }

private:
    static constexpr std::uint32_t kBase = 1'000'000'000;
    // 90 limbs hold 810 decimal digits, more than the 767 a double can need. Multiply does not
    // check this bound, so a wider input type needs a larger capacity here and in NumberBuffer.
    static constexpr int kCapacity = 90;

    // Schoolbook multiplication in place. A limb below 10^9 times a 32-bit factor plus the carry
    // fits 64 bits; a carry left at the end adds new top limbs.
    void Multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (int i = 0; i < mSize; ++i) {
            const std::uint64_t v = std::uint64_t{mLimbs[i]} * factor + carry;
            mLimbs[i] = static_cast<std::uint32_t>(v % kBase);
            carry = v / kBase;
        }
        while (carry != 0) {
            mLimbs[mSize++] = static_cast<std::uint32_t>(carry % kBase);
            carry /= kBase;
        }
    }

    std::array<std::uint32_t, kCapacity> mLimbs{};
    int mSize = 0;
};

// All digits of the exact value of a finite double.
void ExactDigits(double value, NumberBuffer& n) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    n.negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // Subnormals have no implicit leading bit and share the fixed exponent -1074. Normal values
    // get bit 52 added, and their bias is 1023 plus the 52 fraction bits, hence 1075.
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    n.count = 0;
    if (mantissa == 0) {
        n.Terminate();
        return;
    }
    // Shifting out the zero bits keeps the big-number work small: 0.5 becomes 1 x 2^-1 instead of
    // 2^52 x 2^-53.
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    BigDecimal big(mantissa);
    int decimals = 0;
    if (exponent > 0) {
        big.MultiplyPow2(exponent);
    } else if (exponent < 0) {
        // For example 0.375 is 3 x 2^-3: 3 x 5^3 = 375 with three decimals, so count is 3 and
        // scale is 0, read as 0.375.
        big.MultiplyPow5(-exponent);  // m / 2^k = m x 5^k / 10^k
        decimals = -exponent;
    }
    n.count = big.Write(n.digits);
    // Must be taken from the untrimmed count, before Terminate drops trailing zeros: 10 is written
    // as "10", giving scale 2, and only then shortened to "1".
    n.scale = n.count - decimals;
    n.Terminate();
}

// The fewest digits that read back as the same value of T.
template <class T>
void ShortestDigits(T value, NumberBuffer& n) {
    n.negative = std::signbit(value);
    n.count = 0;
    if (value == 0) {
        n.Terminate();
        return;
    }
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
    const char* p = text;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (IsDigit(*p)) n.digits[n.count++] = *p;
    int exponent = 0;
    if (p < r.ptr) {
        ++p;
        // std::from_chars accepts a minus sign but not a plus, so the plus is stepped over.
        if (*p == '+') ++p;
        std::from_chars(p, r.ptr, exponent);
    }
    // The text has one digit before the point while the buffer has none, so 1.2345e+03 becomes
    // "12345" with scale 4.
    n.scale = exponent + 1;
    n.Terminate();
}

// Takes the magnitude apart from the sign, because the smallest 64-bit integer has no positive
// counterpart in its own type. Zero leaves the buffer empty, as the layout code expects.
void IntegerDigits(std::uint64_t magnitude, bool negative, NumberBuffer& n) {
    n.negative = negative;
    n.count = 0;
    if (magnitude != 0) n.count = static_cast<int>(std::to_chars(n.digits, n.digits + 20, magnitude).ptr - n.digits);
    n.scale = n.count;
    n.Terminate();
}

// Decides on the digit at i, the first one to be dropped. In HalfEven mode a lone 5 is a tie: "25"
// cut to one digit stays 2, "35" becomes 4. The test for further digits works only because
// trailing zeros are never stored; "250" would otherwise look like more than a half.
bool ShouldRoundUp(const char* dig, int i, Rounding mode) {
    const char digit = dig[i];
    if (digit == '\0') return false;
    if (mode == Rounding::HalfAwayFromZero || digit != '5') return digit >= '5';
    if (dig[i + 1] != '\0') return true;  // more digits follow: above the half
    return i > 0 && ((dig[i - 1] - '0') & 1) != 0;
}

// Keeps the first `pos` digits, rounding the rest away.
void RoundNumber(NumberBuffer& n, int pos, Rounding mode = Rounding::HalfAwayFromZero) {
    char* dig = n.digits;
    int i = 0;
    while (i < pos && dig[i] != '\0') ++i;
    if (i == pos && ShouldRoundUp(dig, i, mode)) {
        while (i > 0 && dig[i - 1] == '9') --i;
        if (i > 0) {
            ++dig[i - 1];
        } else {
            // Every kept digit was a 9, or none was kept: "9996" cut to three digits turns into
            // "1" with the scale one higher, that is 10000 from 9996.
            ++n.scale;
            dig[0] = '1';
            i = 1;
        }
    }
    n.count = i;
    n.Terminate();
}

// ---- standard formats ----------------------------------------------------------------

void AppendDigits(std::string& out, std::uint64_t value, int minDigits, const char* alphabet, unsigned base) {
    char text[64];
    int len = 0;
    do {
        text[len++] = alphabet[value % base];
        value /= base;
    } while (value != 0);
    if (minDigits > len) out.append(static_cast<std::size_t>(minDigits - len), '0');
    for (int i = len - 1; i >= 0; --i) out += text[i];
}

// minDigits pads the exponent but never cuts it. The value is widened before it is negated, so the
// lowest int does not overflow.
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
    } else if (positiveSign) {
        out += '+';
    }
    AppendDigits(out, static_cast<std::uint64_t>(value < 0 ? -static_cast<std::int64_t>(value) : value), minDigits,
                 "0123456789", 10);
}

// Supplies the zeros the buffer does not store: 1200 is kept as "12" and its last two places are
// read from here. The pointer stays on the terminator once it is reached.
char NextDigit(const char*& dig) { return *dig != '\0' ? *dig++ : '0'; }

// The integer part (grouped by three when asked), then `decimals` places.
void FormatFixed(std::string& out, const NumberBuffer& n, int decimals, bool grouped) {
    const char* dig = n.digits;
    int digPos = n.scale;
    if (digPos > 0) {
        for (int left = digPos - 1; left >= 0; --left) {
            out += NextDigit(dig);
            if (grouped && left > 0 && left % 3 == 0) out += tGroupSeparator;
        }
        digPos = 0;
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        if (digPos < 0) {
            // A negative scale means zeros between the point and the first digit. 0.05 with three
            // decimals has scale -1: one zero here, then "5" and a filled "0", giving "0.050".
            const int zeros = std::min(-digPos, decimals);
            out.append(static_cast<std::size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) out += NextDigit(dig);
    }
}

// `digits` counts the one before the point too, so 1 prints no point. The exponent has at least
// three digits and a sign, as in "1.234568E+003"; it is scale - 1 because the buffer's point
// stands before the first digit.
void FormatScientific(std::string& out, const NumberBuffer& n, int digits, char expChar) {
    const char* dig = n.digits;
    out += NextDigit(dig);
    if (digits != 1) out += '.';
    while (--digits > 0) out += NextDigit(dig);
    AppendExponent(out, n.count == 0 ? 0 : n.scale - 1, expChar, 3, true);
}

// Uses plain notation while the scale lies between -3 and maxDigits. 0.0001 has scale -3 and stays
// "0.0001"; 0.00001 has scale -4 and becomes "1E-05". With a limit of 15, 1E+14 is written out in
// full and 1E+15 keeps its exponent.
void FormatGeneral(std::string& out, const NumberBuffer& n, int maxDigits, char expChar) {
    int digPos = n.scale;
    bool scientific = false;
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    const char* dig = n.digits;
    if (digPos > 0) {
        do {
            out += NextDigit(dig);
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    if (*dig != '\0' || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        while (*dig != '\0') out += *dig++;
    }
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

// Rounds first and reads the sign afterwards, because rounding to zero clears it. The buffer is
// modified, so it serves for one call. For the fixed formats the position is scale + precision,
// the integer digits plus the decimals.
void NumberToString(std::string& out, NumberBuffer& n, char format, int precision) {
    switch (format) {
        case 'C':
        case 'c':
            if (precision < 0) precision = 2;
            RoundNumber(n, n.scale + precision);
            if (n.negative) out += '(';
            out += kCurrency;
            FormatFixed(out, n, precision, true);
            if (n.negative) out += ')';
            return;
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            if (precision < 0) precision = 2;
            RoundNumber(n, n.scale + precision);
            if (n.negative) out += '-';
            FormatFixed(out, n, precision, format == 'N' || format == 'n');
            return;
        case 'E':
        case 'e':
            if (precision < 0) precision = 6;
            // The precision counts decimals only; the extra one is the digit before the point.
            ++precision;
            RoundNumber(n, precision);
            if (n.negative) out += '-';
            FormatScientific(out, n, precision, format);
            return;
        case 'G':
        case 'g':
            if (precision < 1) precision = n.count;
            RoundNumber(n, precision);
            if (n.negative) out += '-';
            FormatGeneral(out, n, precision, format == 'G' ? 'E' : 'e');
            return;
        case 'P':
        case 'p':
            if (precision < 0) precision = 2;
            // Multiplies by 100 by moving the point, before the rounding position is computed:
            // 0.1234 becomes 12.34 and prints "12.34 %".
            n.scale += 2;
            RoundNumber(n, n.scale + precision);
            if (n.negative) out += '-';
            FormatFixed(out, n, precision, true);
            out += " %";
            return;
        default:
            throw FormatException(kBadSpecifier);
    }
}

// ---- custom patterns -----------------------------------------------------------------

// Start of section `section` (0 positive, 1 negative, 2 zero); 0 when it is missing or empty.
std::size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    std::size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                while (src < format.size() && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size()) ++src;
                break;
            case ';':
                if (--section != 0) break;
                if (src < format.size() && format[src] != ';') return src;
                return 0;
            default: break;
        }
    }
    return 0;
}

// Works in two passes over the chosen section: the first counts placeholders and finds the point,
// separators, scaling and exponent; the number is then rounded to the places available, and the
// second pass writes it. Both passes must skip quotes, escapes and exponent zeros alike, or the
// counts would not match the places written.
void NumberToStringFormat(std::string& out, NumberBuffer& n, std::string_view format) {
    const std::size_t size = format.size();
    const char* dig = n.digits;
    std::size_t section = FindSection(format, n.count == 0 ? 2 : n.negative ? 1 : 0);

    int digitCount = 0, decimalPos = -1, firstDigit = INT_MAX, lastDigit = 0, thousandPos = -1, scaleAdjust = 0;
    int thousandCount = 0;
    bool scientific = false, thousandSeps = false;
    // Runs again when rounding turns the number into zero and another section applies, so each
    // count starts afresh.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scientific = false;
        thousandPos = -1;
        thousandSeps = false;
        scaleAdjust = 0;
        std::size_t src = section;
        while (src < size && format[src] != ';') {
            const char ch = format[src++];
            switch (ch) {
                case '#': ++digitCount; break;
                case '0':
                    if (firstDigit == INT_MAX) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma counts only after a placeholder and before the point. Neighbouring
                    // commas are tallied, since at the end of the integer part each divides by
                    // 1000; commas at different places ask for grouping.
                    if (digitCount > 0 && decimalPos < 0) {
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%': scaleAdjust += 2; break;
                case '\'':
                case '"':
                    while (src < size && format[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < size) ++src;
                    break;
                case 'E':
                case 'e':
                    if ((src < size && format[src] == '0') ||
                        (src + 1 < size && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0')) {
                        // Steps over the sign and the exponent's zeros here, so they are not
                        // counted as digit placeholders.
                        while (++src < size && format[src] == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (IsPerMille(format, src - 1)) {
                        scaleAdjust += 3;
                        src += 2;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Commas right before the point, or at the end without one, scale: "0,," divides by
            // 1,000,000 and shows 1234567 as "1". In "#,##0" the comma is at place 1 and the point
            // at 4, so it groups.
            if (thousandPos == decimalPos)
                scaleAdjust -= thousandCount * 3;
            else
                thousandSeps = true;
        }
        if (n.count != 0) {
            n.scale += scaleAdjust;
            // Keeps the integer digits plus the pattern's decimals: 3.14159 under "0.00" has scale
            // 1, three placeholders and the point after the first, so three digits remain. With an
            // exponent the placeholders alone set the number of digits.
            RoundNumber(n, scientific ? digitCount : n.scale + digitCount - decimalPos);
            if (n.count == 0) {
                // -0.001 under "0.0;(0.0)" rounds to zero, so it must leave the negative section
                // and prints "0.0". The second round does no scaling, as no digits are left.
                const std::size_t zero = FindSection(format, 2);
                if (zero != section) {
                    section = zero;
                    continue;
                }
            }
        }
        break;
    }

    // Both now count from the point: firstDigit is how many integer places must show at least a
    // zero, lastDigit is minus the number of forced decimals. "#,##0.00" gives 1 and -2.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos, adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // digPos is the place about to be written: 1 is the units, 0 the first decimal, negative
        // ones follow. A positive adjust means more integer digits than placeholders, a negative
        // one means placeholders to spare in front.
        digPos = std::max(n.scale, decimalPos);
        adjust = n.scale - decimalPos;
    }

    // Group separators follow integer digit places 3, 6, 9, ... below the number of
    // integer digits shown; nextSep is the highest one not yet written.
    int nextSep = 0;
    if (thousandSeps) {
        const int shown = std::max(firstDigit, digPos + std::min(adjust, 0));
        // Seven digits give 6, four give 3. Forced zeros count as shown, so 5 under "0,000" prints
        // "0,005".
        if (shown > 3) nextSep = (shown - 1) / 3 * 3;
    }
    // Must run before digPos is decremented, since the separator goes after the digit at place
    // nextSep + 1: for 1234567 after the 1 at place 7 and the 4 at place 4.
    auto emitDigit = [&](char c) {
        out += c;
        if (thousandSeps && digPos > 1 && nextSep >= 3 && digPos == nextSep + 1) {
            out += tGroupSeparator;
            nextSep -= 3;
        }
    };

    const std::size_t start = out.size();
    // A number with scale 0, such as -0.5, gets its sign at the end instead, once it is known that
    // the pattern wrote something.
    if (n.negative && section == 0 && n.scale != 0) out += '-';

    bool decimalWritten = false;
    const char* cur = dig;
    std::size_t src = section;
    while (src < size && format[src] != ';') {
        const char ch = format[src++];
        // Surplus integer digits all go out at the first placeholder or point: 12345 under "0.0"
        // has adjust 4, so 1234 is written here and the 5 fills the '0'. Literals before that
        // placeholder stay in front.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            for (; adjust > 0; --adjust, --digPos) emitDigit(NextDigit(cur));
        }
        switch (ch) {
            case '#':
            case '0': {
                char c;
                // No digit of the number reaches this place yet. 42 under "0000" starts with
                // adjust -2 and writes two zeros for "0042"; under "####" both places stay empty.
                if (adjust < 0) {
                    ++adjust;
                    c = digPos <= firstDigit ? '0' : '\0';
                } else {
                    // Takes the next digit; when they run out, zeros continue down to the last '0'
                    // placeholder, so 1.5 under "0.00#" gives "1.50".
                    c = *cur != '\0' ? *cur++ : digPos > lastDigit ? '0' : '\0';
                }
                if (c != '\0') emitDigit(c);
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;  // a second point is not echoed
                // The point appears only if a decimal follows it, forced or real: 5 under "0.##"
                // is "5", under "0.00" it is "5.00".
                if (lastDigit < 0 || (decimalPos < digitCount && *cur != '\0')) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '%': out += '%'; break;
            case ',': break;
            case '\'':
            case '"':
                while (src < size && format[src] != ch) out += format[src++];
                if (src < size) ++src;
                break;
            case '\\':
                if (src < size) out += format[src++];
                break;
            case 'E':
            case 'e': {
                // Also reached by any 'E' after the exponent has been written, because the flag is
                // cleared then; such text is echoed with its sign and zeros.
                if (!scientific) {
                    out += ch;
                    if (src < size && (format[src] == '+' || format[src] == '-')) out += format[src++];
                    while (src < size && format[src] == '0') out += format[src++];
                    break;
                }
                bool positiveSign = false;
                int minDigits = 0;
                if (src < size && format[src] == '0') {
                    ++minDigits;
                } else if (src + 1 < size && format[src] == '+' && format[src + 1] == '0') {
                    positiveSign = true;
                } else if (!(src + 1 < size && format[src] == '-' && format[src + 1] == '0')) {
                    out += ch;
                    break;
                }
                while (++src < size && format[src] == '0') ++minDigits;
                minDigits = std::min(minDigits, kMaxExponentDigits);
                // The exponent makes up for the integer placeholders: 1234 under "0.00E+00" is
                // rounded to 123 with scale 4, and 4 - 1 gives "1.23E+03".
                AppendExponent(out, n.count == 0 ? 0 : n.scale - decimalPos, ch, minDigits, positiveSign);
                scientific = false;
                break;
            }
            default:
                if (IsPerMille(format, src - 1)) {
                    out += kPerMille;
                    src += 2;
                } else {
                    out += ch;
                }
                break;
        }
    }
    if (n.negative && section == 0 && n.scale == 0 && out.size() > start) out.insert(start, 1, '-');
}

// ---- entry points --------------------------------------------------------------------

void AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t twosComplement,
                   std::string_view format) {
    int precision;
    const char f = ParseSpecifier(format, precision);
    // Clears the ASCII lower-case bit; the '\0' of a custom pattern stays '\0' and matches none of
    // the letters below.
    const char upper = static_cast<char>(f & 0xDF);
    // "D5" pads -42 to "-00042", the sign not counted. "G" without a positive precision prints
    // every digit, whereas "G3" falls through to the rounding code and shows 12345 as "1.23E+04".
    if (upper == 'G' ? precision < 1 : upper == 'D') {
        if (negative) out += '-';
        AppendDigits(out, magnitude, precision, "0123456789", 10);
        return;
    }
    if (upper == 'R') {  // integers always read back: the plain digits
        if (negative) out += '-';
        AppendDigits(out, magnitude, 0, "0123456789", 10);
        return;
    }
    if (upper == 'X') {
        AppendDigits(out, twosComplement, precision, f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef", 16);
        return;
    }
    NumberBuffer n;
    IntegerDigits(magnitude, negative, n);
    if (f == '\0')
        NumberToStringFormat(out, n, format);
    else
        NumberToString(out, n, f, precision);
}

std::uint64_t WidthMask(int bits) {
    // 64 is handled apart because shifting a 64-bit value by its full width is undefined; a width
    // of 0 or less also keeps all bits.
    return bits <= 0 || bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
}

template <class T>
void AppendFloating(std::string& out, T value, std::string_view format, int generalDigits, int customPrecision) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    int precision;
    const char f = ParseSpecifier(format, precision);
    NumberBuffer n;
    switch (f) {
        case '\0':
            ExactDigits(static_cast<double>(value), n);
            // Cuts away binary noise before the pattern rounds again. 2.675 is stored slightly
            // below that value: "0.00" sees 2.675 after this step and prints "2.68", while "F2"
            // rounds the exact digits and prints "2.67".
            RoundNumber(n, customPrecision, Rounding::HalfEven);
            NumberToStringFormat(out, n, format);
            return;
        case 'G':
        case 'g':
        case 'R':
        case 'r':
            if (f == 'R' || f == 'r' || precision <= 0) {
                ShortestDigits(value, n);
                // The precision is at least the digit count, so nothing is rounded off; it serves
                // as the threshold for exponent form.
                NumberToString(out, n, (f == 'G' || f == 'R') ? 'G' : 'g', std::max(n.count, generalDigits));
                return;
            }
            break;
        case 'C':
        case 'c':
        case 'E':
        case 'e':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p': break;
        // "D" and "X" end here too, as they apply to integers only.
        default: throw FormatException(kBadSpecifier);
    }
    ExactDigits(static_cast<double>(value), n);
    NumberToString(out, n, f, precision);
}

}  // namespace

void NumberFormat::AppendSigned(std::string& out, std::int64_t value, int bits, std::string_view format) {
    const auto raw = static_cast<std::uint64_t>(value);
    const bool negative = value < 0;
    // Unsigned subtraction from 0 gives the magnitude even for the lowest 64-bit value, 2^63. The
    // mask drops the sign-extended bits, so -1 from a 32-bit argument is FFFFFFFF under "X".
    AppendInteger(out, negative ? 0 - raw : raw, negative, raw & WidthMask(bits), format);
}

void NumberFormat::AppendUnsigned(std::string& out, std::uint64_t value, int bits, std::string_view format) {
    AppendInteger(out, value, false, value & WidthMask(bits), format);
}

void NumberFormat::AppendDouble(std::string& out, double value, std::string_view format) {
    AppendFloating(out, value, format, kDoubleGeneralDigits, kDoubleCustomPrecision);
}

void NumberFormat::AppendSingle(std::string& out, float value, std::string_view format) {
    AppendFloating(out, value, format, kSingleGeneralDigits, kSingleCustomPrecision);
}

// Reports how many digits the precision alone makes a finite number print, without formatting it:
// "F500" gives 500. "G" and "R" give 0, since a precision there never pads, and so do custom
// patterns. Throws like the formatter when the precision is too large.
std::size_t NumberFormat::ForcedLength(std::string_view format) {
    int precision;
    switch (ParseSpecifier(format, precision)) {
        case 'C':
        case 'c':
        case 'D':
        case 'd':
        case 'E':
        case 'e':
        case 'F':
        case 'f':
        case 'N':
        case 'n':
        case 'P':
        case 'p':
        case 'X':
        case 'x': return precision > 0 ? static_cast<std::size_t>(precision) : 0;
        default: return 0;
    }
}

// Remembers the separator in force, so scopes can nest; they must end in reverse order and on the
// thread that opened them, since the variable is per thread.
NumberFormat::GroupSeparatorScope::GroupSeparatorScope(char separator) : mPrevious(tGroupSeparator) {
    tGroupSeparator = separator;
}

NumberFormat::GroupSeparatorScope::~GroupSeparatorScope() { tGroupSeparator = mPrevious; }
