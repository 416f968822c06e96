// The bubble record: one cell of a level (a bubble, a cover or a creator), as the level
// packages store it and the board, the puzzle and the level editor pass it around.
//
// JSON form: {"x":..,"y":..,"c":..,"t":..}, written in that order. Reading goes through the
// field mapper (foundation/JsonMapper.h): a missing member keeps its field (0 in a new
// record), each present member must be a whole number that fits 32 bits, and on any failure
// (JsonMapError, naming the member) the record is left unchanged.
#pragma once

#include <cstdint>
#include <tuple>

#include <nlohmann/json.hpp>

#include "foundation/JsonMapper.h"

namespace BubbleData {

class Bubble {
public:
    std::int32_t x = 0;  // column, 0 at the left
    std::int32_t y = 0;  // row, counted upward from the level's lowest row
    std::int32_t c = 0;  // colour value (BubbleColor.h), or the shape of an ice or wood piece
    std::int32_t t = 0;  // type code (BubbleType.h)

    Bubble() = default;
    constexpr Bubble(std::int32_t x_, std::int32_t y_, std::int32_t c_, std::int32_t t_)
        : x(x_), y(y_), c(c_), t(t_) {}

    friend constexpr bool operator==(const Bubble&, const Bubble&) = default;

    static constexpr auto JsonFields() {
        return std::tuple{JsonMapper::Field("x", &Bubble::x), JsonMapper::Field("y", &Bubble::y),
                          JsonMapper::Field("c", &Bubble::c), JsonMapper::Field("t", &Bubble::t)};
    }
};

void to_json(nlohmann::ordered_json& j, const Bubble& bubble);
void from_json(const nlohmann::ordered_json& j, Bubble& bubble);

}  // namespace BubbleData
