// The board's type predicates over bubble type codes, records and widgets.
#include "board/BubbleType.h"
#include "board/CrossBoard.h"

namespace {
// Sorts bubbles into groups by comparing type codes, and in a few cases the colour code or the
// cover, without changing anything. The board's queries ask these predicates when they count,
// list, link or test shots. The cover tests go through TypeOf, which turns a null widget or one
// without a record into None, so a missing bubble fits no group.
std::int32_t TypeOf(const BubbleWidget* widget) {
    return widget && widget->mBubbleInfo ? widget->mBubbleInfo->t : BubbleType::None;
}

// No cover, or a Rope.
bool OpenCover(const BubbleWidget* cover) { return !cover || CrossBoard::IsCoverFixedType(cover); }
}  // namespace

bool CrossBoard::IsNormalType(std::int32_t type) { return type == BubbleType::Normal; }

bool CrossBoard::IsBoxingBubble(std::int32_t type) {
    return type == BubbleType::BoxingLargeBalloon || type == BubbleType::BoxingWood ||
           type == BubbleType::BoxingIceCube;
}

bool CrossBoard::IsGateKeeperType(std::int32_t type) {
    return type == BubbleType::FruitPackItem || type == BubbleType::Tree || type == BubbleType::Owl ||
           type == BubbleType::Snake;
}

bool CrossBoard::IsLargeGridBalloon(const BubbleData::Bubble& bubble) {
    // For two of the types the colour code decides: Wood counts with 2 to 4 and IceCube with 1 to
    // 3, so code 1 fits IceCube but not Wood.
    switch (bubble.t) {
        case BubbleType::LargeBalloon: return true;
        case BubbleType::Wood: return bubble.c >= 2 && bubble.c <= 4;
        case BubbleType::IceCube: return bubble.c >= 1 && bubble.c <= 3;
        default: return false;
    }
}

bool CrossBoard::IsWingBalloon(const BubbleData::Bubble& bubble) { return bubble.t == BubbleType::Wing; }

bool CrossBoard::IsGhostType(const BubbleData::Bubble& bubble) {
    return bubble.t == BubbleType::GhostEnable || bubble.t == BubbleType::GhostDisable;
}

// A null cover gives false here, which is why OpenCover tests for null separately.
bool CrossBoard::IsCoverFixedType(const BubbleWidget* cover) { return TypeOf(cover) == BubbleType::Rope; }

// The cover can veto the type: a bare or roped GoldCoin passes, one under Leaves does not. Passing
// null as the cover asks about the type alone.
bool CrossBoard::IsOvergoType(const BubbleWidget* cover, const BubbleWidget* bubble) {
    const std::int32_t t = TypeOf(bubble);
    return OpenCover(cover) &&
           (t == BubbleType::GoldCoin || t == BubbleType::JuiceCupItem || t == BubbleType::Waterballoon);
}

// Same cover rule as IsOvergoType, with another set of types.
bool CrossBoard::IsReplaceableType(const BubbleWidget* cover, const BubbleWidget* bubble) {
    const std::int32_t t = TypeOf(bubble);
    return OpenCover(cover) && (t == BubbleType::Cloud || t == BubbleType::GhostDisable ||
                                t == BubbleType::BalloonBomb || t == BubbleType::BalloonRocket ||
                                t == BubbleType::BalloonRainbow);
}

bool CrossBoard::IsCoverType(std::int32_t type) {
    return type == BubbleType::Rope || type == BubbleType::Leaves || type == BubbleType::RotaryWheel ||
           type == BubbleType::WaterFog;
}

// Decides whose colour code the colour lists read. A type added here takes part in them at once,
// so its c must follow the one- or two-colour form.
bool CrossBoard::IsColorType(std::int32_t type) {
    switch (type) {
        case BubbleType::Normal:
        case BubbleType::Morph:
        case BubbleType::Fusion:
        case BubbleType::LargeBalloon:
        case BubbleType::Wing:
        case BubbleType::Bee:
        case BubbleType::Ladybird:
        case BubbleType::BoxingLargeBalloon:
        case BubbleType::Event:
        case BubbleType::Paint:
        case 1000:  // kept in the set, though no type has the code
            return true;
        default: return false;
    }
}

bool CrossBoard::IsCreatorType(std::int32_t type) { return type == BubbleType::Bee || type == BubbleType::Ladybird; }

bool CrossBoard::IsBossAIBubble(const BubbleData::Bubble& bubble) {
    // A range test that relies on the numeric order of the codes: a code placed between BlackCat
    // and Spider joins the group.
    return bubble.t >= BubbleType::BlackCat && bubble.t <= BubbleType::Spider;
}

bool CrossBoard::IsItemAVE(const BubbleData::Bubble& bubble) {
    return bubble.t == BubbleType::Bomb || bubble.t == BubbleType::Rocket;
}

// Not a subset of IsColorType: Copy can be covered but does not count as coloured.
bool CrossBoard::IsCoverableColorType(std::int32_t type) {
    return type == BubbleType::Normal || type == BubbleType::Copy || type == BubbleType::Morph ||
           type == BubbleType::Fusion;
}

// Builds on the coverable set, so a type added there becomes a replacement type too.
bool CrossBoard::IsReplacementType(std::int32_t type) {
    return IsCoverableColorType(type) || type == BubbleType::Spike || type == BubbleType::SpikeEnable ||
           type == BubbleType::SpikeDisable;
}

bool CrossBoard::IsTreeGrabType(const BubbleWidget* widget) { return widget && widget->mBossAIObj; }
