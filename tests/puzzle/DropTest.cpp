// Unconnected bubbles and the drop: the sorting into falls, wing flights and collections,
// the fall's report time, score and count sound, and the completion's PENDING rule.
#include <gtest/gtest.h>

#include "board/BubbleState.h"
#include "puzzle/DropFixture.h"

namespace puzzle_test {
namespace {

// Each test puts bubbles straight into the grid, cuts or omits their support, and lets
// SetUnlinkBubbles move what hangs free into the match step's lists. Drop then consumes those
// lists, so the sorting must run before it; SortAndDrop does both. Frames are run afterwards
// because scores, sounds and recycling come with the completion of a fall, not with the call. The
// results are read from mComboScore, mSounds, mReported and the HandedOut count of bubbles in use.
class DropTest : public DropFixture {
protected:
    // A column of `count` bubbles of `type` from row 1 down, under an anchor at row 0 that
    // the caller cuts away.
    void Column(std::int32_t count, std::int32_t type, std::int32_t c = 0) {
        // Row 0 holds the column: until this bubble is destroyed, sorting the board makes nothing
        // fall.
        Put(0, 0, 0, BubbleType::Normal);
        for (std::int32_t row = 1; row <= count; ++row) Put(0, row, c, type);
    }
    void CutAnchor() { mBoard->Destroy(0, 0, false); }
};

// Follows one fall through its stages: the sorting empties the cells and sets the count, the first
// frame brings the report and the drop score, and the completions bring the score, the sound and
// the recycling.
TEST_F(DropTest, AFiveChainFallsAndReportsAtTheEndOfItsFirstFrame) {
    Column(5, BubbleType::Normal);
    CutAnchor();
    mPuzzle->mShooterState = ShooterState::Move;
    mPuzzle->SetUnlinkBubbles();
    MatchPump& pump = *mPuzzle->mMatchPump;
    ASSERT_EQ(pump.mDropBubbles.size(), 5u);
    EXPECT_EQ(mPuzzle->mComboScore.dropCount, 5);
    // A shooter in Move is reset to None by the sorting even though five bubbles fell; Wait is the
    // state that a fall preserves.
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::None);
    for (std::int32_t row = 1; row <= 5; ++row) EXPECT_EQ(mBoard->Get(0, row), nullptr) << row;
    // An entry pairs a falling bubble with the covers that ride on it; these bubbles have no
    // cover, so the second part is empty.
    for (const auto& entry : pump.mDropBubbles) {
        EXPECT_EQ(entry.first->mBubbleState, BubbleState::Drop);
        EXPECT_TRUE(entry.second.empty());
    }

    // Taken after the sorting, so the later difference of 5 shows that bubbles are returned by the
    // fall and not by SetUnlinkBubbles.
    const std::size_t before = HandedOut();
    mPuzzle->Drop(pump.mDropBubbles, pump.mWingBubbles, pump.mItemPlusBubbles, [this](float t) { mReported = t; });
    EXPECT_TRUE(pump.mDropBubbles.empty());
    EXPECT_EQ(mReported, -1) << "the report waits for the end of the frame";
    Frames(1);
    EXPECT_NEAR(mReported, 0.15f, 1e-5f);
    // The drop score is complete after one frame, 5 bubbles at 20 points, while the score itself
    // grows only as the falls complete.
    EXPECT_EQ(mPuzzle->mComboScore.dropScore, 100);
    EXPECT_EQ(mPuzzle->mComboScore.dropComboPositions.size(), 5u);
    Seconds(3);
    EXPECT_EQ(mPuzzle->mComboScore.score, 100);
    EXPECT_EQ(Count(601), 1);
    EXPECT_EQ(HandedOut(), before - 5);
    EXPECT_TRUE(mPuzzle->mDropRoutines.empty());
}

// The same column is sorted twice, first held by its anchor and then cut loose, so the fall is the
// only thing that differs between None and Wait.
TEST_F(DropTest, AWaitingShooterStaysWaitingOnlyWhenSomethingFalls) {
    Column(1, BubbleType::Normal);
    mPuzzle->mShooterState = ShooterState::Wait;
    mPuzzle->SetUnlinkBubbles();
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::None) << "nothing fell";
    CutAnchor();
    mPuzzle->mShooterState = ShooterState::Wait;
    mPuzzle->SetUnlinkBubbles();
    EXPECT_EQ(mPuzzle->mShooterState, ShooterState::Wait);
}

