/*
 * Picks picture names and a level's bubble from the header's tables, with limits that can be
 * narrower than a table's own, so a bad value logs once and yields empty text.
 */
#include "board/BubbleSprite.h"

#include "board/BrokenState.h"
#include "board/BubbleColor.h"
#include "board/NameTable.h"
#include "foundation/GCOptimize.h"

std::string BubbleSprite::GetItemTypeName(std::int32_t t) {
    auto it = mItemTypeName.find(t);
    if (it != mItemTypeName.end()) return std::string(it->second);
    return GCOptimize::X_IntToString(t);
}

std::string_view BubbleSprite::GetColorName(std::int32_t c) {
    // Index 7, BBL-RANDOM, is in the table but is no single colour, so this check keeps it out.
    if (!BubbleColorValue::IsSingle(c)) {
        NameTableLog::ReportOutOfRange(c);
        return {};
    }
    return mBubbleName[c];
}

BubbleSprite::TwoColorNames BubbleSprite::GetTwoColorNames(std::int32_t c) {
    if (!BubbleColorValue::IsTwoColor(c)) {
        NameTableLog::ReportOutOfRange(c);
        return {};
    }
    // For 11 the units give BBL-GREEN and the tens, 1 - 1 = 0, give FUSION-RED.
    return {mBubbleName[c % 10], mBubbleFusionName[c / 10 - 1]};
}

std::string_view BubbleSprite::GetIceStateName(std::int32_t brokenState, std::int32_t shape) {
    if (shape < 0 || shape > 3) {
        NameTableLog::ReportOutOfRange(shape);
        return {};
    }
    // Without this check state 3 of shape 0 would read index 3, a triangle's picture.
    if (brokenState < BrokenState::Damage || brokenState > BrokenState::Full) {
        NameTableLog::ReportOutOfRange(brokenState);
        return {};
    }
    return mIceStateName[brokenState + 3 * shape];
}

BubbleData::Bubble BubbleSprite::GetBubble(std::int32_t levelIndex) {
    auto it = mLevelTypeSpec.find(levelIndex);
    if (it == mLevelTypeSpec.end()) return BubbleData::Bubble(0, 0, 0, BubbleType::None);
    std::int32_t c = 0;
    if (levelIndex == 51) c = 11;
    else if (levelIndex == 11) c = 1;
    return BubbleData::Bubble(0, 0, c, it->second);
}
