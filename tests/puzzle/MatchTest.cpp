// The resolution of a landed shot: what pops, stays, cracks or is dyed, the delays and
// scores of the bursts, the match sound, the award counter, and the turn's wait for the
// last burst; the worked landing of demo level 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "MatchFixture.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BrokenState.h"
#include "board/BubbleSprite.h"
#include "board/EffectsRecorder.h"
#include "board/BubbleState.h"
#include "engine/Time.h"

namespace puzzle_test {
namespace {

class MatchTest : public MatchFixture {};

// Demo level 1: reds at level row 0 on board row 0, the shot (red) placed at (4, 1).
TEST_F(MatchTest, WorkedLandingOfDemoLevelOne) {
    BubbleWidget* left = At(4, 0, 0);
    BubbleWidget* right = At(5, 0, 0);
    BubbleWidget* shot = Land(4, 1, 0);
    mPc->Match();

    // Pending in delay order: the shot, then the neighbours in board order.
    EXPECT_FLOAT_EQ(shot->effectTime, 0);
    EXPECT_FLOAT_EQ(left->effectTime, 0.1f);
    EXPECT_FLOAT_EQ(right->effectTime, 0.2f);
    ASSERT_EQ(mPc->mComboScore.matchBubbles.size(), 3u);
    EXPECT_EQ(mPc->mComboScore.matchBubbles[0].Get(), shot);
    EXPECT_EQ(mPc->mComboScore.matchBubbles[1].Get(), left);
    EXPECT_EQ(mPc->mComboScore.matchBubbles[2].Get(), right);
    EXPECT_EQ(mPc->mComboScore.popScore, 30);
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{601}));
    EXPECT_EQ(mBoard->Get(4, 0), nullptr);
    EXPECT_EQ(mBoard->Get(5, 0), nullptr);
    EXPECT_EQ(mBoard->Get(4, 1), nullptr);
    EXPECT_EQ(mBoard->GetRemainCount(), 0);
    EXPECT_EQ(mPc->mComboScore.score, 0);

    // Each burst reports once, in delay order, with 10 points; the turn stays unstable
    // until the third has reported.
    std::vector<float> reported;
    std::vector<std::int32_t> scores;
    const float start = engine::Time::time();
    std::size_t left_ = 3;
    for (int frame = 0; frame < 100 && !mPc->IsAllBubbleStable(); ++frame) {
        Frames(1);
        if (mPc->mComboScore.matchBubbles.size() != left_) {
            left_ = mPc->mComboScore.matchBubbles.size();
            reported.push_back(engine::Time::time() - start);
            scores.push_back(mPc->mComboScore.score);
        }
    }
    ASSERT_TRUE(mPc->IsAllBubbleStable());
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(scores, (std::vector<std::int32_t>{10, 20, 30}));
    // Each after its delay and a frame end (the shot's zero delay waits the first frame);
    // frames are 10 ms.
    EXPECT_NEAR(reported[0], 0.05f, 0.011f);
    EXPECT_NEAR(reported[1], 0.1f, 0.011f);
    EXPECT_NEAR(reported[2], 0.2f, 0.011f);
    EXPECT_EQ(mPc->mComboScore.score, 30);
    EXPECT_EQ(mPc->mComboScore.popScore, 30);
    EXPECT_EQ(mPc->mShooterAwardCount, 0);
}

TEST_F(MatchTest, TwoInALinePopAtTheirDelays) {
    BubbleWidget* a = At(1, 0, 3);
    BubbleWidget* b = At(2, 0, 3);
    BubbleWidget* shot = Land(0, 0, 3);
    mPc->Match();
    EXPECT_FLOAT_EQ(shot->effectTime, 0);
    EXPECT_FLOAT_EQ(a->effectTime, 0.1f);
    EXPECT_FLOAT_EQ(b->effectTime, 0.22f);
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    EXPECT_TRUE(Has(601));
    RunUntilStable();
    EXPECT_EQ(mPc->mComboScore.score, 30);
}