TEST_F(DropTest, ARopeAnchorsItsBubbleAndLeavesRideWithTheirs) {
    // (3, 4) under a rope holds its neighbour (3, 5); (7, 4) under leaves falls with them.
    Put(3, 4, 0, BubbleType::Normal);
    // A second Put into an occupied cell adds a layer over the bubble there; it does not replace
    // it. That is how the rope, and the leaves below, come to cover a Normal.
    Put(3, 4, 0, BubbleType::Rope);
    Put(3, 5, 0, BubbleType::Normal);
    BubbleWidget* leafy = Put(7, 4, 0, BubbleType::Normal);
    BubbleWidget* leaves = Put(7, 4, 0, BubbleType::Leaves);
    mPuzzle->SetUnlinkBubbles();
    MatchPump& pump = *mPuzzle->mMatchPump;
    ASSERT_EQ(pump.mDropBubbles.size(), 1u);
    EXPECT_EQ(pump.mDropBubbles[0].first.Get(), leafy);
    ASSERT_EQ(pump.mDropBubbles[0].second.size(), 1u);
    EXPECT_EQ(pump.mDropBubbles[0].second[0].Get(), leaves);
    // The sorting takes the cover out of the grid together with its bubble, so no leaves stay
    // behind over an empty cell.
    EXPECT_EQ(mBoard->GetCover(7, 4), nullptr);
    EXPECT_NE(mBoard->Get(3, 5), nullptr);

    const std::size_t before = HandedOut();
    // An empty report callback is accepted; the fall still runs to its end and recycles.
    mPuzzle->Drop(pump.mDropBubbles, pump.mWingBubbles, pump.mItemPlusBubbles, {});
    Seconds(3);
    EXPECT_EQ(HandedOut(), before - 2) << "the leaves went back with their bubble";
}

// Covers both outcomes of a wing: the bubble at (4, 0) gives the first one an edge to settle on,
// and the second finds an empty board.
TEST_F(DropTest, AWingFliesToAFreeEdgeCellAndAWingWithNoneGoesBack) {
    Put(4, 0, 0, BubbleType::Normal);
    BubbleWidget* wing = Put(0, 3, 2, BubbleType::Wing);
    SortAndDrop();
    EXPECT_EQ(Count(BubbleSound::WING), 1);
    const BlockPoint cell = wing->GetIsPoint();
    // The target cell holds the wing as soon as Drop returns, while it is still in Fly, so the
    // place is taken before the landing.
    EXPECT_EQ(mBoard->Get(cell), wing);
    EXPECT_EQ(wing->mBubbleState, BubbleState::Fly);
    // No frame has run yet: with no fall to wait for, Drop reports 0 at once instead of at the end
    // of the frame.
    EXPECT_EQ(mReported, 0) << "nothing fell";
    Seconds(1);
    EXPECT_EQ(wing->mBubbleState, BubbleState::Stay) << "landed";

    // A board with nothing left to hang from offers no cell.
    mBoard->Init();
    mSounds.clear();
    Put(0, 3, 2, BubbleType::Wing);
    const std::size_t before = HandedOut();
    SortAndDrop();
    // The wing without a cell is returned inside Drop, before any frame runs.
    EXPECT_EQ(HandedOut(), before - 1);
    EXPECT_EQ(Count(BubbleSound::WING), 1) << "the flight's sound ends every wing step";
}

TEST_F(DropTest, ADeadBossLeavesTheGridAndFliesNowhere) {
    BubbleWidget* boss = Put(0, 3, 0, BubbleType::BlackCat);
    engine::SceneObject* etc = engine::SceneObject::Create("etc", &boss->sceneObject());
    boss->mBubbleEtc = etc;
    auto* handler = etc->AddComponent<EntityAIHandler>();
    // A life of 0 makes the boss count as dead. The assertion below confirms this first, since the
    // rest of the test is about a dead boss only.
    handler->mLifeValue = 0;
    ASSERT_TRUE(CrossBoard::BossAIBubble_IsDead(boss));
    mPuzzle->SetUnlinkBubbles();
    const MatchPump& pump = *mPuzzle->mMatchPump;
    EXPECT_TRUE(pump.mDropBubbles.empty());
    EXPECT_TRUE(pump.mWingBubbles.empty());
    EXPECT_EQ(mBoard->Get(0, 3), nullptr);
}

// The wing goes to the flights and not to the falls, so the bee in its creator layer has no
// falling bubble to ride on and gets an entry of its own.
TEST_F(DropTest, ACreatorInTheCellOfABubbleThatDoesNotFallFallsOnItsOwn) {
    Put(0, 3, 2, BubbleType::Wing);
    BubbleWidget* bee = Put(0, 3, 0, BubbleType::Bee);
    mPuzzle->SetUnlinkBubbles();
    const MatchPump& pump = *mPuzzle->mMatchPump;
    ASSERT_EQ(pump.mDropBubbles.size(), 1u);
    EXPECT_EQ(pump.mDropBubbles[0].first.Get(), bee);
    EXPECT_EQ(mBoard->GetCreator(0, 3), nullptr);
}

