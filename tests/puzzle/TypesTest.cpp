// The kind predicates as closed sets over every code, and the cover rule.
#include <gtest/gtest.h>

#include <set>

#include "MatchFixture.h"
#include "board/BrokenState.h"

namespace puzzle_test {
namespace {

// Every code from -1 to 2011, and 1000, against the set each predicate names.
TEST(TypesTest, PredicatesAreClosedSets) {
    // The set has holes at 3, 10, 21 and 28 to 31, so a predicate written as one range test from 0
    // to 35 fails here.
    std::set<int> destroy{0, 1, 2, 4, 5, 6, 7, 8, 9, 40, 42, 50, 60, 70, 1000};
    for (int t = 11; t <= 20; ++t) destroy.insert(t);
    for (int t = 22; t <= 27; ++t) destroy.insert(t);
    for (int t = 32; t <= 35; ++t) destroy.insert(t);
    // Each of these codes is also in the destroy set, but not the other way round: 14 is
    // destroyable and still needs a colour to match.
    const std::set<int> withoutColor{1, 5, 6, 7, 8, 9, 12, 13, 15, 17, 18, 22, 24, 32, 33, 34, 35, 42};
    const std::set<int> special{5, 7, 8, 12, 17, 18, 22};
    const std::set<int> itemPlus{13, 24, 33, 34, 35};
    // Code 15 is also in the two wide sets, while 3 and 30 are in neither, so this predicate
    // cannot be derived from them.
    const std::set<int> around{3, 15, 30};
    const std::set<int> item{7, 8, 12};
    // Starting at -1 checks a code below zero, and ending at 2011 goes past 2007, the highest code
    // named here, so the unused codes in between must be refused too.
    for (int t = -1; t <= 2011; ++t) {
        SCOPED_TRACE(t);
        // Comparing with the set in both directions catches a code that was dropped as well as one
        // that was added.
        EXPECT_EQ(BubblePuzzle::IsDestroyType(t), destroy.count(t) == 1);
        EXPECT_EQ(BubblePuzzle::IsMatchableWithoutColor(t), withoutColor.count(t) == 1);
        EXPECT_EQ(BubblePuzzle::IsSpecialBubble(t), special.count(t) == 1);
        EXPECT_EQ(BubblePuzzle::IsItemPlusBubble(t), itemPlus.count(t) == 1);
        EXPECT_EQ(BubblePuzzle::IsAroundMatchBubble(t), around.count(t) == 1);
        EXPECT_EQ(BubblePuzzle::IsItemBubble(t), item.count(t) == 1);
        // The charging predicate is held to the same set as the item predicate, so a code added to
        // one of them must be added to both.
        EXPECT_EQ(BubblePuzzle::IsChargingBubble(t), item.count(t) == 1);
        EXPECT_EQ(BubblePuzzle::IsWoodBubble(t), t == 10);
        EXPECT_EQ(BubblePuzzle::IsIceCubeBubble(t), t == 1);
        EXPECT_EQ(BubblePuzzle::IsRocketBubble(t), t == 12);
        EXPECT_EQ(BubblePuzzle::IsRainbowBubble(t), t == 8);
        EXPECT_EQ(BubblePuzzle::IsBombBubble(t), t == 7);
        EXPECT_EQ(BubblePuzzle::IsLightningType(t), t == 5);
        EXPECT_EQ(BubblePuzzle::IsLargeBalloon(t), t == 14);
        EXPECT_EQ(BubblePuzzle::IsLargeWormBubble(t), t == 2002);
        EXPECT_EQ(BubblePuzzle::IsLargeTreeBalloon(t), t == 2004);
        EXPECT_EQ(BubblePuzzle::IsLargeOwlBubble(t), t == 2005);
        EXPECT_EQ(BubblePuzzle::IsLargeSnakeBubble(t), t == 2007);
    }
    // The cases named for the two wide sets.
    EXPECT_FALSE(BubblePuzzle::IsDestroyType(10));
    EXPECT_TRUE(BubblePuzzle::IsDestroyType(70));
    EXPECT_FALSE(BubblePuzzle::IsDestroyType(2000));
    EXPECT_TRUE(BubblePuzzle::IsDestroyType(1000));
    EXPECT_TRUE(BubblePuzzle::IsMatchableWithoutColor(9));
    EXPECT_FALSE(BubblePuzzle::IsMatchableWithoutColor(10));
    EXPECT_FALSE(BubblePuzzle::IsMatchableWithoutColor(14));
}

class DeleteCoverTest : public MatchFixture {};

// Here "keep" means that the cover is not deleted: the expected value is false when the cover
// stays over its bubble.
TEST_F(DeleteCoverTest, FixedCoversKeepCopiesTwoColourBubblesAndUnbrokenIce) {
    struct Case {
        int cover;
        int type;
        int c;
        int broken;
        bool goes;
    };
    // Rows differ in one input where possible. Under a rope, colour 23 keeps the cover and 3 lets
    // it go; ice keeps it at Full and Crack and lets it go at Damage. Leaves and WaterFog go even
    // over the bubbles that hold a Rope, Wing or RotaryWheel.
    const Case cases[] = {
        {BubbleType::Rope, BubbleType::Normal, 23, BrokenState::Full, false},
        {BubbleType::Rope, BubbleType::Normal, 3, BrokenState::Full, true},
        {BubbleType::Rope, BubbleType::IceCube, 0, BrokenState::Full, false},
        {BubbleType::Rope, BubbleType::IceCube, 0, BrokenState::Crack, false},
        {BubbleType::Rope, BubbleType::IceCube, 0, BrokenState::Damage, true},
        {BubbleType::Rope, BubbleType::Copy, 0, BrokenState::Full, false},
        {BubbleType::Rope, BubbleType::Bomb, 0, BrokenState::Full, true},
        {BubbleType::Wing, BubbleType::Copy, 0, BrokenState::Full, false},
        {BubbleType::RotaryWheel, BubbleType::Normal, 23, BrokenState::Full, false},
        {BubbleType::Leaves, BubbleType::Copy, 0, BrokenState::Full, true},
        {BubbleType::WaterFog, BubbleType::Normal, 23, BrokenState::Full, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cover << " over " << k.type << "/" << k.c << "/" << k.broken);
        BubbleWidget* cover = BubbleWidget::Create(mBoard->drawBoard.Get());
        BubbleWidget* bubble = BubbleWidget::Create(mBoard->drawBoard.Get());
        // The fields are written through both pointers next, so a failed creation has to end the
        // test here.
        ASSERT_TRUE(cover && bubble);
        cover->mBubbleInfo->t = k.cover;
        bubble->mBubbleInfo->t = k.type;
        bubble->mBubbleInfo->c = k.c;
        bubble->mBrokenState = k.broken;
        EXPECT_EQ(BubblePuzzle::IsDeleteCover(cover, bubble), k.goes);
    }
}

}  // namespace
}  // namespace puzzle_test
