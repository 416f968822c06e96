// The board's type predicates over every code from -1 to 2011, and the ones that also read
// a shape, a cover or a creature link.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"

namespace board_test {
namespace {

using BubbleData::Bubble;

// Checks the predicates in three steps: plain type codes against a table of the accepted ones,
// then type and shape together, then widgets with covers or a creature link. The table runs every
// predicate over the whole code range, so a code wrongly accepted fails just like one wrongly
// refused. The later tests cover what a bare code cannot show, and build their own records or
// widgets for it.
TEST(TypePredicates, EachCodeBelongsToExactlyItsSets) {
    struct Row {
        const char* name;
        bool (*test)(std::int32_t);
        // The codes that must give true; every other code in the range must give false.
        std::set<std::int32_t> yes;
    };
    // The declared pointer type picks the Bubble overload. The pointers are static so that the
    // lambdas below can use them without a capture, which they need to convert to a plain function
    // pointer.
    static bool (*largeGrid)(const Bubble&) = &CrossBoard::IsLargeGridBalloon;
    static bool (*wing)(const Bubble&) = &CrossBoard::IsWingBalloon;
    static bool (*ghost)(const Bubble&) = &CrossBoard::IsGhostType;
    static bool (*boss)(const Bubble&) = &CrossBoard::IsBossAIBubble;
    static bool (*ave)(const Bubble&) = &CrossBoard::IsItemAVE;
    const std::vector<Row> rows{
        {"IsNormalType", &CrossBoard::IsNormalType, {0}},
        {"IsBoxingBubble", &CrossBoard::IsBoxingBubble, {40, 41, 42}},
        {"IsGateKeeperType", &CrossBoard::IsGateKeeperType, {6, 2004, 2005, 2007}},
        {"IsCoverType", &CrossBoard::IsCoverType, {16, 19, 25, 70}},
        {"IsColorType", &CrossBoard::IsColorType, {0, 4, 11, 14, 23, 26, 27, 40, 50, 60, 1000}},
        {"IsCreatorType", &CrossBoard::IsCreatorType, {26, 27}},
        {"IsCoverableColorType", &CrossBoard::IsCoverableColorType, {0, 2, 4, 11}},
        {"IsReplacementType", &CrossBoard::IsReplacementType, {0, 2, 3, 4, 11, 30, 31}},
        // Record forms, with the colour 0.
        {"IsLargeGridBalloon", [](std::int32_t t) { return largeGrid(Bubble(0, 0, 0, t)); }, {14}},
        {"IsWingBalloon", [](std::int32_t t) { return wing(Bubble(0, 0, 0, t)); }, {23}},
        {"IsGhostType", [](std::int32_t t) { return ghost(Bubble(0, 0, 0, t)); }, {20, 21}},
        {"IsBossAIBubble", [](std::int32_t t) { return boss(Bubble(0, 0, 0, t)); },
         {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008}},
        {"IsItemAVE", [](std::int32_t t) { return ave(Bubble(0, 0, 0, t)); }, {7, 12}},
    };
    for (const Row& row : rows)
        for (std::int32_t code = -1; code <= 2011; ++code)
            EXPECT_EQ(row.test(code), row.yes.count(code) == 1) << row.name << "(" << code << ")";
}

TEST(TypePredicates, MultiCellPiecesByShape) {
    struct Case {
        // The type and the colour slot of the record; for these pieces the colour slot holds the
        // shape.
        std::int32_t t, c;
        bool large;
    };
    // Wood is large for shapes 2 and 4 but not for 1 or 5, and an ice cube for 3 but not for 0 or
    // 4, so the type alone doesn't decide.
    const Case cases[] = {{BubbleType::Wood, 1, false},    {BubbleType::Wood, 2, true},
                          {BubbleType::Wood, 4, true},     {BubbleType::Wood, 5, false},
                          {BubbleType::IceCube, 0, false}, {BubbleType::IceCube, 3, true},
                          {BubbleType::IceCube, 4, false}, {BubbleType::LargeBalloon, 6, true}};
    for (const Case& c : cases)
        EXPECT_EQ(CrossBoard::IsLargeGridBalloon(Bubble(0, 0, c.c, c.t)), c.large) << c.t << "/" << c.c;
}

class WidgetPredicatesTest : public BoardFixture {
protected:
    // Only the type varies between widgets; the colour stays 0 and there is no parent.
    BubbleWidget* Widget(std::int32_t t) {
        BubbleWidget* w = BubbleWidget::Create(nullptr);
        w->SetData(std::make_shared<Bubble>(0, 0, 0, t), 0, 0);
        return w;
    }
};

// Adds nothing of its own: the grab test only needs some creature component to link to.
class Grabber : public EntityAIHandler {};

TEST_F(WidgetPredicatesTest, CoversLetShotsThroughOnlyWhenAbsentOrARope) {
    BubbleWidget* rope = Widget(BubbleType::Rope);
    BubbleWidget* leaves = Widget(BubbleType::Leaves);
    EXPECT_TRUE(CrossBoard::IsCoverFixedType(rope));
    EXPECT_FALSE(CrossBoard::IsCoverFixedType(leaves));
    // No cover is not a fixed cover, yet the two predicates below accept a null cover, so they
    // must handle absence themselves.
    EXPECT_FALSE(CrossBoard::IsCoverFixedType(nullptr));
    for (std::int32_t t : {BubbleType::GoldCoin, BubbleType::JuiceCupItem, BubbleType::Waterballoon}) {
        BubbleWidget* item = Widget(t);
        EXPECT_TRUE(CrossBoard::IsOvergoType(nullptr, item)) << t;
        EXPECT_TRUE(CrossBoard::IsOvergoType(rope, item)) << t;
        EXPECT_FALSE(CrossBoard::IsOvergoType(leaves, item)) << t;
        // The two groups don't overlap: these items are passed over but not replaced, and the soft
        // ones below are the reverse.
        EXPECT_FALSE(CrossBoard::IsReplaceableType(nullptr, item)) << t;
    }
    for (std::int32_t t : {BubbleType::Cloud, BubbleType::GhostDisable, BubbleType::BalloonBomb,
                           BubbleType::BalloonRocket, BubbleType::BalloonRainbow}) {
        BubbleWidget* soft = Widget(t);
        EXPECT_TRUE(CrossBoard::IsReplaceableType(nullptr, soft)) << t;
        EXPECT_TRUE(CrossBoard::IsReplaceableType(rope, soft)) << t;
        EXPECT_FALSE(CrossBoard::IsReplaceableType(leaves, soft)) << t;
        EXPECT_FALSE(CrossBoard::IsOvergoType(nullptr, soft)) << t;
    }
    // Only the disabled ghost is replaceable; the enabled one is refused even without a cover.
    EXPECT_FALSE(CrossBoard::IsReplaceableType(nullptr, Widget(BubbleType::GhostEnable)));
    // A missing cover is fine, a missing item is not.
    EXPECT_FALSE(CrossBoard::IsOvergoType(nullptr, nullptr));

    BubbleWidget* grabbed = Widget(BubbleType::Normal);
    EXPECT_FALSE(CrossBoard::IsTreeGrabType(grabbed));
    // The same widget changes its answer once linked, so the link decides and not the type.
    grabbed->mBossAIObj = engine::SceneObject::Create("tree")->AddComponent<Grabber>();
    EXPECT_TRUE(CrossBoard::IsTreeGrabType(grabbed));
    EXPECT_FALSE(CrossBoard::IsTreeGrabType(nullptr));
}

}  // namespace
}  // namespace board_test
