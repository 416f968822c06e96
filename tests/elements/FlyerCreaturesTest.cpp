// The sparrow and the firefly: the turn without a jump counter, the swap, and the firefly's
// ties to its Copy neighbours, on the board fixture with a running puzzle.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CreatureFixture.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "elements/FireflyAIHandler.h"
#include "elements/SparrowAIHandler.h"
#include "puzzle/PuzzleHelpers.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace creature_test {
namespace {

// Drives the sparrow and firefly handlers on the fixture board and checks which cells the bubbles
// end on, which sounds and effects were recorded and which neighbours the firefly holds. A test
// puts bubbles down, attaches a handler to one and calls it directly: SpellCast goes through the
// turn counter, while Cast starts the swap itself. Seconds then advances the clock so that sound,
// swap and landing can follow. A firefly tie is recorded twice, in the handler's mGlowList and in
// the neighbour's mBossAIObj, and the two must agree. mSounds keeps growing until it is cleared,
// so a test clears it before counting a later step.
class FlyerCreaturesTest : public CreatureFixture {
protected:
    FireflyAIHandler* Firefly(std::int32_t x, std::int32_t row) {
        mFireflyBubble = Put(x, row, 0, BubbleType::Glowworm);
        return Attach<FireflyAIHandler>(mFireflyBubble, FireflyAIHandler::kBodyName, {"eye", "Glow"});
    }
    // False for an empty cell too, so a negative answer does not prove that a bubble is there. The
    // tests therefore check the cell's type beside it.
    bool TiedTo(std::int32_t x, std::int32_t y, const EntityAIHandler* creature) const {
        const BubbleWidget* b = mBoard->Get(x, y);
        return b && b->mBossAIObj.Get() == creature;
    }

    BubbleWidget* mFireflyBubble = nullptr;
};

// Both creatures must follow the same table over nine turns. With the default of 3 the casts fall
// on turns 3, 6 and 9. A hit at turn 3 turns that turn into a jump, the next cast comes two turns
// later at 5, and the normal spacing of three then gives 8.
TEST_F(FlyerCreaturesTest, TheTurnCastsEveryCastRoundAndAHitSendsTheCreatureAwayAndRestartsTheCount) {
    struct Case {
        const char* name;
        std::int32_t castRound;  // 0: no monster row (the default 3)
        int hitTurn;             // 0: none
        std::vector<int> casts, jumps;
    };
    const Case cases[] = {
        {"no hits", 0, 0, {3, 6, 9}, {}},
        // Hit at turn 3 with the counter at 1: it restarts from 0, so the cast of turn 4
        // moves to turn 5.
        {"a hit jumps at once and the next cast needs CastRound - 1 turns", 0, 3, {5, 8}, {3}},
        {"CastRound 1 casts every turn", 1, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {}},
    };
    for (const bool firefly : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(firefly ? "firefly: " : "sparrow: ") + c.name;
            if (c.castRound) Rows({{2003, 100, c.castRound, 0, 0}, {2006, 100, c.castRound, 0, 0}});
            mBoard->Init();
            BubbleWidget* bubble = Put(4, 0, 0, firefly ? BubbleType::Glowworm : BubbleType::Sparrow);
            // The two branches yield unrelated pointer types, so one is cast to the common base to
            // give the conditional expression a type.
            EntityAIHandler* creature =
                firefly ? static_cast<EntityAIHandler*>(
                              Attach<FireflyAIHandler>(bubble, FireflyAIHandler::kBodyName, {"eye", "Glow"}))
                        : Attach<SparrowAIHandler>(bubble, SparrowAIHandler::kBodyName);
            const std::int32_t castSound = firefly ? FireflyAIHandler::kSwapSound : SparrowAIHandler::kSwapSound;
            std::vector<int> casts, jumps;
            for (int turn = 1; turn <= 9; ++turn) {
                // The hit comes before the turn, and the position is read after it. A jump
                // therefore counts for this turn only if the bubble moves after Hitted has
                // returned.
                if (turn == c.hitTurn) creature->Hitted(1);
                mSounds.clear();
                const BlockPoint before = bubble->GetIsPoint();
                creature->SpellCast();
                Seconds(1.5f);
                // A cast is recognised by its swap sound and not by movement: the creature is the
                // one bubble put on this board, so it has no partner and keeps its cell.
                if (Count(castSound) > 0) casts.push_back(turn);
                if (bubble->GetIsPoint() != before) jumps.push_back(turn);
                EXPECT_EQ(Count(SparrowAIHandler::kJumpSound), !firefly && bubble->GetIsPoint() != before ? 1 : 0)
                    << name << " turn " << turn;
            }
            EXPECT_EQ(casts, c.casts) << name;
            EXPECT_EQ(jumps, c.jumps) << name;
            // Without this the CastRound of 1 from the sparrow's last case would still apply to
            // the firefly's first case, which expects the default of 3.
            Plumo::mb_data_monster_list::GetView().Reset(0);
        }
    }
}

