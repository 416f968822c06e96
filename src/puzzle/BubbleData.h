// The level records of a level package and their JSON reader.
//
// A package is one JSON object whose member "target" holds the levels in order; members
// are matched by name, missing ones take the defaults below.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "board/Bubble.h"
#include "foundation/JsonMapper.h"

namespace BubbleData {

// The goal and supply of a level.
struct BoardCondition {
    std::vector<std::int32_t> color;       // the palette: colour 99 and the last shooter fallback
    std::vector<std::int32_t> startColor;  // the first shooters' colours, in order
    std::vector<std::int32_t> starScore;   // star thresholds, lowest first
    std::int32_t moveCount = 40;           // shots the level allows

    static constexpr auto JsonFields() {
        return std::tuple{JsonMapper::Field("color", &BoardCondition::color),
                          JsonMapper::Field("startColor", &BoardCondition::startColor),
                          JsonMapper::Field("starScore", &BoardCondition::starScore),
                          JsonMapper::Field("moveCount", &BoardCondition::moveCount)};
    }
};

// One level.
struct LEVEL {
    std::string key;
    std::int32_t num = 0;  // position in its package, rewritten on every load
    bool isSpinner = false;
    std::int32_t rubberDuckCount = 0;  // gatekeepers; overwritten at board build
    std::vector<Bubble> bubbles;
    std::vector<Bubble> covers;
    std::vector<Bubble> creators;
    BoardCondition boardCondition;

    static constexpr auto JsonFields() {
        return std::tuple{JsonMapper::Field("key", &LEVEL::key),
                          JsonMapper::Field("num", &LEVEL::num),
                          JsonMapper::Field("isSpinner", &LEVEL::isSpinner),
                          JsonMapper::Field("rubberDuckCount", &LEVEL::rubberDuckCount),
                          JsonMapper::Field("bubbles", &LEVEL::bubbles),
                          JsonMapper::Field("covers", &LEVEL::covers),
                          JsonMapper::Field("creators", &LEVEL::creators),
                          JsonMapper::Field("boardCondition", &LEVEL::boardCondition)};
    }
};

// A loaded package.
struct PACKAGE {
    std::vector<LEVEL> levels;

    std::int32_t GetCount() const { return static_cast<std::int32_t>(levels.size()); }
    bool IsValidLevel(std::int32_t index) const { return index >= 0 && index < GetCount(); }
    // The level at 0-based `index`, or null.
    const LEVEL* At(std::int32_t index) const { return IsValidLevel(index) ? &levels[index] : nullptr; }
};

// The package reader.
struct Json {
    // The levels of a package text: the array of its member "target" (empty without one).
    // Throws std::runtime_error on text that is not JSON or a member of the wrong kind.
    static std::vector<LEVEL> Deserialize(std::string_view text);
};

}  // namespace BubbleData
