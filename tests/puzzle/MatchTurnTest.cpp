// A whole turn on the demo puzzle scene with the real turn loop: demo level 1, the shot
// placed in its landing cell as the flight leaves it, booked by the frame dispatch, matched
// by the match step, scored by the bursts' completions; then the level's clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PuzzleFixture.h"
#include "board/BubbleType.h"

namespace puzzle_test {
namespace {

class MatchTurnTest : public PuzzleFixture {};

TEST_F(MatchTurnTest, LevelOneShotAtFourOneScoresThirtyWaitsForTheThirdBurstAndClears) {
    BubbleGlobal::LoadPackage("DEMO");
    ASSERT_NE(MakePuzzle(), nullptr);
    mPuzzle->LoadLevel(0, false);
    FramesUntil([&] { return !mEvents.empty(); });
    ASSERT_EQ(EventNames(), (std::vector<std::string>{"ZANDOR_PUZZLE_READY"}));
    mPuzzle->GameStart();
    FramesUntil([&] { return mPuzzle->mShooterState == ShooterState::Stay && mPuzzle->mShooter; });
    ASSERT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
    BubbleWidget* shot = mPuzzle->mShooter.Get();
    ASSERT_EQ(shot->mBubbleInfo->c, 0);  // the first start colour: red
    BubbleWidget* left = At(mBoard->grid, *mBoard, 4, 0);
    BubbleWidget* right = At(mBoard->grid, *mBoard, 5, 0);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);

    // The flight's end: the shot in its landing cell, the state Park.
    mPuzzle->mShooterState = ShooterState::None;
    mPuzzle->moveShooter = shot;
    mPuzzle->mParkingState.mParkingPoint = {4, 1};
    mBoard->Set({4, 1}, shot);
    mPuzzle->mShooterState = ShooterState::Park;
    mSounds.clear();
    Frames(1);  // the dispatch books the shot
    EXPECT_EQ(mPuzzle->remainCount, 2);
    EXPECT_EQ(mPuzzle->mCurrentPump, mPuzzle->mMatchPump.get());

    // The turn loop's next frame runs the match.
    const int ran = FramesUntil([&] { return !mPuzzle->mComboScore.matchBubbles.empty(); }, 5);
    ASSERT_LE(ran, 2);
    const float matchedAt = engine::Time::time();
    std::vector<BubbleWidget*> pending;
    for (const auto& ref : mPuzzle->mComboScore.matchBubbles) pending.push_back(ref.Get());
    EXPECT_EQ(pending, (std::vector<BubbleWidget*>{shot, left, right}));
    EXPECT_FLOAT_EQ(shot->effectTime, 0);
    EXPECT_FLOAT_EQ(left->effectTime, 0.1f);
    EXPECT_FLOAT_EQ(right->effectTime, 0.2f);
    EXPECT_EQ(mPuzzle->mMatchPump->matchCount, 3);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{601}));
    EXPECT_EQ(mBoard->GetRemainCount(), 0);
    EXPECT_EQ(mPuzzle->mComboScore.popScore, 30);

    // Each completion adds 10 at the end of the frame its burst ends in; until the third,
    // the match step stays current.
    std::vector<float> scoredAt;
    std::int32_t score = mPuzzle->mComboScore.score;
    EXPECT_EQ(score, 0);
    for (int i = 0; i < 100 && !mPuzzle->IsAllBubbleStable(); ++i) {
        EXPECT_EQ(mPuzzle->mCurrentPump, mPuzzle->mMatchPump.get());
        Frames(1);
        if (mPuzzle->mComboScore.score != score) {
            EXPECT_EQ(mPuzzle->mComboScore.score, score + 10);
            score = mPuzzle->mComboScore.score;
            scoredAt.push_back(engine::Time::time() - matchedAt);
        }
    }
    ASSERT_TRUE(mPuzzle->IsAllBubbleStable());
    EXPECT_EQ(mPuzzle->mComboScore.score, 30);
    ASSERT_EQ(scoredAt.size(), 3u);
    const float due[] = {0.05f, 0.1f, 0.2f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(scoredAt[i], due[i] - 0.001f) << i;
        EXPECT_LE(scoredAt[i], due[i] + 0.02f) << i;  // within the frame after it falls due
    }
    // Only now the match step goes on.
    FramesUntil([&] { return mPuzzle->mCurrentPump != mPuzzle->mMatchPump.get(); }, 10);
    EXPECT_NE(mPuzzle->mCurrentPump, mPuzzle->mMatchPump.get());
    EXPECT_EQ(mPuzzle->mComboScore.popScore, 30);
    // The board is empty: the turn's end clears the level, and the two moves left fly out
    // for 500 each.
    const auto cleared = [&] {
        const std::vector<std::string> names = EventNames();
        return std::find(names.begin(), names.end(), "ZANDOR_PUZZLE_CLEARED") != names.end();
    };
    FramesUntil(cleared, 3000);
    std::vector<std::string> lines;
    for (const UiEvent& e : mEvents) {
        std::string line = e.name;
        for (const std::string& arg : e.args) line += " " + arg;
        lines.push_back(line);
    }
    const std::vector<std::string> expected{
        "ZANDOR_PUZZLE_READY 700", "ZANDOR_GAINSTAR 1",       "ZANDOR_GAINSTAR 1",       "ZANDOR_GAINSTAR 2",
        "ZANDOR_GAINSTAR 1",       "ZANDOR_GAINSTAR 2",       "ZANDOR_GAINSTAR 3",       "ZANDOR_PUZZLE_CLEARSTART",
        "ZANDOR_GAINSTAR 1",       "ZANDOR_GAINSTAR 2",       "ZANDOR_GAINSTAR 3",       "ZANDOR_GAINSTAR 1",
        "ZANDOR_GAINSTAR 2",       "ZANDOR_GAINSTAR 3",       "ZANDOR_PUZZLE_CLEARED"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(mPuzzle->mComboScore.score, 1030);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::FINAL);
    EXPECT_EQ(mPuzzle->remainCount, 0);
    // The match, the first time of each star, the clear start, each star's burst, then the
    // clear show's first flight.
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{601, 685, 685, 685, 608, 616, 617, 618, 601}));
}

}  // namespace
}  // namespace puzzle_test
