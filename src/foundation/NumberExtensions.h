// Single numbers as text with a numeric pattern ("N0", "N2", "#,##0.0" ...): with the
// culture's number format (the invariant one: "," groups, "." decimal mark), or with
// digits grouped by spaces. A bad pattern is logged and gives the empty text.
#pragma once

#include <string>
#include <string_view>

class IntExtensions {
public:
    static std::string ToDotSeparated(int value, std::string_view format);
    static std::string ToSpaceSeparated(int value, std::string_view format);
    // (value - min) / (max - min) in single precision, clamped to 0..1. For an empty range
    // (max == min) the answer is 1 when value reaches max, else 0.
    static float Normalize(int value, int min, int max);
};

class FloatExtensions {
public:
    static std::string ToDotSeparated(float value, std::string_view format);
    static std::string ToSpaceSeparated(float value, std::string_view format);
};
