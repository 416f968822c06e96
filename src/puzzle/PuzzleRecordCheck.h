// The checks a level's records pass before the board is built. Level packages are outside
// input: a record the board cannot place sensibly is skipped with one log line, and the
// rest of the level still plays.
//
// Skipped: a negative row; a row above kMaxLevelRow (checked before the highest row is
// taken, so one huge row can neither grow the grids without bound nor push the level
// down); a type code that names nothing; a record of a colour type (creators aside), in
// any list, whose colour is not 0-6, a two-colour code (10-76 with a units digit of 0-6)
// or 99; in the bubbles list, a wood shape over 4 and an ice shape over 3. Palette and
// start colours outside 0-6 are dropped, each with a log line. A column outside its row
// (the slot past a short row's end included) is left to the board, which skips it with a
// log line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/BubbleData.h"

class PuzzleRecordCheck {
public:
    PuzzleRecordCheck() = delete;

    static constexpr std::int32_t kMaxLevelRow = 999;

    // Whether the type code names a bubble, cover, creator or creature.
    static bool IsKnownType(std::int32_t type);
    // Why the record cannot be placed; empty when it can. `isBubble`: a record of the
    // bubbles list (shapes are checked there).
    static std::string Fault(const BubbleData::Bubble& record, bool isBubble);
    // Removes the faulty records and colours of the level, logging each; the number removed.
    static std::int32_t CheckLevel(BubbleData::LEVEL& level);
};
