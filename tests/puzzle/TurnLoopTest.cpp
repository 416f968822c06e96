// The turn steps on the virtual clock (0.01 s a frame), driven one Next a frame as the
// turn loop does, and the turn loop "CoPump" itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "PuzzleFixture.h"
#include "engine/RoutineScheduler.h"

namespace puzzle_test {
namespace {

class TurnLoopTest : public PuzzleFixture {
protected:
    void SetUp() override {
        PuzzleFixture::SetUp();
        ASSERT_NE(MakePuzzle(), nullptr);
        mPuzzle->mIsStart = false;
        mPuzzle->remainCount = 3;
        mPuzzle->mInitCount = 3;
        mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::PLAY;
        // One bubble left on the board, so no turn end finds the level cleared.
        mBoard->Init();
        mBoard->Create(BubbleData::Bubble(4, 0, 0, 0), {}, false, 0, 0);
    }
    // One frame, then the current step's Next, as the turn loop runs it.
    PUMP_STATE Step() {
        Frames(1);
        mPump = mPump->Next();
        return mPump->State();
    }
    // Frames until the step changes from `state`; the frames run.
    int StepsIn(PUMP_STATE state, int limit = 1000) {
        int n = 0;
        while (mPump->State() == state && n < limit) {
            Step();
            ++n;
        }
        return n;
    }
    GamePump* Match() {
        mPuzzle->mMatchPump->ResetPump();
        return mPuzzle->mMatchPump.get();
    }
    GamePump* mPump = nullptr;
};

TEST_F(TurnLoopTest, ADropReportingInsideDropReachesTheCloudStepInThatFrame) {
    mPump = Match();
    EXPECT_EQ(Step(), PUMP_STATE::MATCH);  // the match runs
    EXPECT_EQ(Step(), PUMP_STATE::CLOUD);  // the drop reported at once
}

TEST_F(TurnLoopTest, TheMatchStepWaitsWhileBurstsAreDue) {
    mPump = Match();
    mPuzzle->mComboScore.matchBubbles.emplace_back();
    mPuzzle->mMatchPump->SetBossDeadTime(false, 0.6f);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Step(), PUMP_STATE::MATCH);
    // The hold does not count while the turn is unstable.
    EXPECT_FALSE(mPuzzle->mMatchPump->mIsWait);
    EXPECT_FLOAT_EQ(mPuzzle->mMatchPump->mBossDeadTime, 0.6f);
    mPuzzle->mComboScore.matchBubbles.clear();
    EXPECT_EQ(Step(), PUMP_STATE::MATCH);
    EXPECT_TRUE(mPuzzle->mMatchPump->mIsWait);
}

TEST_F(TurnLoopTest, TheWormHoldCountsOnlyAfterTheDropStarted) {
    mPump = Match();
    MatchPump& match = *mPuzzle->mMatchPump;
    EXPECT_EQ(Step(), PUMP_STATE::MATCH);  // match
    // The drop starts and completes later; a dying worm holds the turn meanwhile.
    match.mIsDropOver = true;
    match.Callback(0);
    match.SetBossDeadTime(false, 0.6f);
    const int frames = StepsIn(PUMP_STATE::MATCH);
    EXPECT_EQ(mPump->State(), PUMP_STATE::CLOUD);
    EXPECT_NEAR(frames, 61, 1);  // 0.6 s counted down, then the hand-over
    // A drop not yet finished keeps the match step after the hold.
    mPump = Match();
    Step();
    match.mIsDropOver = true;
    match.SetBossDeadTime(false, 0.1f);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(Step(), PUMP_STATE::MATCH);
    EXPECT_TRUE(match.mIsBossDeadOver);
    match.Callback2(0);
    EXPECT_EQ(Step(), PUMP_STATE::CLOUD);
}

TEST_F(TurnLoopTest, CloudsReportingHoldTheCloudStep) {
    mPuzzle->mCloudPump->ResetPump();
    mPump = mPuzzle->mCloudPump.get();
    EXPECT_EQ(Step(), PUMP_STATE::CLOUD);  // the clouds act (report 0)
    mPuzzle->mCloudPump->Callback(1.2f);
    const int frames = StepsIn(PUMP_STATE::CLOUD);
    EXPECT_NEAR(frames, 121, 1);
    // The create step acts in one frame and hands over to the end step.
    EXPECT_EQ(mPump->State(), PUMP_STATE::CREATE);
    EXPECT_EQ(Step(), PUMP_STATE::END);
    // Reporting 0 hands over on the next frame.
    mPuzzle->mCloudPump->ResetPump();
    mPump = mPuzzle->mCloudPump.get();
    Step();
    EXPECT_EQ(Step(), PUMP_STATE::CREATE);
}

TEST_F(TurnLoopTest, TheEndStepSlidesTheBoardUnlessTheOpeningSlideRuns) {
    mPuzzle->mIsStart = true;
    mPuzzle->mShooterState = ShooterState::Stay;
    mPuzzle->mEndPump->ResetPump();
    mPump = mPuzzle->mEndPump.get();
    EXPECT_EQ(Step(), PUMP_STATE::END);
    EXPECT_FALSE(mPuzzle->mBoardRoutine);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
    EXPECT_EQ(Step(), PUMP_STATE::IDLE);

    mPuzzle->mIsStart = false;
    mPuzzle->mEndPump->ResetPump();
    mPump = mPuzzle->mEndPump.get();
    EXPECT_EQ(Step(), PUMP_STATE::END);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::None);
    EXPECT_TRUE(mPuzzle->mBoardRoutine);
    StepsIn(PUMP_STATE::END);
    EXPECT_EQ(mPump->State(), PUMP_STATE::IDLE);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
}

