// The flight path, its wall bounces, the landing cell and the impact point.
#include <cmath>

#include "puzzle/AimFixture.h"

namespace puzzle_test {
namespace {

class PathTest : public AimFixture {};

// Demo level 1 aimed straight up: points every half pitch up to the reds, landing under them.
TEST_F(PathTest, StraightUpOnLevelOneLandsUnderTheReds) {
    Level1();
    Aim(90);
    pc->SetParkingPosition();
    ASSERT_EQ(pc->mLeadMovePath.size(), 23u);
    for (std::size_t i = 0; i < pc->mLeadMovePath.size(); ++i) {
        EXPECT_NEAR(pc->mLeadMovePath[i].x, 0, 1e-3) << i;
        EXPECT_NEAR(pc->mLeadMovePath[i].y, -270 + 30.0f * static_cast<float>(i), 1e-3) << i;
    }
    // Point 23 lies at board-frame y -28, row 1, over (4,1); nothing was cut.
    EXPECT_NEAR(pc->mLeadMovePath.back().y - kRowY, -28, 1e-3);
    EXPECT_EQ(pc->mParkingState.mParkingPoint, BlockPoint(4, 1));
    EXPECT_NEAR(pc->mParkingState.mParkingPosition.x, 0, 1e-3);
    EXPECT_NEAR(pc->mParkingState.mParkingPosition.y, -21.96f, 1e-3);
    EXPECT_EQ(pc->reflectCount, 0);
    EXPECT_TRUE(pc->mBounceSound.empty());
}

// At 10 degrees the path meets the two walls in turn; each wall point is a path point.
TEST_F(PathTest, TenDegreesBouncesOffBothWallsInTurn) {
    Aim(10);
    pc->SetParkingPosition();
    ASSERT_GE(pc->mBounceSound.size(), 3u);
    EXPECT_EQ(pc->reflectCount, static_cast<std::int32_t>(pc->mBounceSound.size()));
    // The landing walk cut the points above the board; the bounces below it remain.
    std::size_t kept = 0;
    float side = 288;  // the first wall met is the right one
    for (std::int32_t index : pc->mBounceSound) {
        const auto at = static_cast<std::size_t>(index);
        if (at < pc->mLeadMovePath.size()) {
            ++kept;
            EXPECT_FLOAT_EQ(pc->mLeadMovePath[at].x, side) << index;
            // The x direction flips: the next point lies back inside the walls.
            if (at + 1 < pc->mLeadMovePath.size()) {
                EXPECT_LT(std::fabs(pc->mLeadMovePath[at + 1].x), 288) << index;
            }
        }
        side = -side;
    }
    EXPECT_GE(kept, 2u);
    // The impact point follows the direction after the last bounce.
    const engine::Vector3 centre = BubblesFooter::coordinate.PuzzleToWorld(pc->mParkingState.mParkingPoint, true);
    const float dx = pc->mParkingState.mParkingPosition.x - centre.x;
    EXPECT_NEAR(std::fabs(dx), 30 * std::cos(10 * engine::kDeg2Rad), 1e-3);
    EXPECT_EQ(dx > 0, pc->mBounceSound.size() % 2 == 0);
}

TEST_F(PathTest, AStartOnAWallDoesNotBounceThere) {
    pc->kCurrentPosition->transform().SetLocalPosition({288, -250, 0});
    pc->mShooterDirection = Direction(170);
    pc->SetParkingPosition();
    ASSERT_FALSE(pc->mLeadMovePath.empty());
    EXPECT_TRUE(pc->mBounceSound.empty() || pc->mBounceSound.front() > 0);
    EXPECT_LT(pc->mLeadMovePath.front().x, 288);
}

// Pass-through kinds never stop the path; cloud and disabled-ghost cells can take the shot.
TEST_F(PathTest, LandingCellsByKind) {
    struct Case {
        const char* name;
        std::int32_t type;
        BlockPoint cell;
        BlockPoint landing;
        std::size_t points;
    };
    const Case cases[] = {
        {"gold coin", BubbleType::GoldCoin, {4, 2}, {4, 1}, 23},
        {"juice cup", BubbleType::JuiceCupItem, {4, 3}, {4, 1}, 23},
        {"water balloon", BubbleType::Waterballoon, {4, 2}, {4, 1}, 23},
        {"disabled ghost", BubbleType::GhostDisable, {4, 1}, {4, 1}, 23},
        {"cloud", BubbleType::Cloud, {4, 2}, {4, 2}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mBoard->Init();
        Level1();
        Put(c.cell.x, c.cell.y, 0, c.type);
        if (c.type == BubbleType::Cloud) Put(5, 2, 0, c.type);
        Aim(90);
        pc->SetParkingPosition();
        EXPECT_EQ(pc->mParkingState.mParkingPoint, c.landing);
        EXPECT_EQ(pc->mLeadMovePath.size(), c.points);
    }
}

// A bubble that stops nothing (here one that is popping) still occupies its cell: the path
// is cut back to the last point over a free cell.
TEST_F(PathTest, ALastPointOverAnOccupiedCellIsCut) {
    Level1();
    Put(4, 1, 1, BubbleType::Normal)->mBubbleState = BubbleState::Match;
    Aim(90);
    pc->SetParkingPosition();
    EXPECT_EQ(pc->mLeadMovePath.size(), 21u);
    EXPECT_EQ(pc->mParkingState.mParkingPoint, BlockPoint(4, 2));
}

TEST_F(PathTest, NoFreeCellKeepsTheLandingCellAndEmptiesThePath) {
    // Every cell under the path is taken by bubbles that stop nothing.
    for (std::int32_t row = 0; row < 16; ++row)
        for (std::int32_t x = 0; x < 10; ++x)
            if (mBoard->IsValidPoint(x, row)) Put(x, row, 0, BubbleType::Normal)->mBubbleState = BubbleState::Match;
    pc->mParkingState.mParkingPoint = {2, 3};
    Aim(90);
    pc->SetParkingPosition();
    EXPECT_TRUE(pc->mLeadMovePath.empty());
    EXPECT_EQ(pc->mParkingState.mParkingPoint, BlockPoint(2, 3));
}

// With a tall aiming zone a 10-degree path ends at its 21st bounce.
TEST_F(PathTest, MoreThanTwentyBouncesEndThePath) {
    mBoard->mDrawArea = {-320, -448, 640, 5400};
    pc->ConstraitTouchBoard();
    Aim(10);
    pc->SetParkingPosition();
    EXPECT_EQ(pc->reflectCount, 21);
    EXPECT_EQ(pc->mBounceSound.size(), 21u);
}

}  // namespace
}  // namespace puzzle_test
