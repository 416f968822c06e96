/*
 * Filters a level's records and colour lists in place. Fault only judges a record and gives the
 * first reason that applies; CheckList and CheckColors do the erasing, logging and counting.
 * CheckLevel runs them over the three record lists and two colour lists and adds up the counts.
 */
#include "puzzle/PuzzleRecordCheck.h"

#include <algorithm>

#include "board/BubbleColor.h"
#include "board/BubbleType.h"
#include "board/CrossBoard.h"
#include "foundation/log/FWDebugUtil.h"

// A new type code must be added here too, or its records are dropped from every level. The last
// range relies on the order of the constants: each code between BlackCat and Eagle counts as
// known.
bool PuzzleRecordCheck::IsKnownType(std::int32_t t) {
    return (t >= 0 && t <= 27) || (t >= 30 && t <= 35) || (t >= 40 && t <= 43) || t == BubbleType::Event ||
           t == BubbleType::Paint || t == BubbleType::WaterFog || t == 1000 ||
           (t >= BubbleType::BlackCat && t <= BubbleType::Eagle);
}

std::string PuzzleRecordCheck::Fault(const BubbleData::Bubble& r, bool isBubble) {
    if (r.y < 0) return "negative row";
    // Row 999 still passes and row 1000 is refused.
    if (r.y > kMaxLevelRow) return "row above " + std::to_string(kMaxLevelRow);
    if (!IsKnownType(r.t)) return "unknown type";
    // The board files a record by its type, whatever list holds it, and the shooter takes
    // its colours from the colour bubbles: a colour type carries a colour of the model.
    // A creator's colour is not read.
    if (CrossBoard::IsColorType(r.t) && !CrossBoard::IsCreatorType(r.t) && !BubbleColorValue::IsSingle(r.c) &&
        !BubbleColorValue::IsTwoColor(r.c) && r.c != BubbleColorValue::Random)
        return "unknown colour";
    if (!isBubble) return {};
    if (r.t == BubbleType::Wood && r.c > 4) return "unknown wood shape";
    if (r.t == BubbleType::IceCube && r.c > 3) return "unknown ice shape";
    return {};
}

namespace {

// The list name serves only the log. Records that stay keep their order: of three records whose
// second has y -1, the first and third remain and 1 is returned.
std::int32_t CheckList(std::int32_t level, const char* list, std::vector<BubbleData::Bubble>& records, bool isBubble) {
    std::int32_t removed = 0;
    std::erase_if(records, [&](const BubbleData::Bubble& r) {
        const std::string fault = PuzzleRecordCheck::Fault(r, isBubble);
        if (fault.empty()) return false;
        FWDebugUtil::LogWarning("level {0}: {1} record x {2} y {3} c {4} t {5} skipped: {6}", level, list, r.x, r.y,
                                r.c, r.t, fault);
        ++removed;
        return true;
    });
    return removed;
}

// Stricter than the colour test for records: two-colour codes and Random are refused as well, so
// 3, 99, 6 becomes 3, 6. A list can end up empty.
std::int32_t CheckColors(std::int32_t level, const char* list, std::vector<std::int32_t>& colors) {
    std::int32_t removed = 0;
    std::erase_if(colors, [&](std::int32_t c) {
        if (BubbleColorValue::IsSingle(c)) return false;
        FWDebugUtil::LogWarning("level {0}: {1} colour {2} dropped: not a colour 0-6", level, list, c);
        ++removed;
        return true;
    });
    return removed;
}

}  // namespace

std::int32_t PuzzleRecordCheck::CheckLevel(BubbleData::LEVEL& level) {
    // The log counts levels from one, so num 0 is reported as level 1.
    const std::int32_t number = level.num + 1;
    return CheckList(number, "bubbles", level.bubbles, true) + CheckList(number, "covers", level.covers, false) +
           CheckList(number, "creators", level.creators, false) +
           CheckColors(number, "color", level.boardCondition.color) +
           CheckColors(number, "startColor", level.boardCondition.startColor);
}
