/*
 * Walks both names in step, comparing digit runs as numbers and other characters by folded byte,
 * and returns at the first real difference; leading zeros and then raw bytes decide only between
 * names that are otherwise equal.
 */
#include "ui/tools/NameOrder.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

}  // namespace

std::int32_t NameOrder::Compare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    std::int32_t zeros = 0;  // leading-zero tie-break of the first equal number pair
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t ia = i, jb = j;
            while (ia < a.size() && a[ia] == '0') ++ia;
            while (jb < b.size() && b[jb] == '0') ++jb;
            std::size_t ea = ia, eb = jb;
            while (ea < a.size() && IsDigit(a[ea])) ++ea;
            while (eb < b.size() && IsDigit(b[eb])) ++eb;
            // With leading zeros skipped, the longer run is the larger number, so no integer is
            // built that could overflow: 2 against 10 compares lengths 1 and 2.
            const std::size_t la = ea - ia, lb = eb - jb;
            if (la != lb) return la < lb ? -1 : 1;
            for (std::size_t k = 0; k < la; ++k)
                if (a[ia + k] != b[jb + k]) return a[ia + k] < b[jb + k] ? -1 : 1;
            const std::size_t za = ia - i, zb = jb - j;
            // For "a01" against "a1", za is 1 and zb is 0, so -1 is kept.
            if (zeros == 0 && za != zb) zeros = za > zb ? -1 : 1;
            i = ea;
            j = eb;
            continue;
        }
        const unsigned char x = Fold(a[i]), y = Fold(b[j]);
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
    if (zeros != 0) return zeros;
    return a == b ? 0 : (a < b ? -1 : 1);
}