TEST_F(MatchTest, SizeSoundsAndTheLandingSoundWithoutAMatch) {
    struct Case {
        int reds;
        std::int32_t sound;
    };
    for (const Case k : {Case{5, 601}, Case{6, 603}, Case{11, 604}}) {
        SCOPED_TRACE(k.reds);
        mBoard->Init();
        mSounds.clear();
        for (int i = 0; i < k.reds; ++i) At(i % 9, i / 9, 2);
        Land(k.reds % 9, k.reds / 9, 2);
        mPc->Match();
        EXPECT_EQ(mPc->mMatchPump->matchCount, k.reds + 1);
        EXPECT_EQ(mSounds.front(), k.sound);
        RunUntilStable();
    }
    // A lone shot: a landing sound from the pool, and the award counter rises.
    mBoard->Init();
    mSounds.clear();
    mPc->mShooterAwardCount = 0;
    Land(4, 3, 1);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 0);
    ASSERT_EQ(mSounds.size(), 1u);
    EXPECT_GE(mSounds[0], 622);
    EXPECT_LE(mSounds[0], 625);
    EXPECT_EQ(mPc->mShooterAwardCount, 1);
}

TEST_F(MatchTest, IceCubeNextToAShortGroupCracksOneStep) {
    board_test::EffectsRecorder effects;
    CrossBoard::RegisterBubbleEffects(&effects);
    At(4, 0, 0);
    BubbleWidget* ice = At(5, 0, 0, BubbleType::IceCube);
    ice->mBubbleEtc = engine::SceneObject::Create("IceCubeBubble", &ice->sceneObject());
    Land(4, 1, 0);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 1);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{629}));
    EXPECT_EQ(ice->mBrokenState, BrokenState::Crack);
    EXPECT_EQ(mBoard->Get(5, 0), ice);
    EXPECT_TRUE(mPc->IsAllBubbleStable());
    // Its look shows the crack, and the storm of a single block plays over it.
    EXPECT_EQ(effects.icePicture, BubbleSprite::GetIceStateName(BrokenState::Crack, 0));
    ASSERT_EQ(effects.Of("IceStorm").size(), 1u);
    EXPECT_EQ(effects.Of("IceStorm")[0].value, 0);
    CrossBoard::RegisterBubbleEffects(nullptr);

    // At Damage the next hit breaks it.
    ice->mBrokenState = BrokenState::Damage;
    mSounds.clear();
    Land(5, 1, 4);
    mPc->Match();
    EXPECT_TRUE(Has(629));
    EXPECT_EQ(mBoard->Get(5, 0), nullptr);
    RunUntilStable();
}

TEST_F(MatchTest, SpikeVictimPopsWithoutScoreAndCountsForTheAward) {
    At(4, 0, 0, BubbleType::Spike);
    BubbleWidget* shot = Land(4, 1, 0);
    mPc->mRadishAwardTick = BubblePuzzle::AwardTickNow() - 1;
    mPc->mShooterAwardCount = 2;
    mPc->Match();
    EXPECT_EQ(shot->mBubbleState, BubbleState::Spike);
    EXPECT_EQ(mBoard->Get(4, 1), nullptr);
    EXPECT_EQ(mSounds, (std::vector<std::int32_t>{691}));
    EXPECT_EQ(mPc->mMatchPump->matchCount, 0);
    EXPECT_EQ(mPc->mShooterAwardCount, 3);
    Frames(30);
    EXPECT_EQ(mPc->mComboScore.score, 0);
    EXPECT_NE(mBoard->Get(4, 0), nullptr);

    // While the award tick lies ahead the counter stays; the tick is 64-bit milliseconds.
    static_assert(sizeof(mPc->mRadishAwardTick) == 8);
    mPc->mRadishAwardTick = BubblePuzzle::AwardTickNow() + 60'000;
    Land(0, 3, 5);
    mPc->Match();
    EXPECT_EQ(mPc->mShooterAwardCount, 3);
}

