#include "board/BlockPoint.h"

#include <array>
#include <cmath>

std::string BlockPoint::ToString() const {
    std::string text = "[";
    text += std::to_string(x);
    text += ',';
    text += std::to_string(y);
    text += ']';
    return text;
}

float BlockPoint::DistanceTo(BlockPoint p2) const {
    // Differences in 64 bits, so that far-apart points neither overflow nor wrap.
    const auto dx = static_cast<float>(static_cast<std::int64_t>(x) - p2.x);
    const auto dy = static_cast<float>(static_cast<std::int64_t>(y) - p2.y);
    return std::sqrt(dx * dx + dy * dy);
}

CardinalDirection BlockPoint::DirectionTo(BlockPoint p2) const {
    struct Step {
        std::int32_t dx, dy;
    };
    // Searched in this order; the index is the direction code.
    static constexpr std::array<Step, 8> kSteps{{
        {0, -1},   // N
        {1, -1},   // NE
        {1, 0},    // E
        {1, 1},    // SE
        {0, 1},    // S
        {-1, 1},   // SW
        {-1, 0},   // W
        {-1, -1},  // NW
    }};
    auto sign = [](std::int64_t d) -> std::int32_t { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    const std::int32_t dx = sign(static_cast<std::int64_t>(x) - p2.x);
    const std::int32_t dy = sign(static_cast<std::int64_t>(y) - p2.y);
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        if (kSteps[i].dx == dx && kSteps[i].dy == dy) return static_cast<CardinalDirection>(i);
    }
    return CardinalDirection::None;
}
