// libFuzzer harness of the level package reader and the record checks at board build: any
// bytes read as a package; text that is no package must fail with an exception, never a
// crash; every level read then passes the record checks, after which each record left has a
// row of 0-999, a named type, and each palette and start colour is 0-6. Built only by the
// "fuzz" preset:
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/level_package_fuzz -max_total_time=60 content/demo/Resources/bubble-package
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "puzzle/BubbleData.h"
#include "puzzle/PuzzleRecordCheck.h"

namespace {

void CheckRecords(const std::vector<BubbleData::Bubble>& records, bool isBubble) {
    for (const BubbleData::Bubble& r : records) {
        if (r.y < 0 || r.y > PuzzleRecordCheck::kMaxLevelRow || !PuzzleRecordCheck::IsKnownType(r.t)) std::abort();
        if (!PuzzleRecordCheck::Fault(r, isBubble).empty()) std::abort();
    }
}

void CheckColors(const std::vector<std::int32_t>& colors) {
    for (std::int32_t c : colors)
        if (c < 0 || c > 6) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FWDebugUtil::EnableLog = false;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<BubbleData::LEVEL> levels;
    try {
        levels = BubbleData::Json::Deserialize(text);
    } catch (const std::exception&) {
        return 0;
    }
    for (BubbleData::LEVEL& level : levels) {
        const std::size_t before = level.bubbles.size() + level.covers.size() + level.creators.size() +
                                   level.boardCondition.color.size() + level.boardCondition.startColor.size();
        const std::int32_t removed = PuzzleRecordCheck::CheckLevel(level);
        const std::size_t after = level.bubbles.size() + level.covers.size() + level.creators.size() +
                                  level.boardCondition.color.size() + level.boardCondition.startColor.size();
        if (removed < 0 || before - after != static_cast<std::size_t>(removed)) std::abort();
        CheckRecords(level.bubbles, true);
        CheckRecords(level.covers, false);
        CheckRecords(level.creators, false);
        CheckColors(level.boardCondition.color);
        CheckColors(level.boardCondition.startColor);
    }
    return 0;
}
