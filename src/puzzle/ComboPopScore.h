// The score record of one level: the score, the stars, the pop and drop streaks, and the
// turn's pop and drop points, positions and the bursts still running.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "puzzle/GamePump.h"

class ComboPopScore {
public:
    std::array<std::int32_t, 11> popComboMultiple{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    std::array<std::int32_t, 3> dropComboMultiple{2, 4, 6};
    std::int32_t score = 0;
    std::int32_t star = 0;
    std::int32_t popCombo = -1;
    std::int32_t dropCombo = -1;
    std::int32_t dropCount = 0;
    std::int32_t popScore = 0;
    std::int32_t dropScore = 0;
    std::vector<engine::Vector3> popComboPositions;
    std::vector<engine::Vector3> dropComboPositions;
    // The turn's bubbles whose burst or fall has not reported yet.
    puzzle::WidgetList matchBubbles;
    // Which record this is: every new record gets its own number (a copy keeps it), so a
    // routine that outlives its level can tell the record it started with.
    std::uint64_t serial = NextSerial();

private:
    static std::uint64_t NextSerial() {
        static std::uint64_t next = 0;
        return ++next;
    }
};