TEST_F(MatchTest, BombNeighbourBlastsItsRingsWoodIncluded) {
    BubbleWidget* bomb = At(5, 0, 0, BubbleType::Bomb);
    BubbleWidget* wood = At(6, 0, 2, BubbleType::Wood);  // two cells: (7, 0) is its placeholder
    ASSERT_EQ(mBoard->Get(7, 0)->mBubbleInfo->t, BubbleType::BoxingWood);
    BubbleWidget* blue = At(6, 1, 4);
    BubbleWidget* ice = At(5, 1, 0, BubbleType::IceCube);
    BubbleWidget* far = At(9, 0, 4);  // three columns off: outside the rings
    Land(4, 1, 1);
    mPc->Match();
    EXPECT_EQ(bomb->mBubbleState, BubbleState::Bomb);
    EXPECT_EQ(wood->mBubbleState, BubbleState::BombMatch);
    EXPECT_EQ(mBoard->Get(5, 0), nullptr);
    EXPECT_EQ(mBoard->Get(6, 0), nullptr);
    EXPECT_EQ(mBoard->Get(7, 0), nullptr);
    EXPECT_EQ(mBoard->Get(6, 1), nullptr);
    EXPECT_EQ(blue->mBubbleState, BubbleState::BombMatch);
    EXPECT_EQ(mBoard->Get(4, 1), nullptr);  // the shot is within the rings
    // Cracked, not popped; with every bubble around it blasted it no longer hangs and falls.
    EXPECT_EQ(ice->mBrokenState, BrokenState::Crack);
    EXPECT_TRUE(Falls(ice));
    EXPECT_EQ(mBoard->Get(9, 0), far);
    EXPECT_TRUE(Has(629));
    RunUntilStable();
    EXPECT_TRUE(mPc->IsAllBubbleStable());
}

TEST_F(MatchTest, WaterBombSpreadsItsRingAStepLater) {
    BubbleWidget* water = At(5, 0, 0, BubbleType::WaterBomb);
    BubbleWidget* ring = At(6, 0, 4);
    Land(4, 1, 1);
    mPc->Match();
    EXPECT_FLOAT_EQ(water->effectTime, 0.12f);  // its own area's start
    EXPECT_EQ(ring->mBubbleState, BubbleState::WaterBombMatch);
    EXPECT_FLOAT_EQ(ring->effectTime, 0.12f);
    EXPECT_EQ(mBoard->Get(6, 0), nullptr);
    RunUntilStable();
}

TEST_F(MatchTest, ColourMinePeelsItsColourOffATwoColourBubble) {
    At(5, 0, 1, BubbleType::ColorMine);
    BubbleWidget* two = At(8, 0, 23);  // colours 1 and 3
    At(9, 0, 4);                       // its hold while it is being peeled
    BubbleWidget* plain = At(0, 0, 1);
    Land(4, 1, 4);
    mPc->Match();
    EXPECT_EQ(mBoard->Get(0, 0), nullptr);
    EXPECT_EQ(mBoard->Get(8, 0), two);
    RunUntilStable();
    EXPECT_EQ(two->mBubbleInfo->c, 3);
    (void)plain;
}

TEST_F(MatchTest, CoversCreatorsLeavesAndFogOfTheMatch) {
    At(4, 0, 0);
    At(5, 0, 0);
    Put(4, 0, 0, BubbleType::Rope);  // over a one-colour bubble: it goes
    Put(5, 0, 0, BubbleType::Bee);   // the creator of a matched cell goes
    BubbleWidget* blue = At(6, 0, 4);
    Put(6, 0, 0, BubbleType::Leaves);  // beside the match: the leaves go, the bubble stays
    BubbleWidget* green = At(3, 1, 2);
    Put(3, 1, 0, BubbleType::WaterFog);  // beside the landing cell
    At(3, 0, 4);                         // the green's hold
    Land(4, 1, 0);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    EXPECT_EQ(mBoard->GetCover(4, 0), nullptr);
    EXPECT_EQ(mBoard->GetCreator(5, 0), nullptr);
    EXPECT_EQ(mBoard->GetCover(6, 0), nullptr);
    EXPECT_EQ(mBoard->Get(6, 0), blue);
    EXPECT_EQ(mBoard->GetCover(3, 1), nullptr);
    EXPECT_EQ(mBoard->Get(3, 1), green);
    RunUntilStable();
    EXPECT_TRUE(mPc->IsAllBubbleStable());
}

TEST_F(MatchTest, RopeStaysOverATwoColourBubbleThatKeepsAColour) {
    At(4, 0, 1);
    BubbleWidget* two = At(5, 0, 23);
    Put(5, 0, 0, BubbleType::Rope);
    At(6, 0, 4);  // a rope holds only a bubble that touches another
    Land(4, 1, 1);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    EXPECT_NE(mBoard->GetCover(5, 0), nullptr);
    RunUntilStable();
    EXPECT_EQ(mBoard->Get(5, 0), two);
    EXPECT_EQ(two->mBubbleInfo->c, 3);
}

