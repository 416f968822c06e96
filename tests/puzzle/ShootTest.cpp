// Shot flight and landing: the flight's timing, sounds and probes, the landing cases, the
// booking and the bounce.
#include <cmath>

#include "assets/TemplatePool_ObjectsPool.h"
#include "board/EffectsRecorder.h"
#include "puzzle/AimFixture.h"

namespace puzzle_test {
namespace {

class ShootTest : public AimFixture {
protected:
    void SetUp() override {
        AimFixture::SetUp();
        Shooters();
    }
    // Shoots the current aim and runs frames until the shot is booked or `limit` frames
    // passed; the frames run.
    int FlyUntilPark(int limit = 200) {
        pc->Shoot();
        int frames = 0;
        while (pc->mShooterState != ShooterState::Park && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

// The worked case: demo level 1 aimed straight up.
TEST_F(ShootTest, LevelOneStraightUpLandsAtFourOneAfterTwentyTwoNinetieths) {
    Level1();
    Aim(90);
    pc->SetParkingPosition();
    ASSERT_EQ(pc->mLeadMovePath.size(), 23u);
    BubbleWidget* shot = pc->mShooter.Get();
    // 22/90 s is 0.2444 s: 25 frames of 10 ms.
    EXPECT_EQ(FlyUntilPark(), 25);
    EXPECT_EQ(Count(BubbleSound::LAUNCH_BUBBLE), 1);
    EXPECT_EQ(mBoard->Get(4, 1), shot);
    EXPECT_EQ(pc->moveShooter.Get(), shot);
    Frames(1);
    EXPECT_EQ(pc->mShooterState, ShooterState::None);
    EXPECT_EQ(pc->remainCount, 2);
    EXPECT_EQ(pc->moveCount, 1);
    EXPECT_EQ(pc->mCurrentPump, pc->mMatchPump.get());
    EXPECT_EQ(pc->prevShooterDirection, engine::Vector3(0, 0, 0));
    ASSERT_EQ(mNotes.size(), 1u);
    EXPECT_EQ(mNotes[0], "shot landed (4,1) path 23 points, moves left 2");
    // The shot overshoots forward: 0.12 x 64 x 64 / 30 = 16.384 units at the turn.
    const float home = -51.96f;
    float highest = -1000;
    float redHighest = -1000;
    for (int i = 0; i < 60; ++i) {
        highest = std::max(highest, shot->transform().localPosition().y);
        redHighest = std::max(redHighest, mBoard->Get(4, 0)->transform().localPosition().y);
        Frames(1);
    }
    EXPECT_NEAR(highest - home, 16.384f, 0.05f);
    EXPECT_GT(redHighest, 0);  // the neighbours are pushed away from the impact point
    // Back home, snapped to whole units.
    EXPECT_EQ(shot->transform().localPosition().y, std::round(home));
}

TEST_F(ShootTest, TwentyPointsLandOnceNineteenNinetiethsHavePassed) {
    for (int i = 0; i < 20; ++i) pc->mLeadMovePath.push_back({0, -270 + 30.0f * static_cast<float>(i), 0});
    pc->mParkingState.mParkingPoint = {4, 5};
    // 19/90 s is 0.2111 s: 22 frames of 10 ms.
    EXPECT_EQ(FlyUntilPark(), 22);
}

// A 0.1 s frame passes several points, each with its sound and probe.
TEST_F(ShootTest, ALongFramePassesSeveralPointsWithTheirSoundsAndProbes) {
    Aim(10);
    pc->SetParkingPosition();
    ASSERT_GE(pc->mBounceSound.size(), 2u);
    engine::Application::SetTargetFrameRate(10);
    const int frames = FlyUntilPark();
    EXPECT_LT(frames, static_cast<int>(pc->mLeadMovePath.size()) / 2);
    std::int32_t kept = 0;
    for (std::int32_t index : pc->mBounceSound)
        if (static_cast<std::size_t>(index) < pc->mLeadMovePath.size()) ++kept;
    EXPECT_EQ(Count(BubbleSound::EDGE), kept);
}

// Pass-through bubbles are removed as the shot crosses them, until the probe meets a
// stopper (a disabled ghost: it stops probes, not paths).
TEST_F(ShootTest, CrossedPassThroughBubblesGoUntilAStopper) {
    Level1();
    BubbleWidget* early = Put(4, 5, 0, BubbleType::GoldCoin);
    Put(4, 4, 0, BubbleType::GhostDisable);
    BubbleWidget* late = Put(4, 3, 0, BubbleType::GoldCoin);
    Aim(90);
    pc->SetParkingPosition();
    EXPECT_EQ(pc->mParkingState.mParkingPoint, BlockPoint(4, 1));
    FlyUntilPark();
    EXPECT_EQ(mBoard->Get(4, 5), nullptr);
    EXPECT_EQ(mBoard->Get(4, 3), late);
    // The crossed coin pops through the match's completion (a coin scores nothing) and goes
    // back to its pool.
    Frames(60);
    EXPECT_FALSE(early->sceneObject().activeSelf());
    EXPECT_EQ(pc->mComboScore.score, 0);
}

TEST_F(ShootTest, LandingOnAReplaceableCellOrAGhost) {
    Level1();
    BubbleWidget* cloud = Put(4, 1, 0, BubbleType::Cloud);
    pc->mParkingState.mParkingPoint = {4, 1};
    BubbleWidget* shot = pc->mShooter.Get();
    FlyUntilPark();  // an empty path lands at once in the previous landing cell
    EXPECT_EQ(mBoard->Get(4, 1), shot);
    EXPECT_NE(mBoard->Get(4, 1), cloud);
    Frames(60);
    // The replaced cloud goes back to its pool without score.
    EXPECT_FALSE(cloud->sceneObject().activeSelf());
    EXPECT_EQ(pc->mComboScore.score, 0);

    mBoard->Init();
    Level1();
    BubbleWidget* ghost = Put(4, 1, 0, BubbleType::GhostDisable);
    pc->mShooter = BubbleWidget::Create(pc->kShooterBoard.Get());
    shot = pc->mShooter.Get();
    pc->mLeadMovePath.clear();
    FlyUntilPark();
    EXPECT_EQ(mBoard->Get(4, 1), shot);
    EXPECT_EQ(mBoard->mRemainGhostBubble.Get(), ghost);
    EXPECT_TRUE(ghost->sceneObject().activeSelf());
}

TEST_F(ShootTest, AnEmptyPathLandsAtOnce) {
    pc->mLeadMovePath.clear();
    pc->mParkingState.mParkingPoint = {3, 2};
    EXPECT_EQ(FlyUntilPark(), 0);
    EXPECT_EQ(mBoard->Get(3, 2), pc->mShooter.Get());
}

// A landing cell taken during the flight gives the shot back to its pool.
TEST_F(ShootTest, AnOccupiedLandingCellRecyclesTheShot) {
    Level1();
    Aim(90);
    pc->SetParkingPosition();
    BubbleWidget* shot = pc->mShooter.Get();
    pc->Shoot();
    BubbleWidget* taker = Put(4, 1, 1, BubbleType::Normal);
    while (pc->mShooterState != ShooterState::Park) Frames(1);
    EXPECT_EQ(pc->moveShooter.Get(), nullptr);
    EXPECT_EQ(mBoard->Get(4, 1), taker);
    EXPECT_FALSE(shot->sceneObject().activeSelf());
}

TEST_F(ShootTest, MoreThanTwentyBouncesLoseTheShotAndStillUseAMove) {
    mBoard->mDrawArea = {-320, -448, 640, 5400};
    pc->ConstraitTouchBoard();
    Aim(10);
    pc->SetParkingPosition();
    ASSERT_EQ(pc->reflectCount, 21);
    BubbleWidget* shot = pc->mShooter.Get();
    FlyUntilPark();
    EXPECT_EQ(pc->moveShooter.Get(), nullptr);
    EXPECT_FALSE(shot->sceneObject().activeSelf());
    pc->Park();
    EXPECT_EQ(pc->remainCount, 2);
}

TEST_F(ShootTest, ARocketIsBookedAtOnceWithAMoveUsed) {
    board_test::EffectsRecorder effects;
    CrossBoard::RegisterBubbleEffects(&effects);
    pc->kEffectBoard = engine::SceneObject::Create("effects", mOwner);
    Level1();
    pc->mShooter->mBubbleInfo->t = BubbleType::Rocket;
    Aim(90);
    pc->SetParkingPosition();
    EXPECT_EQ(FlyUntilPark(), 0);
    // Its shock runs along the aim from the shooter's place.
    const std::vector<board_test::EffectsRecorder::Call> shocks = effects.Of("RocketShock");
    ASSERT_EQ(shocks.size(), 1u);
    EXPECT_EQ(shocks[0].parent, pc->kEffectBoard.Get());
    EXPECT_EQ(shocks[0].from, pc->kCurrentPosition->transform().position());
    EXPECT_EQ(shocks[0].to, pc->mShooterDirection) << "the direction";
    EXPECT_EQ(shocks[0].speed, 2.0f) << "the length";
    CrossBoard::RegisterBubbleEffects(nullptr);
    EXPECT_EQ(Count(BubbleSound::LAUNCH_ROCKET), 1);
    EXPECT_EQ(Count(BubbleSound::LAUNCH_BUBBLE), 0);
    EXPECT_EQ(pc->mShooter->mBubbleInfo->x, -1);
    EXPECT_EQ(pc->mShooter->mBubbleInfo->y, -1);
    EXPECT_EQ(mBoard->Get(4, 1), nullptr);
    pc->Park();
    EXPECT_EQ(pc->remainCount, 2);
}

TEST_F(ShootTest, NoMovesLeftStayZero) {
    pc->remainCount = 0;
    pc->Park();
    EXPECT_EQ(pc->remainCount, 0);
    EXPECT_EQ(pc->moveCount, 1);
}

TEST_F(ShootTest, MoveFastDoublesTheTimeScaleInTheAimingZone) {
    pc->mTouchCtrl->mIsTouchArea = false;
    pc->MoveFast();
    EXPECT_EQ(engine::Time::timeScale(), 1);
    pc->mTouchCtrl->mIsTouchArea = true;
    pc->MoveFast();
    EXPECT_EQ(engine::Time::timeScale(), 2);
}

}  // namespace
}  // namespace puzzle_test
