// The order of names in lists that sort by name (the object scroll list, the sprite sheets):
// our one rule for "culture-aware" text order, independent of the machine's locale.
//
//   1. Names compare character by character with ASCII letters folded to lower case, so
//      "apple" < "Banana" < "cherry"; other bytes (UTF-8 included) compare by value.
//   2. A run of ASCII digits compares as a number where both names have one at the same
//      place ("item2" < "item10"); equal numbers with more leading zeros come first.
//   3. Names equal under 1 and 2 fall back to plain bytewise order ("A" < "a"), so the
//      order is total and the same on every machine.
#pragma once

#include <cstdint>
#include <string_view>

class NameOrder {
public:
    // Negative when a goes before b, 0 when they are the same text, positive after.
    static std::int32_t Compare(std::string_view a, std::string_view b);
};