// A Lightning neighbour does not qualify for a swap. The cast must still clear mIsSpellCast by
// itself, since no landing follows that could do it.
TEST_F(FlyerCreaturesTest, ASparrowWithoutACandidateEndsAfterItsSound) {
    BubbleWidget* bubble = Put(4, 0, 0, BubbleType::Sparrow);
    Put(5, 0, 0, BubbleType::Lightning);
    auto* sparrow = Attach<SparrowAIHandler>(bubble, SparrowAIHandler::kBodyName);
    sparrow->Cast();
    EXPECT_TRUE(sparrow->mIsSpellCast);
    Seconds(0.25f);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{SparrowAIHandler::kSwapSound}));
    EXPECT_FALSE(sparrow->mIsSpellCast);
    EXPECT_EQ(mBoard->Get(4, 0), bubble);
    EXPECT_EQ(Type(5, 0), BubbleType::Lightning);
}

// The swap has two stages. By 0.25 s the board already lists both bubbles on their new cells while
// the target is still travelling with a depth offset of 10. By 0.87 s both rest and the offset is
// 0 again. Code that reads the board in between sees the destination, not the place on screen.
TEST_F(FlyerCreaturesTest, ASparrowTradesCellsWithItsTargetAndBothRestOnTheirNewCells) {
    BubbleWidget* bubble = Put(4, 0, 0, BubbleType::Sparrow);
    BubbleWidget* target = Put(7, 3, 1, BubbleType::Normal);
    auto* sparrow = Attach<SparrowAIHandler>(bubble, SparrowAIHandler::kBodyName);
    sparrow->Cast();
    Seconds(0.25f);
    EXPECT_EQ(Count(SparrowAIHandler::kSwapSound), 1);
    EXPECT_EQ(target->mDepthOffset, 10);
    EXPECT_EQ(mBoard->Get(7, 3), bubble) << "filed on the new cells at once";
    EXPECT_NE(target->transform().localPosition(), Home({4, 0})) << "still on its way";
    Seconds(0.62f);
    EXPECT_EQ(mBoard->Get(7, 3), bubble);
    EXPECT_EQ(mBoard->Get(4, 0), target);
    EXPECT_TRUE(bubble->GetIsStay());
    EXPECT_TRUE(target->GetIsStay());
    EXPECT_EQ(target->mDepthOffset, 0);
    EXPECT_EQ(target->transform().localPosition(), Home({4, 0}));
    EXPECT_FALSE(sparrow->mIsSpellCast);
}

