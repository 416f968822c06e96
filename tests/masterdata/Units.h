// UTF-8 test texts as the UTF-16 units the master-data readers work in.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/UTF8.h"

namespace mbtest {

inline std::u16string U16(const std::string& utf8) {
    std::u16string units(utf8.size() + 1, u'\0');
    const int n = Plumo::UTF8::Decode(units.data(), static_cast<int>(utf8.size()),
                                      reinterpret_cast<const std::uint8_t*>(utf8.data()), static_cast<int>(utf8.size()));
    units.resize(static_cast<std::size_t>(n));
    return units;
}

}  // namespace mbtest
