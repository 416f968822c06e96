// The worm: its turn, its spit of new bubbles into the row two below, its sideways move and
// the match step's wait at its death, on the board fixture with a running puzzle.
#include <gtest/gtest.h>

#include <vector>

#include "CreatureFixture.h"
#include "board/BubbleType.h"
#include "elements/WormAIHandler.h"
#include "engine/UiSprite.h"
#include "puzzle/PuzzleHelpers.h"

namespace creature_test {
namespace {

class WormCreatureTest : public CreatureFixture {
protected:
    // The worm on (x, row) with placeholders on the other cells 0 to 8 of its row.
    WormAIHandler* Worm(std::int32_t x, std::int32_t row) {
        for (std::int32_t i = 0; i < 9; ++i)
            if (i != x) Put(i, row, 0, BubbleType::BoxingAI);
        mWorm = Put(x, row, 0, BubbleType::Worm);
        return Attach<WormAIHandler>(mWorm, WormAIHandler::kBodyName);
    }
    // Counts columns 0 to 9, so 10 means the row is full; the tests read growth in this number as
    // bubbles spat by the worm.
    std::int32_t Filled(std::int32_t row) const {
        std::int32_t n = 0;
        for (std::int32_t i = 0; i < 10; ++i) n += mBoard->Get(i, row) ? 1 : 0;
        return n;
    }

