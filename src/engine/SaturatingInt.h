// The conversion of a floating-point value to int32 that never leaves the integer's range:
// toward zero, a value outside the range saturates at its nearest bound, and NaN gives 0.
// A float converts through double exactly, so one function serves both.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

inline std::int32_t SaturatingInt32(double value) {
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace engine
