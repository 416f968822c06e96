/*
 * Turns single integers and floats into grouped text and maps an integer onto 0 to 1; the four
 * text methods differ only in the separator and append call they hand to one shared helper, which
 * also catches a failed pattern.
 */
#include "foundation/NumberExtensions.h"

#include <algorithm>
#include <exception>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/NumberFormat.h"

namespace {

template <class Append>
std::string Formatted(char groupSeparator, Append append) {
    try {
        // The separator is not an argument of append, so the scope has to stay alive while append
        // runs.
        NumberFormat::GroupSeparatorScope scope(groupSeparator);
        std::string out;
        append(out);
        return out;
    } catch (const std::exception& e) {
        FWDebugUtil::Exception(e, "[NumberExtensions] bad number pattern");
        return {};
    }
}

}  // namespace

std::string IntExtensions::ToDotSeparated(int value, std::string_view format) {
    return Formatted(',', [&](std::string& out) { NumberFormat::AppendSigned(out, value, 32, format); });
}

std::string IntExtensions::ToSpaceSeparated(int value, std::string_view format) {
    return Formatted(' ', [&](std::string& out) { NumberFormat::AppendSigned(out, value, 32, format); });
}

float IntExtensions::Normalize(int value, int min, int max) {
    if (max == min) return value >= max ? 1.0f : 0.0f;
    // Converting before subtracting keeps a wide int range from overflowing. Value 15 in 10 to 20
    // gives 5 / 10 = 0.5; value 25 gives 1.5, clamped to 1.
    const float t = (static_cast<float>(value) - static_cast<float>(min)) /
                    (static_cast<float>(max) - static_cast<float>(min));
    return std::clamp(t, 0.0f, 1.0f);
}

std::string FloatExtensions::ToDotSeparated(float value, std::string_view format) {
    return Formatted(',', [&](std::string& out) { NumberFormat::AppendSingle(out, value, format); });
}

std::string FloatExtensions::ToSpaceSeparated(float value, std::string_view format) {
    return Formatted(' ', [&](std::string& out) { NumberFormat::AppendSingle(out, value, format); });
}
