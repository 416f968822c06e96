// Level set-up on the demo puzzle scene: the highest row and the row parity, gatekeepers,
// silver keys, creatures, the record checks, the moves label and its hooks, and the
// state a loaded level waits in.
#include <algorithm>
#include <gtest/gtest.h>

#include "PuzzleFixture.h"
#include "puzzle/FakePopups.h"
#include "board/BubbleType.h"
#include "board/ScopedList.h"

namespace puzzle_test {
namespace {

using BubbleData::Bubble;

class SetUpTest : public PuzzleFixture {
protected:
    // Loads level 0 of a package of this one level and runs the board's build frame.
    void Load(BubbleData::LEVEL level) {
        Package({std::move(level)});
        ASSERT_NE(MakePuzzle(), nullptr);
        ASSERT_NE(mBoard, nullptr);
        mPuzzle->LoadLevel(0, false);
        Frames(1);
    }
    std::int32_t CountType(std::int32_t type) const {
        std::int32_t count = 0;
        for (const auto& cell : mBoard->grid)
            if (cell && cell->mBubbleInfo->t == type) ++count;
        return count;
    }
};

TEST_F(SetUpTest, ATallWoodPieceRaisesTheHighestRow) {
    Load(Level({{2, 0, 0, 0}, {4, 5, 3, BubbleType::Wood}}));
    EXPECT_EQ(mPuzzle->mBoardHighY, 6);
    EXPECT_FALSE(BubblesFooter::coordinate.mIsEven);
    BubbleWidget* wood = At(mBoard->grid, *mBoard, 4, 1);
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->mBubbleInfo->t, BubbleType::Wood);
    ASSERT_NE(At(mBoard->grid, *mBoard, 2, 6), nullptr);
    EXPECT_EQ(At(mBoard->grid, *mBoard, 2, 6)->mBubbleInfo->c, 0);
}

TEST_F(SetUpTest, AnOddHighestRowSetsTheParityFlag) {
    Load(Level({{2, 0, 0, 0}, {3, 3, 1, 0}}));
    EXPECT_EQ(mPuzzle->mBoardHighY, 3);
    EXPECT_TRUE(BubblesFooter::coordinate.mIsEven);
}

TEST_F(SetUpTest, GatekeepersAreCountedWhateverTheFileSays) {
    BubbleData::LEVEL level = Level({{1, 0, 0, BubbleType::FruitPackItem}, {6, 2, 0, BubbleType::Owl}, {3, 0, 1, 0}});
    level.rubberDuckCount = 9;
    testsupport::LogCapture log;
    Load(level);
    EXPECT_EQ(mPuzzle->mCurrentLevel.rubberDuckCount, 2);
    ASSERT_TRUE(mPuzzle->mComboGateKeeper);
    EXPECT_EQ(mPuzzle->mComboGateKeeper->spriteName(), "OWL");
    EXPECT_EQ(mPuzzle->mBossIDList, (std::vector<std::int32_t>{BubbleType::Owl}));
    EXPECT_EQ(log.LinesWith("level 1: creature 2005 has no behaviour yet").size(), 1u);
}

// The count is what the board holds once every record is placed: a record it refuses
// (column 10) and one a later record displaces from its cell are none. A level left with
// no gatekeeper plays as a colour level instead of counting as cleared from the start.
TEST_F(SetUpTest, RefusedAndDisplacedGatekeepersAreNotCounted) {
    const std::int32_t kFruit = BubbleType::FruitPackItem;
    testsupport::LogCapture log;
    Load(Level({{4, 0, 0, 0}, {10, 0, 0, kFruit}, {3, 0, 0, kFruit}, {3, 0, 0, 0}, {7, 0, 0, kFruit}}));
    EXPECT_EQ(mPuzzle->mCurrentLevel.rubberDuckCount, 1);
    EXPECT_EQ(log.LinesWith("the cell lies outside the board").size(), 1u);
    EXPECT_EQ(log.LinesWith("replaces").size(), 1u);
    EXPECT_FALSE(mPuzzle->IsClear(false));

    TearDown();
    SetUp();
    Load(Level({{4, 0, 0, 0}, {10, 0, 0, kFruit}, {3, 0, 0, kFruit}, {3, 0, 1, 0}}));
    EXPECT_EQ(mPuzzle->mCurrentLevel.rubberDuckCount, 0);
    EXPECT_FALSE(mPuzzle->IsClear(false)) << "colour bubbles are left";
}

// Colour codes outside the colour model are skipped, so the shooter is offered only real
// colours: a Normal of 19 (units digit 9), Morphs of 1234, a Wing of 7.
TEST_F(SetUpTest, ColoursOutsideTheModelAreSkippedAndTheShooterOffersOnlyRealColours) {
    testsupport::LogCapture log;
    BubbleData::LEVEL level = Level({{4, 0, 0, 0},
                                     {5, 0, 1, 0},
                                     {3, 0, 19, 0},
                                     {2, 0, 1234, BubbleType::Morph},
                                     {6, 0, 1234, BubbleType::Morph},
                                     {7, 0, 7, BubbleType::Wing}});
    level.boardCondition.startColor.clear();
    Load(level);
    EXPECT_EQ(log.LinesWith("skipped: unknown colour").size(), 4u);
    EXPECT_EQ(CountType(BubbleType::Normal), 2);
    EXPECT_EQ(CountType(BubbleType::Morph), 0);
    EXPECT_EQ(CountType(BubbleType::Wing), 0);
    ScopedList<std::int32_t> remain;
    mBoard->GetRemainColor(*remain, 8);
    EXPECT_EQ(remain->ToVector(), (std::vector<std::int32_t>{0, 1}));
    for (int shot = 0; shot < 5; ++shot) {
        for (const BubblePuzzle::WidgetRef* slot : {&mPuzzle->mShooter, &mPuzzle->mNextShooter}) {
            ASSERT_TRUE(*slot);
            const std::int32_t c = (*slot)->mBubbleInfo->c;
            EXPECT_TRUE(c == 0 || c == 1) << c;
        }
        mPuzzle->GenerateShooter(false, true);
        FramesUntil([&] { return mPuzzle->mBallChangeState == BallChangeState::None; }, 100);
    }
}

TEST_F(SetUpTest, ACreatureIsNotedOncePerLevel) {
    testsupport::LogCapture log;
    Load(Level({{1, 0, 0, BubbleType::BlackCat}, {5, 0, 0, BubbleType::BlackCat}, {3, 0, 1, 0}}));
    EXPECT_EQ(log.LinesWith("creature 2000 has no behaviour yet").size(), 1u);
    EXPECT_EQ(mPuzzle->mBossIDList.size(), 2u);
}

TEST_F(SetUpTest, SilverKeysAreCappedByDefine522) {
    const std::vector<Bubble> keys{{1, 0, 0, 24}, {3, 0, 0, 24}, {5, 0, 0, 24}, {7, 0, 0, 0}};
    BubbleGlobal::SilverKeyCount = kSilverCap;
    Load(Level(keys));
    EXPECT_EQ(CountType(24), 0);
    EXPECT_EQ(CountType(0), 1);
    TearDown();
    SetUp();
    BubbleGlobal::SilverKeyCount = kSilverCap - 2;
    Load(Level(keys));
    EXPECT_EQ(CountType(24), 2);
}

TEST_F(SetUpTest, InvalidRecordsAreSkippedAndTheRestPlays) {
    testsupport::LogCapture log;
    Load(Level({{4, 0, 0, 0}, {5, -1, 0, 0}, {6, 5000, 0, 0}, {7, 0, 0, 555}, {8, 0, 9, 0}}));
    EXPECT_EQ(log.LinesWith("skipped").size(), 4u);
    EXPECT_EQ(mPuzzle->mBoardHighY, 0);  // the huge row did not count
    EXPECT_NE(At(mBoard->grid, *mBoard, 4, 0), nullptr);
    EXPECT_EQ(CountType(0), 1);
    FramesUntil([&] { return !mEvents.empty(); });
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"ZANDOR_PUZZLE_READY"}));
}

