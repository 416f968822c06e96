// The bubble kind predicates: each a membership test of a type code over a closed set.
#include "board/BrokenState.h"
#include "board/BubbleColor.h"
#include "board/BubbleType.h"
#include "puzzle/BubblePuzzle.h"

// Sorts bubble type codes into the groups that game rules ask about. The predicates keep no state,
// and their groups overlap, so one type can answer true to several of them. A code that a group
// does not list gets false. IsDeleteCover works differently: it looks at a cover and the bubble
// under it, and its answer is true unless a case there holds the cover back.
bool BubblePuzzle::IsWoodBubble(std::int32_t type) { return type == BubbleType::Wood; }
bool BubblePuzzle::IsIceCubeBubble(std::int32_t type) { return type == BubbleType::IceCube; }
bool BubblePuzzle::IsRocketBubble(std::int32_t type) { return type == BubbleType::Rocket; }
bool BubblePuzzle::IsRainbowBubble(std::int32_t type) { return type == BubbleType::Rainbow; }
bool BubblePuzzle::IsBombBubble(std::int32_t type) { return type == BubbleType::Bomb; }
bool BubblePuzzle::IsLightningType(std::int32_t type) { return type == BubbleType::Lightning; }
bool BubblePuzzle::IsLargeBalloon(std::int32_t type) { return type == BubbleType::LargeBalloon; }
bool BubblePuzzle::IsLargeWormBubble(std::int32_t type) { return type == BubbleType::Worm; }
bool BubblePuzzle::IsLargeTreeBalloon(std::int32_t type) { return type == BubbleType::Tree; }
bool BubblePuzzle::IsLargeOwlBubble(std::int32_t type) { return type == BubbleType::Owl; }
bool BubblePuzzle::IsLargeSnakeBubble(std::int32_t type) { return type == BubbleType::Snake; }

bool BubblePuzzle::IsItemBubble(std::int32_t type) {
    return type == BubbleType::Bomb || type == BubbleType::Rainbow || type == BubbleType::Rocket;
}

// Shares the item set, so a change to IsItemBubble changes both answers.
bool BubblePuzzle::IsChargingBubble(std::int32_t type) { return IsItemBubble(type); }

// Holds the three item types and four more. They are listed here separately, so a type added to
// IsItemBubble does not become special by itself.
bool BubblePuzzle::IsSpecialBubble(std::int32_t type) {
    switch (type) {
        case BubbleType::Lightning:
        case BubbleType::Bomb:
        case BubbleType::Rainbow:
        case BubbleType::Rocket:
        case BubbleType::ColorBottle:
        case BubbleType::ColorMine:
        case BubbleType::WaterBomb: return true;
        default: return false;
    }
}

bool BubblePuzzle::IsItemPlusBubble(std::int32_t type) {
    switch (type) {
        case BubbleType::GoldCoin:
        case BubbleType::JuiceCupItem:
        case BubbleType::BalloonBomb:
        case BubbleType::BalloonRocket:
        case BubbleType::BalloonRainbow: return true;
        default: return false;
    }
}

bool BubblePuzzle::IsAroundMatchBubble(std::int32_t type) {
    return type == BubbleType::Spike || type == BubbleType::Pinata || type == BubbleType::SpikeEnable;
}

// Contains all of IsSpecialBubble and IsItemPlusBubble besides types of its own, such as Cloud and
// Pinata. Nothing links the lists, so a type added to either of those needs its own case here to
// match without colour.
bool BubblePuzzle::IsMatchableWithoutColor(std::int32_t type) {
    switch (type) {
        case BubbleType::IceCube:
        case BubbleType::Lightning:
        case BubbleType::FruitPackItem:
        case BubbleType::Bomb:
        case BubbleType::Rainbow:
        case BubbleType::Cloud:
        case BubbleType::Rocket:
        case BubbleType::GoldCoin:
        case BubbleType::Pinata:
        case BubbleType::ColorBottle:
        case BubbleType::ColorMine:
        case BubbleType::WaterBomb:
        case BubbleType::JuiceCupItem:
        case BubbleType::Waterballoon:
        case BubbleType::BalloonBomb:
        case BubbleType::BalloonRocket:
        case BubbleType::BalloonRainbow:
        case BubbleType::BoxingIceCube: return true;
        default: return false;
    }
}

// Works on raw numbers, so renumbering BubbleType changes the answers without a compile error. The
// gaps count: 20 and 22 are true, while 21 falls through to the default and is false, as are 3 and
// 10.
bool BubblePuzzle::IsDestroyType(std::int32_t type) {
    if (type >= 11 && type <= 20) return true;
    if (type >= 22 && type <= 27) return true;
    if (type >= 32 && type <= 35) return true;
    switch (type) {
        case 0:
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 40:
        case 42:
        case 50:
        case 60:
        case 70:
        case 1000: return true;
        default: return false;
    }
}

bool BubblePuzzle::IsDeleteCover(const BubbleWidget* cover, const BubbleWidget* bubble) {
    // With either bubble absent there is nothing to hold the cover back.
    if (!cover || !bubble) return true;
    const std::int32_t c = cover->mBubbleInfo->t;
    // Only Wing, RotaryWheel and the fixed cover types depend on the bubble beneath; any other
    // cover may go at once.
    if (c != BubbleType::Wing && c != BubbleType::RotaryWheel && !CrossBoard::IsCoverFixedType(cover)) return true;
    switch (bubble->mBubbleInfo->t) {
        case BubbleType::Copy: return false;
        // Under such a cover a Normal bubble releases it for colours below 10: colour 9 gives
        // true, colour 10 false.
        case BubbleType::Normal: return bubble->mBubbleInfo->c < 10;
        // An ice cube releases the cover only while its broken state has not passed Damage.
        case BubbleType::IceCube: return bubble->mBrokenState <= BrokenState::Damage;
        default: return true;
    }
}
