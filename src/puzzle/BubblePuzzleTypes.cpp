#include "puzzle/BubblePuzzle.h"

bool BubblePuzzle::IsWoodBubble(std::int32_t type) { return type == 10; }
bool BubblePuzzle::IsIceCubeBubble(std::int32_t type) { return type == 1; }
bool BubblePuzzle::IsRocketBubble(std::int32_t type) { return type == 12; }
bool BubblePuzzle::IsRainbowBubble(std::int32_t type) { return type == 8; }
bool BubblePuzzle::IsBombBubble(std::int32_t type) { return type == 7; }
bool BubblePuzzle::IsLightningType(std::int32_t type) { return type == 5; }
bool BubblePuzzle::IsLargeBalloon(std::int32_t type) { return type == 14; }
bool BubblePuzzle::IsLargeWormBubble(std::int32_t type) { return type == 2002; }
bool BubblePuzzle::IsLargeTreeBalloon(std::int32_t type) { return type == 2004; }
bool BubblePuzzle::IsLargeOwlBubble(std::int32_t type) { return type == 2005; }
bool BubblePuzzle::IsLargeSnakeBubble(std::int32_t type) { return type == 2007; }
bool BubblePuzzle::IsItemBubble(std::int32_t) { return false; }
bool BubblePuzzle::IsChargingBubble(std::int32_t) { return false; }
bool BubblePuzzle::IsSpecialBubble(std::int32_t) { return false; }
bool BubblePuzzle::IsItemPlusBubble(std::int32_t) { return false; }
bool BubblePuzzle::IsAroundMatchBubble(std::int32_t) { return false; }
bool BubblePuzzle::IsMatchableWithoutColor(std::int32_t) { return false; }
bool BubblePuzzle::IsDestroyType(std::int32_t) { return false; }
bool BubblePuzzle::IsDeleteCover(const BubbleWidget*, const BubbleWidget*) { return true; }