TEST_F(SetUpTest, LoadingResetsMovesAndWaitsPending) {
    std::vector<std::int32_t> remain;
    Package({Level({{4, 0, 0, 0}}, 3)});
    ASSERT_NE(MakePuzzle(), nullptr);
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::PLAY;
    mPuzzle->remainCount = 0;
    mPuzzle->OnRemainCount = [&](std::int32_t v) { remain.push_back(v); };
    mPuzzle->LoadLevel(0, false);
    EXPECT_EQ(remain, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(mPuzzle->remainCount, 3);
    EXPECT_EQ(mPuzzle->mInitCount, 3);
    EXPECT_TRUE(mPuzzle->mIsStart);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::PENDING);
    FramesUntil([&] { return !mEvents.empty(); });
    Frames(5);
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::PENDING);
    EXPECT_EQ(mPuzzle->mCurrentPump, mPuzzle->mIdlePump.get());
    // An index without a level does nothing.
    mPuzzle->LoadLevel(1, false);
    EXPECT_EQ(remain.size(), 1u);
}

TEST_F(SetUpTest, TheMovesLabelTurnsRedAtDefine521) {
    Load(Level({{4, 0, 0, 0}}, kMoveWarning + 1));
    engine::UiLabel* label = mPuzzle->mRemainCount.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "6");
    EXPECT_EQ(label->color(), (engine::Color{1, 1, 1, 1}));
    mPuzzle->remainCount = kMoveWarning;
    mPuzzle->OnRemainCount(kMoveWarning);
    EXPECT_EQ(label->text(), "5");
    EXPECT_EQ(label->color(), (engine::Color{1, 0, 0, 1}));
    mPuzzle->remainCount = kMoveWarning + 1;
    mPuzzle->OnRemainCount(kMoveWarning + 1);
    EXPECT_EQ(label->color(), (engine::Color{1, 1, 1, 1}));

    // The moves-left warning: only at define 521 and not for a level that starts there. Its
    // pop-up (the 10-moves one) plays on the effect layer at the world origin, scale one,
    // with its text 64 below the centre.
    const FakePopups popups;
    mSounds.clear();
    mPuzzle->OnMoveLeft(kMoveWarning - 1);
    EXPECT_TRUE(mSounds.empty());
    mPuzzle->OnMoveLeft(kMoveWarning);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{641}));
    EXPECT_EQ(label->color(), (engine::Color{1, 0, 0, 1}));
    ASSERT_EQ(FakePopups::made().size(), 1u);
    const FakePopup& warning = *FakePopups::made()[0];
    EXPECT_STREQ(warning.kind, "moves left");
    EXPECT_EQ(warning.shape, 1);
    EXPECT_EQ(warning.parent, mPuzzle->kEffectBoard.Get());
    EXPECT_EQ(warning.plays, 1);
    EXPECT_EQ(warning.object->transform().position(), (engine::Vector3{0, 0, 0}));
    EXPECT_EQ(warning.object->transform().localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(warning.text->transform().localPosition(), (engine::Vector3{0, -64, 0}));
    mPuzzle->mInitCount = kMoveWarning;
    mPuzzle->OnMoveLeft(kMoveWarning);
    EXPECT_EQ(mSounds.size(), 1u);
    EXPECT_EQ(FakePopups::made().size(), 1u);
}