// The firefly at (2,4) has tied its Normal neighbour (1,4); the Lightning at (3,4) stays.
// The only free candidate is (7,4): its neighbour (8,4) is a covered Normal bubble, (6,4) a
// covered Copy bubble.
TEST_F(FlyerCreaturesTest, AFireflySwapUntiesWithBurningThenTiesTheNormalNeighboursOnly) {
    FireflyAIHandler* firefly = Firefly(2, 4);
    Put(1, 4, 1, BubbleType::Normal);
    Put(3, 4, 0, BubbleType::Lightning);
    BubbleWidget* target = Put(7, 4, 3, BubbleType::Normal);
    // The cover is put on the same cell after the bubble. It keeps the bubble from being a swap
    // candidate but does not keep the firefly from tying it later.
    Put(8, 4, 4, BubbleType::Normal);
    Put(8, 4, 0, BubbleType::Leaves);
    Put(6, 4, 0, BubbleType::Copy);
    Put(6, 4, 0, BubbleType::Leaves);
    firefly->FireflyAIGlowLink();
    EXPECT_EQ(Type(1, 4), BubbleType::Copy);
    EXPECT_TRUE(TiedTo(1, 4, firefly));
    EXPECT_EQ(Type(3, 4), BubbleType::Lightning);
    EXPECT_EQ(Count(BubbleSound::COPY), 1);
    ASSERT_EQ(firefly->mGlowList->Count(), 1);

    // Linking has already recorded one COPY sound. Clearing it lets the next check compare the
    // whole list and the last one count just the new tie.
    mSounds.clear();
    firefly->Cast();
    Seconds(0.05f);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{FireflyAIHandler::kSwapSound}));
    // The old tie is undone before the swap lands: the neighbour gets back type Normal and colour
    // 1, which it had before it became Copy.
    EXPECT_EQ(Type(1, 4), BubbleType::Normal);
    EXPECT_EQ(Color(1, 4), 1);
    EXPECT_FALSE(TiedTo(1, 4, firefly));
    EXPECT_EQ(mEffects.Of("BurningSmall").size(), 1u);
    EXPECT_EQ(target->mDepthOffset, 10);

    Seconds(0.7f);
    EXPECT_EQ(mBoard->Get(7, 4), mFireflyBubble);
    EXPECT_EQ(mBoard->Get(2, 4), target);
    EXPECT_EQ(Type(8, 4), BubbleType::Copy);
    EXPECT_TRUE(TiedTo(8, 4, firefly));
    // This bubble was Copy from the start, so it gets no tie. If it were listed, the next unlink
    // would turn it into a Normal bubble.
    EXPECT_EQ(Type(6, 4), BubbleType::Copy);
    EXPECT_FALSE(TiedTo(6, 4, firefly));
    ASSERT_EQ(firefly->mGlowList->Count(), 1);
    EXPECT_EQ(firefly->mGlowList->Item(0).mBubble.Get(), mBoard->Get(8, 4));
    // The entry keeps the colour from before the change, here 4, because unlinking needs it to
    // restore the bubble.
    EXPECT_EQ(firefly->mGlowList->Item(0).color, 4);
    EXPECT_EQ(Count(BubbleSound::COPY), 1);
    EXPECT_FALSE(firefly->mIsSpellCast);
}

// Unlinking works from mGlowList. OnMatchHitted takes the matched bubble out, two entries becoming
// one, so the later unlink restores (3,4) to colour 2 and leaves (1,4) as Copy.
TEST_F(FlyerCreaturesTest, AMatchedTieLeavesTheListAndIsLeftAloneAtTheNextUnlink) {
    FireflyAIHandler* firefly = Firefly(2, 4);
    BubbleWidget* matched = Put(1, 4, 1, BubbleType::Normal);
    Put(3, 4, 2, BubbleType::Normal);
    firefly->FireflyAIGlowLink();
    ASSERT_EQ(firefly->mGlowList->Count(), 2);
    // The board reports the match and clears the tie.
    firefly->OnMatchHitted(matched);
    matched->mBossAIObj = nullptr;
    EXPECT_EQ(firefly->mGlowList->Count(), 1);
    firefly->FireflyAIUnlink();
    EXPECT_EQ(Type(1, 4), BubbleType::Copy);
    EXPECT_EQ(Type(3, 4), BubbleType::Normal);
    EXPECT_EQ(Color(3, 4), 2);
    EXPECT_EQ(firefly->mGlowList->Count(), 0);
}