TEST_F(MatchTest, WoodBesideAGroupIsNotTouched) {
    At(4, 0, 0);
    At(5, 0, 0);
    BubbleWidget* wood = At(3, 1, 0, BubbleType::Wood);
    At(3, 0, 4);  // the wood's hold
    Land(4, 1, 0);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    EXPECT_EQ(mBoard->Get(3, 1), wood);
    EXPECT_EQ(wood->mBubbleState, BubbleState::Stay);
}

TEST_F(MatchTest, TwoColourBubbleKeepsItsOtherColourAndScores) {
    At(4, 0, 1);
    BubbleWidget* two = At(5, 0, 23);
    Land(4, 1, 1);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    RunUntilStable();
    EXPECT_EQ(mBoard->Get(5, 0), two);
    EXPECT_EQ(two->mBubbleInfo->c, 3);
    EXPECT_EQ(mPc->mComboScore.score, mPc->mComboScore.popScore);
    EXPECT_GT(mPc->mComboScore.score, 20);
}

TEST_F(MatchTest, TwoColourBubbleFoundByBothRainbowColoursPops) {
    At(4, 0, 23);
    At(3, 0, 3);
    Land(4, 1, 0, BubbleType::Rainbow);
    mPc->Match();
    EXPECT_EQ(mBoard->Get(4, 0), nullptr);
    EXPECT_EQ(mBoard->Get(3, 0), nullptr);
    RunUntilStable();
    EXPECT_TRUE(mPc->IsAllBubbleStable());
}

TEST_F(MatchTest, CopyNextToAGroupBecomesAPlainBubbleOfItsColour) {
    At(4, 0, 2);
    At(5, 0, 2);
    BubbleWidget* copy = At(6, 0, 0, BubbleType::Copy);
    Land(4, 1, 2);
    mPc->Match();
    EXPECT_EQ(mPc->mMatchPump->matchCount, 3);
    EXPECT_EQ(mBoard->Get(6, 0), copy);
    EXPECT_EQ(copy->mBubbleInfo->t, BubbleType::Normal);
    EXPECT_EQ(copy->mBubbleInfo->c, 2);
    RunUntilStable();
    EXPECT_EQ(mBoard->Get(6, 0), copy);
}

TEST_F(MatchTest, ColourBottleDyesItsRowAndKeepsIt) {
    BubbleWidget* bottle = At(4, 0, 0, BubbleType::ColorBottle);
    BubbleWidget* a = At(0, 0, 1);
    BubbleWidget* b = At(8, 0, 5);
    // Dyed, the row still holds the ceiling: nothing else holds a and b.
    Land(4, 1, 2);
    mPc->Match();
    EXPECT_EQ(bottle->matchedColor, 2);
    EXPECT_EQ(mBoard->Get(4, 0), nullptr);
    EXPECT_FALSE(Falls(a));
    EXPECT_FALSE(Falls(b));
    RunUntilStable();
    EXPECT_EQ(mBoard->Get(0, 0), a);
    EXPECT_EQ(mBoard->Get(8, 0), b);
    EXPECT_EQ(a->mBubbleInfo->c, 2);
    EXPECT_EQ(b->mBubbleInfo->c, 2);
}

