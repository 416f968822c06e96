// A fixed list of sprite or texture names indexed by a colour, a shape or another small
// number. Every read is checked: an index outside the list gives no name (the empty text)
// and logs one error, "bubble color is not match - <index>"; nothing is read past the list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

class NameTableLog {
public:
    NameTableLog() = delete;
    // Logs the error of a read outside a name list.
    static void ReportOutOfRange(std::int32_t index);
};

template <std::size_t N>
class NameTable {
public:
    template <std::size_t M>
        requires(M == N)
    consteval NameTable(const std::string_view (&names)[M]) {
        for (std::size_t i = 0; i < N; ++i) mNames[i] = names[i];
    }

    static constexpr std::size_t size() { return N; }
    static constexpr bool Contains(std::int32_t index) {
        return index >= 0 && static_cast<std::size_t>(index) < N;
    }

    // The name at the index; the empty text and one error log when the index is outside.
    std::string_view operator[](std::int32_t index) const {
        if (!Contains(index)) {
            NameTableLog::ReportOutOfRange(index);
            return {};
        }
        return mNames[static_cast<std::size_t>(index)];
    }

    constexpr auto begin() const { return mNames.begin(); }
    constexpr auto end() const { return mNames.end(); }

private:
    std::array<std::string_view, N> mNames{};
};