// Death empties the list and clears the ties but, unlike FireflyAIUnlink, does not give the
// neighbours their old type back.
TEST_F(FlyerCreaturesTest, AKilledFireflyLetsItsTiesGoAndTheyStayCopy) {
    FireflyAIHandler* firefly = Firefly(2, 4);
    Put(1, 4, 1, BubbleType::Normal);
    Put(3, 4, 2, BubbleType::Normal);
    firefly->FireflyAIGlowLink();
    mSounds.clear();
    firefly->Hitted(100);
    EXPECT_TRUE(firefly->IsDead());
    EXPECT_EQ(Count(FireflyAIHandler::kHitSound), 1);
    EXPECT_EQ(firefly->mCastRoundCount, 0);
    EXPECT_EQ(firefly->mGlowList->Count(), 0);
    for (const std::int32_t x : {1, 3}) {
        EXPECT_EQ(Type(x, 4), BubbleType::Copy) << x;
        EXPECT_FALSE(TiedTo(x, 4, firefly)) << x;
    }
}

TEST_F(FlyerCreaturesTest, ATieRecycledElsewhereIsSkippedAtUnlinkEvenWhenItsObjectIsInUseAgain) {
    FireflyAIHandler* firefly = Firefly(2, 4);
    BubbleWidget* gone = Put(1, 4, 1, BubbleType::Normal);
    Put(3, 4, 2, BubbleType::Normal);
    firefly->FireflyAIGlowLink();
    mBoard->Destroy(1, 4, false);
    puzzle::Recycle(gone);
    // The new bubble is Copy on purpose: an unlink that trusted the stored pointer alone would
    // turn it Normal and play a second burning effect, and both would show below.
    BubbleWidget* again = Put(6, 8, 0, BubbleType::Copy);
    EXPECT_EQ(again, gone) << "the pool hands the same object out again";
    firefly->FireflyAIUnlink();
    EXPECT_EQ(Type(6, 8), BubbleType::Copy);
    EXPECT_EQ(Type(3, 4), BubbleType::Normal);
    EXPECT_EQ(mEffects.Of("BurningSmall").size(), 1u);
}

TEST_F(FlyerCreaturesTest, TheEyeAndTheGlowLieOverTheBodyAndTheEyeBlinksAfterAPauseFromTheSpikeTable) {
    mFireflyBubble = Put(2, 4, 0, BubbleType::Glowworm);
    engine::SceneObject* root = engine::SceneObject::Create("creature", &mFireflyBubble->sceneObject());
    engine::SceneObject* body = engine::SceneObject::Create(FireflyAIHandler::kBodyName, root);
    body->AddComponent<engine::UiSprite>();
    body->AddComponent<engine::UiSpriteAnimation>();
    engine::SceneObject* eye = engine::SceneObject::Create("eye", body);
    eye->AddComponent<engine::UiSprite>();
    auto* blink = eye->AddComponent<engine::UiSpriteAnimation>();
    auto* glow = engine::SceneObject::Create("Glow", body)->AddComponent<WimbLazyTexture>();
    // The handler goes on last, when body, eye and Glow exist, because its references are checked
    // straight afterwards with no frame run in between.
    auto* firefly = root->AddComponent<FireflyAIHandler>();
    ASSERT_EQ(firefly->mEyeCtrl.Get(), blink);
    ASSERT_EQ(firefly->mGlowSpr.Get(), glow);
    // The parts are stacked upwards from the given depth: 20 puts the eye at 21 and the glow at
    // 22.
    firefly->SetSpriteDepth(20);
    EXPECT_EQ(firefly->mEyeSprite.Get()->depth(), 21);
    EXPECT_EQ(glow->depth(), 22);

    firefly->Reset();
    EXPECT_TRUE(blink->namePrefix.empty());
    Seconds(3.05f);  // the longest pause of the table
    EXPECT_EQ(blink->namePrefix, FireflyAIHandler::kEyePrefix);
    EXPECT_EQ(blink->framesPerSecond, FireflyAIHandler::kEyeFps);
    EXPECT_FALSE(blink->loop);
}

}  // namespace
}  // namespace creature_test
