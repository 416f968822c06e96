// A native growable list of 32-bit colours (vertex colours of widget geometry).
#pragma once

#include <cstdint>

#include "foundation/RawListBase.h"

namespace Plumo {

// A colour of four 8-bit channels; the zero value has every channel 0.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color32&) const = default;
};
static_assert(sizeof(Color32) == 4);

class RawListColor32 : public RawListOf<Color32> {};

}  // namespace Plumo