TEST_F(DropTest, AGoldCoinIsCollectedWithoutScoreOrCount) {
    // Without this predicate a coin would not be sorted as a collection, so the test is skipped
    // instead of failing.
    if (!BubblePuzzle::IsItemPlusBubble(BubbleType::GoldCoin)) GTEST_SKIP() << "the kind predicates come with the match";
    Column(1, BubbleType::GoldCoin);
    CutAnchor();
    SortAndDrop();
    // A collection is not a fall, so the report is 0 and comes without waiting for a frame.
    EXPECT_EQ(mReported, 0);
    Seconds(2);
    EXPECT_EQ(mPuzzle->mComboScore.score, 0);
    EXPECT_EQ(mPuzzle->mComboScore.dropScore, 0);
    // Only the coin's collection sound: a coin gives no fall sound.
    EXPECT_EQ(mSounds, std::vector<std::int32_t>{628});
}

TEST_F(DropTest, OnlyNormalAndLargeBalloonBubblesCountForTheSound) {
    struct Case {
        std::int32_t type;
        std::int32_t count;
        std::int32_t sound;  // 0: none
    };
    // The cases sit around the steps of the sound: 6 bubbles still give 601, 7 give 603 and 12
    // give 604. Twelve ice cubes fall as well but count as none, so no sound is played.
    for (const Case& c : {Case{BubbleType::Normal, 12, 604}, Case{BubbleType::Normal, 7, 603},
                          Case{BubbleType::Normal, 6, 601}, Case{BubbleType::IceCube, 12, 0}}) {
        mBoard->Init();
        mSounds.clear();
        Column(c.count, c.type);
        CutAnchor();
        SortAndDrop();
        Seconds(3);
        // All three sounds are checked in each case, so a wrong or additional one fails too.
        for (std::int32_t id : {601, 603, 604})
            EXPECT_EQ(Count(id), id == c.sound ? 1 : 0) << c.type << " x" << c.count << " sound " << id;
    }
}

TEST_F(DropTest, FallScoresArrivingWhilePendingAreNotAdded) {
    Column(2, BubbleType::Normal);
    CutAnchor();
    SortAndDrop();
    // The falls were started in PLAY; the state changes before any of them completes, and it is
    // the state at completion that decides about the score.
    mPuzzle->mIsGameState = BubblePuzzle::GAME_STATE::PENDING;
    const std::size_t before = HandedOut();
    Seconds(3);
    EXPECT_EQ(mPuzzle->mComboScore.score, 0);
    EXPECT_EQ(HandedOut(), before - 2) << "recycled in every state";
}

TEST_F(DropTest, APlainListFallReportsItsLastEndLessATenthAndOnlyTheRidingCoverSounds) {
    BubbleWidget* a = Put(2, 2, 0, BubbleType::Normal);
    BubbleWidget* b = Put(3, 2, 0, BubbleType::Normal);
    BubbleWidget* leaves = Put(3, 2, 0, BubbleType::Leaves);
    (void)leaves;
    puzzle::WidgetList list{puzzle::WidgetRef(a), puzzle::WidgetRef(b)};
    // Runs the fall on a bare list, without Drop around it. The cover is gone before any frame
    // runs, but the cells of the bubbles are left to the caller. The report is the later start
    // plus its duration less the tenth: 0.11 + 0.7 - 0.1 = 0.71.
    mPuzzle->StartRoutine(mPuzzle->CoDropBubble(std::move(list), [this](float t) { mReported = t; }), "fall");
    EXPECT_EQ(mBoard->GetCover(3, 2), nullptr);
    EXPECT_EQ(mBoard->Get(2, 2), a) << "the caller clears the bubbles' own cells";
    Frames(1);
    // Both bubbles lie above the drop anchor's floor only in the board frame: under the
    // anchor the distance is not positive, so each fall takes 0.7 s +- 0.015 s; the later
    // one starts at 0.11 s.
    EXPECT_NEAR(mReported, 0.71f, 0.0151f);
    Seconds(3);
    // The Normals fall without a sound; the leaves riding on one play the fall sound.
    EXPECT_EQ(mSounds, std::vector<std::int32_t>{692});
    // Two bubbles at 20 points; the leaves add nothing.
    EXPECT_EQ(mPuzzle->mComboScore.score, 40);
}

}  // namespace
}  // namespace puzzle_test
