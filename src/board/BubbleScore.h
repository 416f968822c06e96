// Points of bubbles by type: popped by a match or a burst (matchScore), fallen off the board
// (dropScore), and flown out at the level's clear.
//
// Both maps hold exactly the 31 types below, zero entries included; every other type has no
// entry and reads as 0 through the default-giving lookup (GCOptimize::X_TryGetValue or
// GetOrDefault). A two-colour Normal bubble that falls scores the Fusion row's dropScore
// instead of its own (the bubble widget applies that).
#pragma once

#include <cstdint>

#include "board/BubbleType.h"
#include "board/FixedMap.h"

class BubbleScore {
public:
    BubbleScore() = delete;

    using ScoreMap = FixedMap<std::int32_t, std::int32_t, 31>;

    static constexpr ScoreMap matchScore{{
        {BubbleType::Normal, 10},
        {BubbleType::IceCube, 50},
        {BubbleType::Copy, 10},
        {BubbleType::Spike, 0},
        {BubbleType::Morph, 10},
        {BubbleType::Lightning, 10},
        {BubbleType::Bomb, 0},
        {BubbleType::Rainbow, 0},
        {BubbleType::Cloud, 50},
        {BubbleType::Wood, 0},
        {BubbleType::Fusion, 10},
        {BubbleType::Rocket, 0},
        {BubbleType::LargeBalloon, 50},
        {BubbleType::Pinata, 10},
        {BubbleType::Rope, 0},
        {BubbleType::ColorBottle, 0},
        {BubbleType::ColorMine, 0},
        {BubbleType::Leaves, 0},
        {BubbleType::GhostEnable, 0},
        {BubbleType::GhostDisable, 0},
        {BubbleType::WaterBomb, 10},
        {BubbleType::Wing, 10},
        {BubbleType::RotaryWheel, 0},
        {BubbleType::Bee, 0},
        {BubbleType::Ladybird, 0},
        {BubbleType::Waterballoon, 10},
        {BubbleType::BoxingLargeBalloon, 0},
        {BubbleType::BoxingWood, 0},
        {BubbleType::BoxingIceCube, 0},
        {BubbleType::Event, 10},
        {BubbleType::Paint, 10},
    }};

    static constexpr ScoreMap dropScore{{
        {BubbleType::Normal, 20},
        {BubbleType::IceCube, 50},
        {BubbleType::Copy, 50},
        {BubbleType::Spike, 50},
        {BubbleType::Morph, 20},
        {BubbleType::Lightning, 20},
        {BubbleType::Bomb, 0},
        {BubbleType::Rainbow, 0},
        {BubbleType::Cloud, 10},
        {BubbleType::Wood, 50},
        {BubbleType::Fusion, 20},
        {BubbleType::Rocket, 0},
        {BubbleType::LargeBalloon, 50},
        {BubbleType::Pinata, 20},
        {BubbleType::Rope, 0},
        {BubbleType::ColorBottle, 20},
        {BubbleType::ColorMine, 20},
        {BubbleType::Leaves, 0},
        {BubbleType::GhostEnable, 50},
        {BubbleType::GhostDisable, 50},
        {BubbleType::WaterBomb, 20},
        {BubbleType::Wing, 0},
        {BubbleType::RotaryWheel, 0},
        {BubbleType::Bee, 0},
        {BubbleType::Ladybird, 0},
        {BubbleType::Waterballoon, 20},
        {BubbleType::BoxingLargeBalloon, 0},
        {BubbleType::BoxingWood, 0},
        {BubbleType::BoxingIceCube, 0},
        {BubbleType::Event, 20},
        {BubbleType::Paint, 50},
    }};

    // Level clear: each remaining move flies out as a bubble worth these points, the
    // shooter items (Bomb, Rainbow, Rocket) more than any other.
    static constexpr std::int32_t ClearItemScore = 2500;
    static constexpr std::int32_t ClearBubbleScore = 500;

    // matchScore / dropScore of the type, 0 when it has no entry.
    static constexpr std::int32_t GetMatchScore(std::int32_t t) { return matchScore.GetOrDefault(t); }
    static constexpr std::int32_t GetDropScore(std::int32_t t) { return dropScore.GetOrDefault(t); }

    // The level-clear points of a bubble of type t.
    static constexpr std::int32_t GetClearScore(std::int32_t t) {
        const bool item = t == BubbleType::Bomb || t == BubbleType::Rainbow || t == BubbleType::Rocket;
        return item ? ClearItemScore : ClearBubbleScore;
    }
};
