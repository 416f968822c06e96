// One argument of a composite format text ("{0}", "{1:X4}", "{0,-8:#,##0}"): a number, a
// truth value, a text or none. Callers pass plain values; the formatter reads them back
// with their kind and, for integers, their width (so -1 as a 32-bit value is "FFFFFFFF"
// under "X").
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

class FormatArg {
public:
    // none: formats as the empty text
    using Value = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, float, double, std::string>;

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool value) : mValue(value) {}
    FormatArg(char value) : mValue(std::string(1, value)) {}
    template <std::signed_integral T>
        requires(!std::same_as<T, char>)
    FormatArg(T value) : mValue(static_cast<std::int64_t>(value)), mBits(sizeof(T) * 8) {}
    template <std::unsigned_integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T value) : mValue(static_cast<std::uint64_t>(value)), mBits(sizeof(T) * 8) {}
    FormatArg(float value) : mValue(value) {}
    FormatArg(double value) : mValue(value) {}
    FormatArg(const char* value) {
        if (value) mValue = std::string(value);
    }
    FormatArg(std::string_view value) : mValue(std::string(value)) {}
    FormatArg(std::string value) : mValue(std::move(value)) {}

    const Value& value() const { return mValue; }
    // The width in bits of an integer argument (8, 16, 32 or 64); 0 for other kinds.
    int bits() const { return mBits; }
    bool isNone() const { return std::holds_alternative<std::monostate>(mValue); }

private:
    Value mValue;
    int mBits = 0;
};
