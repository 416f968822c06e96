// The shooter queue: start colours, the streak rule, recolouring, hidden shooters, the
// push and the swap.
#include "puzzle/AimFixture.h"

namespace puzzle_test {
namespace {

class ShooterTest : public AimFixture {
protected:
    std::int32_t Colour(const puzzle::WidgetRef& b) const { return b ? b->mBubbleInfo->c : -1; }
    BubbleData::BoardCondition& Condition() { return pc->mCurrentLevel.boardCondition; }
    // A shot made: the current shooter left the queue for the board.
    void Turn() {
        pc->mShooter = nullptr;
        pc->GenerateShooter(false, true);
        Frames(40);
    }
};

TEST_F(ShooterTest, StartColoursComeFirstThenRandomCandidates) {
    Put(4, 0, 2, BubbleType::Normal);
    Put(5, 0, 5, BubbleType::Normal);
    Put(6, 0, 0, BubbleType::Normal);
    Condition().startColor = {2, 2, 5};
    Condition().color = {0, 2, 5};
    pc->GenerateShooter(true, true);
    ASSERT_TRUE(pc->mShooter && pc->mNextShooter);
    EXPECT_EQ(Colour(pc->mShooter), 2);
    EXPECT_EQ(Colour(pc->mNextShooter), 2);
    EXPECT_EQ(pc->mShooter->sceneObject().name(), "shooter");
    EXPECT_EQ(pc->mNextShooter->sceneObject().name(), "nextShooter");
    EXPECT_FLOAT_EQ(pc->mShooter->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(pc->mNextShooter->transform().localScale().x, 0.8f);
    EXPECT_TRUE(pc->mColorList.empty());
    BubbleWidget* next = pc->mNextShooter.Get();
    Turn();
    EXPECT_EQ(pc->mShooter.Get(), next);  // promoted
    EXPECT_EQ(pc->mBallChangeState, BallChangeState::None);
    EXPECT_EQ(pc->mShooter->transform().position(), engine::Vector3(0, -300, 0));
    EXPECT_EQ(Colour(pc->mNextShooter), 5);
    EXPECT_FLOAT_EQ(pc->mNextShooter->transform().localScale().x, 0.8f);
    // Start colours used up: a board colour drawn at random and kept.
    Turn();
    ASSERT_EQ(pc->mColorList.size(), 1u);
    EXPECT_EQ(Colour(pc->mNextShooter), pc->mColorList[0]);
    EXPECT_NE(std::find(Condition().color.begin(), Condition().color.end(), pc->mColorList[0]),
              Condition().color.end());
}

// Two equal random draws keep that colour from the next fill while another candidate
// exists; never the last candidate.
TEST_F(ShooterTest, TheStreakRule) {
    Condition().startColor = {};
    Condition().color = {0, 1};
    pc->GenerateShooter(true, true);
    for (int i = 0; i < 20; ++i) {
        pc->mColorList = {0, 0};
        Turn();
        EXPECT_EQ(Colour(pc->mNextShooter), 1);
    }
    Condition().color = {0};
    pc->mColorList = {0, 0};
    Turn();
    EXPECT_EQ(Colour(pc->mNextShooter), 0);
}

TEST_F(ShooterTest, ANextShooterAvoidsTheCurrentColourAmongEdgeColours) {
    Condition().startColor = {};
    // Pairs at both ends of row 0: both colours lie at the open edge.
    Put(0, 0, 0, BubbleType::Normal);
    Put(1, 0, 0, BubbleType::Normal);
    Put(8, 0, 1, BubbleType::Normal);
    Put(9, 0, 1, BubbleType::Normal);
    pc->GenerateShooter(true, true);
    for (int i = 0; i < 20; ++i) {
        pc->mColorList.clear();
        Turn();
        EXPECT_NE(Colour(pc->mNextShooter), Colour(pc->mShooter));
    }
}

// A plain shooter whose colour left the board takes an edge colour; a booster keeps its own.
TEST_F(ShooterTest, RecolouringWhenAColourLeavesTheBoard) {
    Level1();
    Condition().startColor = {1, 1};
    pc->GenerateShooter(true, true);
    EXPECT_EQ(Colour(pc->mShooter), 0);
    EXPECT_EQ(Colour(pc->mNextShooter), 0);
    pc->mShooter->mBubbleInfo->c = 1;
    pc->mShooter->mBubbleInfo->t = BubbleType::Bomb;
    pc->CheckRemainColorShooter();
    EXPECT_EQ(Colour(pc->mShooter), 1);
}

TEST_F(ShooterTest, ShootersHideAtOneAndZeroMoves) {
    Level1();
    pc->remainCount = 1;
    pc->GenerateShooter(true, true);
    EXPECT_TRUE(pc->mShooter->sceneObject().activeSelf());
    EXPECT_FALSE(pc->mNextShooter->sceneObject().activeSelf());
    pc->remainCount = 0;
    Turn();
    EXPECT_FALSE(pc->mShooter->sceneObject().activeSelf());
    EXPECT_FALSE(pc->mNextShooter->sceneObject().activeSelf());
}

TEST_F(ShooterTest, APushAddsAMoveAndPutsTheShooterNextAtFullScale) {
    Level1();
    pc->GenerateShooter(true, true);
    BubbleWidget* current = pc->mShooter.Get();
    BubbleWidget* next = pc->mNextShooter.Get();
    std::int32_t reported = -1;
    pc->OnRemainCount = [&](std::int32_t n) { reported = n; };
    pc->PushShooter(BubbleData::Bubble(0, 0, 0, BubbleType::Bomb));
    EXPECT_EQ(pc->remainCount, 4);
    EXPECT_EQ(reported, 4);
    EXPECT_EQ(pc->mShooter->mBubbleInfo->t, BubbleType::Bomb);
    EXPECT_EQ(pc->mNextShooter.Get(), current);
    EXPECT_NE(pc->mNextShooter.Get(), next);
    EXPECT_EQ(pc->mBallChangeState, BallChangeState::Change);
    Frames(40);
    EXPECT_EQ(pc->mBallChangeState, BallChangeState::None);
    EXPECT_FLOAT_EQ(current->transform().localScale().x, 1);
    EXPECT_EQ(current->transform().localPosition(), engine::Vector3(-120, -330, 0));
    EXPECT_EQ(current->sceneObject().name(), "nextShooter");
}

TEST_F(ShooterTest, TheReadyEffectSwitchesTheExtraLayerOfABombOrRainbowOnly) {
    Level1();
    pc->GenerateShooter(true, true);
    BubbleWidget* shooter = pc->mShooter.Get();
    ASSERT_NE(shooter, nullptr);
    engine::SceneObject* etc = engine::SceneObject::Create("etc", &shooter->sceneObject());
    shooter->mBubbleEtc = etc;
    // A plain bubble's layer is not the ready effect's.
    pc->SetReadyEffect(shooter, false);
    EXPECT_TRUE(etc->activeSelf());
    for (const std::int32_t type : {BubbleType::Bomb, BubbleType::Rainbow}) {
        shooter->mBubbleInfo->t = type;
        pc->SetReadyEffect(shooter, false);
        EXPECT_FALSE(etc->activeSelf()) << type;
        pc->SetReadyEffect(shooter, true);
        EXPECT_TRUE(etc->activeSelf()) << type;
    }
    pc->SetReadyEffect(nullptr, true);  // nothing for none
}

TEST_F(ShooterTest, TheSwapAndItsRefusals) {
    Level1();
    pc->GenerateShooter(true, true);
    BubbleWidget* current = pc->mShooter.Get();
    BubbleWidget* next = pc->mNextShooter.Get();
    // Outside play it needs the force.
    pc->mIsGameState = IPuzzleContext::PENDING;
    pc->BallChange(false);
    EXPECT_EQ(pc->mShooter.Get(), current);
    pc->BallChange(true);
    EXPECT_EQ(pc->mShooter.Get(), next);
    EXPECT_EQ(pc->mBallChangeState, BallChangeState::Change);
    Frames(40);
    EXPECT_EQ(pc->mBallChangeState, BallChangeState::None);
    EXPECT_EQ(next->transform().position(), engine::Vector3(0, -300, 0));
    EXPECT_EQ(current->transform().position(), engine::Vector3(-120, -330, 0));
    EXPECT_FLOAT_EQ(current->transform().localScale().x, 0.8f);
    // A booster as the current shooter, or an armed booster, refuses.
    pc->mIsGameState = IPuzzleContext::PLAY;
    next->mBubbleInfo->t = BubbleType::Rainbow;
    pc->BallChange(false);
    EXPECT_EQ(pc->mShooter.Get(), next);
    next->mBubbleInfo->t = BubbleType::Normal;
    pc->mItemShooter = BubbleWidget::Create(pc->kShooterBoard.Get());
    pc->BallChange(false);
    EXPECT_EQ(pc->mShooter.Get(), next);
    pc->mItemShooter = nullptr;
    // Not while another queue animation runs, nor while aiming is not ready, nor with the
    // next shooter hidden.
    pc->mBallChangeState = BallChangeState::Change;
    pc->BallChange(false);
    EXPECT_EQ(pc->mShooter.Get(), next);
    pc->mBallChangeState = BallChangeState::None;
    pc->mShooterState = ShooterState::None;
    pc->BallChange(false);
    EXPECT_EQ(pc->mShooter.Get(), next);
    pc->mShooterState = ShooterState::Stay;
    current->sceneObject().SetActive(false);
    pc->BallChange(false);
    EXPECT_EQ(pc->mShooter.Get(), next);
}

// No candidate at all: colour 0, and nothing drawn from an empty list.
TEST_F(ShooterTest, NoCandidateAtAllGivesColourZero) {
    Condition().startColor = {};
    Condition().color = {};
    pc->GenerateShooter(true, true);
    EXPECT_EQ(Colour(pc->mShooter), 0);
    EXPECT_EQ(Colour(pc->mNextShooter), 0);
    EXPECT_TRUE(pc->mColorList.empty());
}

}  // namespace
}  // namespace puzzle_test