    // Set by Worm(), so it is null before the first call. A test that calls mBoard->Init() again
    // must call Worm() again before using it.
    BubbleWidget* mWorm = nullptr;
};

// Each cast fills up to 4 of the ten cells in row 4, two below the worm: turns 3 and 6 fill 8 and
// turn 9 takes the last 2. A hit on turn 2 pushes the casts from turns 3 and 6 to 4 and 7, while
// the moves stay on 2, 5 and 8.
TEST_F(WormCreatureTest, TheWormCastsEveryCastRoundAndMovesOnItsJumpRound) {
    struct Case {
        const char* name;
        int hitTurn;  // 0: none
        std::vector<int> casts, moves;
    };
    // No row: CastRound 3, JumpRound 2, CoverCount 4.
    const Case cases[] = {
        // The third cast finds the 2 cells the first two left.
        {"no hits", 0, {3, 6, 9}, {2, 5, 8}},
        // Hit at turn 2 with the jump counter at 0: it becomes 1, so the move after it waits
        // for two counted non-cast turns.
        {"a hit moves at once and the next move needs JumpRound counted non-cast turns", 2, {4, 7}, {2, 5, 8}},
    };
    for (const Case& c : cases) {
        mBoard->Init();
        WormAIHandler* worm = Worm(4, 2);
        EXPECT_EQ(worm->HitRound(), 2);
        std::vector<int> casts, moves;
        for (int turn = 1; turn <= 9; ++turn) {
            // The hit lands before the position is read, so the move recorded for turn 2 happens
            // inside SpellCast, not in Hitted.
            if (turn == c.hitTurn) worm->Hitted(1);
            const std::int32_t before = Filled(4);
            const BlockPoint at = mWorm->GetIsPoint();
            worm->SpellCast();
            // Long enough for a whole turn to play out: bubbles land about a quarter second apart,
            // so a cast of four takes about one second.
            Seconds(1.5f);
            if (Filled(4) > before) casts.push_back(turn);
            if (mWorm->GetIsPoint() != at) moves.push_back(turn);
        }
        EXPECT_EQ(casts, c.casts) << c.name;
        EXPECT_EQ(moves, c.moves) << c.name;
    }
}

TEST_F(WormCreatureTest, TwoFreeCellsGetTwoBubblesOneAfterTheOtherFlyingOutOfTheWorm) {
    WormAIHandler* worm = Worm(4, 2);
    // Leaves only columns 3 and 6 open, fewer than the default CoverCount of 4, so the free cells
    // limit the cast.
    for (std::int32_t i = 0; i < 10; ++i)
        if (i != 3 && i != 6) Put(i, 4, 0, BubbleType::Lightning);
    worm->Cast();
    // After one frame both bubbles already hold their cells in the grid, though only one of them
    // has started to fly.
    Frames(1);
    BubbleWidget* a = mBoard->Get(3, 4);
    BubbleWidget* b = mBoard->Get(6, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // No colour is left on the board or in the level: colour 0.
    EXPECT_EQ(a->mBubbleInfo->c, 0);
    EXPECT_EQ(b->mBubbleInfo->c, 0);
    // Either cell may be served first, so the flying bubble is taken as the first and the other as
    // the one still waiting.
    BubbleWidget* first = a->GetIsFly() ? a : b;
    BubbleWidget* second = first == a ? b : a;
    EXPECT_TRUE(first->GetIsFly());
    EXPECT_EQ(first->mDepthOffset, 10);
    EXPECT_FLOAT_EQ(second->transform().localScale().x, WormAIHandler::kNewScale);
    EXPECT_TRUE(worm->mIsSpellCast);
    // The first has landed, with depth offset and scale back to normal, and the second has only
    // just left, so its scale is still close to kSpitScale.
    Seconds(0.25f);
    EXPECT_TRUE(first->GetIsStay());
    EXPECT_EQ(first->mDepthOffset, 0);
    EXPECT_FLOAT_EQ(first->transform().localScale().x, 1);
    EXPECT_TRUE(second->GetIsFly());
    EXPECT_NEAR(second->transform().localScale().x, WormAIHandler::kSpitScale, 0.05f);
    Seconds(0.26f);
    EXPECT_TRUE(second->GetIsStay());
    EXPECT_EQ(second->transform().localPosition(), Home(second->GetIsPoint()));
    // The flag stays set through both flights and drops only once the last bubble has landed.
    EXPECT_FALSE(worm->mIsSpellCast);
    EXPECT_EQ(Filled(4), 10);
}

TEST_F(WormCreatureTest, ARowBeyondTheBoardOrANegativeCoverCountCreatesNothing) {
    struct Case {
        const char* name;
        std::int32_t row;
        std::int32_t cover;
    };
    // Row 98 aims at row 98 + 2 = 100.
    const Case cases[] = {{"the target row lies past the board", 98, 4}, {"CoverCount below 0", 2, -1}};
    for (const Case& c : cases) {
        Rows({{2002, 100, 3, 2, c.cover}});
        mBoard->Init();
        WormAIHandler* worm = Worm(4, c.row);
        // Taken after the worm and its placeholders are placed, so only what Cast itself creates
        // could change the count.
        const std::size_t handed = HandedOut();
        worm->Cast();
        Frames(2);
        EXPECT_EQ(HandedOut(), handed) << c.name;
        EXPECT_FALSE(worm->mIsSpellCast) << c.name;
    }
}

TEST_F(WormCreatureTest, AWormCutOffMidSpellCastsAgainAfterItsReset) {
    WormAIHandler* worm = Worm(4, 2);
    worm->Cast();
    Frames(1);
    EXPECT_TRUE(worm->mIsSpellCast);
    // Switching the object off and on cuts the spell short while its flag is still set; Reset
    // clears the flag so that the next Cast can run.
    worm->sceneObject().SetActive(false);
    worm->sceneObject().SetActive(true);
    worm->Reset();
    EXPECT_FALSE(worm->mIsSpellCast);
    worm->Cast();
    Seconds(1.2f);
    // The first spell's 4 bubbles keep their cells, so the second takes 4 others: 4 + 4 = 8.
    EXPECT_EQ(Filled(4), 8) << "the cut-off spell's bubbles and the new spell's";
}

TEST_F(WormCreatureTest, AWormAtColumnTwoOrLessMovesRightOnly) {
    struct Case {
        std::int32_t x, offset, to;
    };
    // A refused jump returns the worm's own cell. From column 4, -3 reaches 1 but -4 would reach 0
    // and is refused; from 6, +2 reaches 8, but from 7 it would reach 9 and is refused.
    const Case cases[] = {
        {2, -2, 2}, {2, -3, 2}, {2, -4, 2}, {2, 2, 4}, {2, 4, 6}, {1, -2, 1}, {1, 3, 4},
        {4, -2, 2}, {4, -3, 1}, {4, -4, 4}, {7, 2, 7}, {6, 2, 8}, {4, 0, 4},
    };
    for (const Case& c : cases) {
        mBoard->Init();
        WormAIHandler* worm = Worm(c.x, 2);
        EXPECT_EQ(worm->CheckJumpPoint(c.offset), (BlockPoint{c.to, 2})) << c.x << " by " << c.offset;
    }
    // The landing column is not fixed, so the jump is repeated and only its direction is checked.
    for (int run = 0; run < 5; ++run) {
        mBoard->Init();
        WormAIHandler* worm = Worm(2, 2);
        BubbleWidget* placeholder = nullptr;
        worm->Jump();
        // The grid changes at once: the worm already owns its new cell and the one it left is
        // filled again, with that widget at its home, while the worm itself is still flying there.
        const BlockPoint to = mWorm->GetIsPoint();
        EXPECT_GT(to.x, 2) << run;
        placeholder = mBoard->Get(2, 2);
        ASSERT_NE(placeholder, nullptr);
        EXPECT_EQ(placeholder->transform().localPosition(), Home({2, 2}));
        EXPECT_TRUE(mWorm->GetIsFly());
        Seconds(0.31f);
        EXPECT_TRUE(mWorm->GetIsStay());
        EXPECT_EQ(mWorm->transform().localPosition(), Home(to));
        EXPECT_EQ(worm->mSprite.Get()->flip(), engine::UiFlip::Horizontally);
    }
}

TEST_F(WormCreatureTest, AHitPlaysItsSoundAndItsDeathHoldsTheMatchStep) {
    WormAIHandler* worm = Worm(4, 2);
    worm->Hitted(1);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{WormAIHandler::kHitSound}));
    // With the idle step current, the death effect must leave the match step's wait at 0.
    mPuzzle->mCurrentPump = mPuzzle->mIdlePump.get();
    worm->OnDeadEffect();
    EXPECT_FLOAT_EQ(mPuzzle->mMatchPump->mBossDeadTime, 0);
    mPuzzle->mCurrentPump = mPuzzle->mMatchPump.get();
    // Set to true beforehand, so that the false at the end proves the death cleared it and the
    // match step has to wait again.
    mPuzzle->mMatchPump->mIsBossDeadOver = true;
    // This hit kills the worm, which reaches the death effect by the normal path and leaves both
    // round counters at 0.
    worm->Hitted(100);
    EXPECT_EQ(worm->mCastRoundCount, 0);
    EXPECT_EQ(worm->mJumpRoundCount, 0);
    EXPECT_FLOAT_EQ(mPuzzle->mMatchPump->mBossDeadTime, 0.6f);
    EXPECT_FALSE(mPuzzle->mMatchPump->mIsBossDeadOver);
}

}  // namespace
}  // namespace creature_test