TEST_F(SetUpTest, ALevelWithoutMovesRunsNoTurnAndFailsOncePlayStarts) {
    testsupport::LogCapture log;
    Load(Level({{4, 0, 0, 0}}, 0));
    EXPECT_EQ(log.LinesWith("moveCount 0 allows no shot").size(), 1u);
    FramesUntil([&] { return !mEvents.empty(); });
    EXPECT_EQ(mPuzzle->mCurrentPump->State(), PUMP_STATE::IDLE);
    mPuzzle->GameStart();
    Frames(3);
    EXPECT_EQ(mPuzzle->mCurrentPump->State(), PUMP_STATE::FAIL);
    // With no move left the fail is final: the game is over and the fail event raised once.
    EXPECT_EQ(mPuzzle->mIsGameState, BubblePuzzle::GAME_STATE::OVER);
    const std::vector<std::string> names = EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "ZANDOR_PUZZLE_FAIL"), 1);
}

TEST_F(SetUpTest, TheFrameDispatchFollowsTheShooterStateUntilNoMovesAreLeft) {
    Load(Level({{4, 0, 0, 0}}));
    FramesUntil([&] { return !mEvents.empty(); });
    mPuzzle->GameStart();
    Frames(1);
    ASSERT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
    // A release outside the aiming zone goes back to Stay with a shooter, to None without
    // one; the time scale returns to 1 there.
    mPuzzle->mShooterState = ShooterState::Move;
    Frames(1);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Stay);
    const BubblePuzzle::WidgetRef shooter = mPuzzle->mShooter;
    ASSERT_TRUE(shooter);
    mPuzzle->mShooter = {};
    mPuzzle->mShooterState = ShooterState::Move;
    Frames(1);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::None);
    engine::Time::SetTimeScale(2);
    Frames(1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    mPuzzle->mShooter = shooter;
    // With no moves left nothing is dispatched.
    mPuzzle->remainCount = 0;
    mPuzzle->mShooterState = ShooterState::Move;
    engine::Time::SetTimeScale(2);
    Frames(2);
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Move);
    EXPECT_EQ(engine::Time::timeScale(), 2);
}

TEST_F(SetUpTest, TheBoardSeesTheControllerWhileItLives) {
    Load(Level({{4, 0, 0, 0}}));
    IPuzzleContext* pc = CrossBoard::PC();
    ASSERT_EQ(pc, &mPuzzle->mContext);
    EXPECT_EQ(pc->grid(), mBoard);
    EXPECT_EQ(pc->kEffectBoard(), mRoot->Find("effects"));
    EXPECT_EQ(pc->GetItemAnchor(IPuzzleContext::ItemAnchor::BombItem), mRoot->Find("itemForm/bomb"));
    EXPECT_EQ(pc->mIsGameState(), IPuzzleContext::PENDING);
    // The board's clean-up of a dead creature reaches the controller's.
    pc->BossAIBubble_DeadGrid(nullptr);
    BubbleWidget* bubble = mBoard->Get(4, 0);
    ASSERT_NE(bubble, nullptr);
    pc->BossAIBubble_DeadGrid(bubble);
    EXPECT_EQ(mBoard->Get(4, 0), nullptr);
    EXPECT_EQ(BubblePuzzle::main, mPuzzle);
    engine::Object::DestroyImmediate(mHolder);
    mHolder = nullptr;
    EXPECT_EQ(BubblePuzzle::main, nullptr);
    EXPECT_EQ(CrossBoard::PC(), nullptr);
}

}  // namespace
}  // namespace puzzle_test