// A row-0 bubble the match keeps with a state of its burst (dyed, peeled, cracked) holds
// the ceiling in the frame of the match, for itself and for what hangs from it; each then
// shows what the match left it: the new colour, the other colour, one crack.
TEST_F(MatchTest, ARowZeroBubbleTheMatchKeepsHoldsTheCeiling) {
    struct Case {
        const char* what;
        // Builds the board and lands the shot; the bubbles that must stay, the kept one first.
        std::function<std::vector<BubbleWidget*>()> build;
        std::function<void(BubbleWidget* kept)> look;
    };
    const std::vector<Case> cases{
        {"dyed by a colour bottle",
         [this] {
             // Row 0 (full): the bottle and colours 1 and 3; row 1 (short) full but for 3
             // and 4; the shot at (4, 1).
             std::vector<BubbleWidget*> stay;
             At(4, 0, 0, BubbleType::ColorBottle);
             for (std::int32_t x = 0; x < 10; ++x)
                 if (x != 4) stay.push_back(At(x, 0, x % 2 == 0 ? 1 : 3));
             for (std::int32_t x = 0; x < 9; ++x)
                 if (x != 3 && x != 4) stay.push_back(At(x, 1, x % 2 == 0 ? 1 : 3));
             stay.push_back(Land(4, 1, 2));
             return stay;
         },
         [](BubbleWidget* kept) { EXPECT_EQ(kept->mBubbleInfo->c, 2); }},
        {"peeled by a colour mine",
         [this] {
             At(5, 0, 1, BubbleType::ColorMine);
             std::vector<BubbleWidget*> stay{At(8, 0, 23)};  // colours 1 and 3; no other hold
             Land(4, 1, 4);
             return stay;
         },
         [](BubbleWidget* kept) { EXPECT_EQ(kept->mBubbleInfo->c, 3); }},
        {"cracked by a bomb",
         [this] {
             At(1, 0, 0, BubbleType::Bomb);
             std::vector<BubbleWidget*> stay{At(3, 0, 0, BubbleType::IceCube)};  // in the rings
             for (std::int32_t row = 1; row <= 3; ++row) stay.push_back(At(3, row, 4));
             Land(0, 1, 1);
             return stay;
         },
         [](BubbleWidget* kept) { EXPECT_EQ(kept->mBrokenState, BrokenState::Crack); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mBoard->Init();
        mPc->mMatchPump->mDropBubbles.clear();
        const std::vector<BubbleWidget*> stay = c.build();
        mPc->Match();
        for (BubbleWidget* b : stay) {
            EXPECT_FALSE(Falls(b)) << b->sceneObject().name();
            EXPECT_EQ(mBoard->Get(b->GetIsPoint()), b) << b->sceneObject().name();
        }
        RunUntilStable();
        for (BubbleWidget* b : stay) EXPECT_EQ(mBoard->Get(b->GetIsPoint()), b) << b->sceneObject().name();
        c.look(stay.front());
    }
}

TEST_F(MatchTest, PlaceholderWhoseAnchorIsGoneIsItsOwnTarget) {
    // An ice triangle at (4, 0) fills (4, 1) and (3, 1) below it (row 0 is full).
    BubbleWidget* ice = At(4, 0, 1, BubbleType::IceCube);
    BubbleWidget* cell = mBoard->Get(3, 1);
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->mBubbleInfo->t, BubbleType::BoxingIceCube);
    TemplatePoolExtensions::GreenRecycle(&ice->sceneObject());
    ASSERT_EQ(mBoard->Get(4, 0), nullptr);
    ASSERT_EQ(mBoard->Get(3, 1), cell);
    Land(2, 1, 3);
    mPc->Match();
    EXPECT_EQ(cell->mHitBubble.Get(), mPc->moveShooter.Get());
    EXPECT_EQ(mPc->mMatchPump->matchCount, 1);
    RunUntilStable();
}

TEST_F(MatchTest, LostShotResolvesNothing) {
    At(4, 0, 0);
    mPc->moveShooter = nullptr;
    mPc->mShooterState = ShooterState::Move;
    mPc->Match();
    EXPECT_EQ(mPc->mShooterState, ShooterState::Stay);
    EXPECT_TRUE(mSounds.empty());
    EXPECT_NE(mBoard->Get(4, 0), nullptr);
}

TEST_F(MatchTest, EqualDelaysKeepInsertionOrder) {
    std::vector<BubbleWidget*> made;
    const float delays[] = {0.2f, 0.1f, 0.1f, 0.0f, 0.1f, 0.2f, 0.1f};
    for (float d : delays) {
        made.push_back(BubbleWidget::Create(mBoard->drawBoard.Get()));
        made.back()->effectTime = d;
    }
    BubblePuzzle::BubbleVec list = made;
    BubblePuzzle::SortByEffectTime(list);
    EXPECT_EQ(list, (BubblePuzzle::BubbleVec{made[3], made[1], made[2], made[4], made[6], made[0], made[5]}));
}

}  // namespace
}  // namespace puzzle_test