TEST_F(TurnLoopTest, NoMovesLeftLeadsToTheFailStep) {
    mPuzzle->mIsStart = true;
    mPuzzle->remainCount = 0;
    mPuzzle->mEndPump->ResetPump();
    mPump = mPuzzle->mEndPump.get();
    Step();
    EXPECT_EQ(Step(), PUMP_STATE::FAIL);
    // With no move left the fail step's ExecuteFail ends the game at once.
    EXPECT_EQ(Step(), PUMP_STATE::FAIL);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::OVER);
    EXPECT_EQ(std::count(mSounds.begin(), mSounds.end(), 702), 1);
    EXPECT_EQ(Step(), PUMP_STATE::IDLE);
}

TEST_F(TurnLoopTest, TheFailStepHoldsFinalWhileAMoveIsLeft) {
    mPuzzle->remainCount = 1;
    mPuzzle->mFailPump->ResetPump();
    mPump = mPuzzle->mFailPump.get();
    EXPECT_EQ(Step(), PUMP_STATE::FAIL);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::FINAL);
    EXPECT_EQ(Step(), PUMP_STATE::FAIL);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::FINAL);
    EXPECT_TRUE(mSounds.empty());
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::OVER;
    EXPECT_EQ(Step(), PUMP_STATE::IDLE);
}

TEST_F(TurnLoopTest, TheClearStepWaitsThenStartsTheBonusTime) {
    mPuzzle->mClearPump->ResetPump();
    mPuzzle->mClearPump->SetWaitTime(true, 0.32f);
    mPump = mPuzzle->mClearPump.get();
    const int frames = StepsIn(PUMP_STATE::CLEAR);
    EXPECT_NEAR(frames, 34, 1);
    EXPECT_EQ(mPump->State(), PUMP_STATE::IDLE);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::FINAL);
}

TEST_F(TurnLoopTest, TheIdleStepRunsTheEndStepOnRequest) {
    mPump = mPuzzle->mIdlePump.get();
    EXPECT_EQ(Step(), PUMP_STATE::IDLE);
    mPuzzle->mIsTryBoardPosition = true;
    EXPECT_EQ(Step(), PUMP_STATE::END);
}

TEST_F(TurnLoopTest, MatchResetKeepsTheDropMapAndInitEmptiesIt) {
    MatchPump& match = *mPuzzle->mMatchPump;
    match.mDropBubbles.emplace_back();
    match.mWingBubbles.emplace_back();
    match.mItemPlusBubbles.emplace_back();
    match.mIsWait = match.mIsDropOver = match.mIsFinished = match.mIsBossDeadOver = true;
    match.mBossDeadTime = 2;
    match.ResetPump();
    EXPECT_EQ(match.mDropBubbles.size(), 1u);
    EXPECT_TRUE(match.mWingBubbles.empty());
    EXPECT_TRUE(match.mItemPlusBubbles.empty());
    EXPECT_FALSE(match.mIsWait || match.mIsDropOver || match.mIsFinished || match.mIsBossDeadOver);
    EXPECT_EQ(match.mBossDeadTime, 0);
    match.Init();
    EXPECT_TRUE(match.mDropBubbles.empty());
}

TEST_F(TurnLoopTest, CoPumpStartsNextOnTheFollowingFrameAndRunsOnce) {
    mPuzzle->mIsTryBoardPosition = true;  // the idle step's first Next leaves it
    mPuzzle->mCurrentPump = mPuzzle->mIdlePump.get();
    mPuzzle->mIsEnabledPump = false;
    mPuzzle->StartRoutine(mPuzzle->CoPump(), "CoPump");
    EXPECT_TRUE(mPuzzle->mIsEnabledPump);
    EXPECT_EQ(mPuzzle->mCurrentPump->State(), PUMP_STATE::IDLE);
    // A second loop ends at once and changes nothing.
    const engine::RoutineHandle second = mPuzzle->StartRoutine(mPuzzle->CoPump(), "CoPump2");
    EXPECT_FALSE(engine::Runtime::Current()->routines().IsRunning(second));
    EXPECT_TRUE(mPuzzle->mIsEnabledPump);
    Frames(1);
    EXPECT_EQ(mPuzzle->mCurrentPump->State(), PUMP_STATE::END);
    // No step runs while the state is not PLAY; OVER ends the loop.
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::FINAL;
    GamePump* held = mPuzzle->mCurrentPump;
    Frames(3);
    EXPECT_EQ(mPuzzle->mCurrentPump, held);
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::OVER;
    Frames(2);
    EXPECT_FALSE(mPuzzle->mIsEnabledPump);
}

}  // namespace
}  // namespace puzzle_test
