// The cat, the dog and the spider: the turn cycle's counters (casts, count-driven jumps and
// the jump after a hit, the spider's rope hold), the hit sounds, and the spells on small
// boards over the demo's widget and creature templates.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BubbleSetupFixture.h"
#include "board/BubbleType.h"
#include "board/ScopedList.h"
#include "elements/CatAIHandler.h"
#include "elements/DogAIHandler.h"
#include "elements/SpiderAIHandler.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "masterdata/MBData.h"

namespace {

using Plumo::mb_data_monster_list;
using T = BubbleType;

// The monster table holding one row {type, health 100, cast, jump, cover 0}.
void Row(std::int32_t type, std::int32_t cast, std::int32_t jump) {
    // The table is shared and each call replaces its content, so a creature has to be reset before
    // the row of another kind is written.
    auto& view = mb_data_monster_list::GetView();
    view.Reset(1);
    auto row = std::make_unique<mb_data_monster_list>();
    row->id = type;
    row->health = 100;
    row->CastRound = cast;
    row->JumpRound = jump;
    view.Add(std::move(row));
}

// A kind whose spell start and jump are recorded by the counted turn they fall on.
template <class Kind>
class Recorded : public Kind {
public:
    // The turn number runs from the creature's creation and is not reset between TurnsTo calls, so
    // the recorded values are absolute turns.
    std::int32_t turn = 0;
    std::vector<std::int32_t> casts;
    std::vector<std::int32_t> jumps;
    bool ropesHold = false;

    // The overrides replace only the outcomes, a jump or a spell start. The counting that decides
    // when they happen is the real SpellCast code of the kind, which is what the tests check.
    void Jump() override { jumps.push_back(turn); }
    // Turn ends 1 to `to`, counting on from the last.
    void TurnsTo(std::int32_t to) {
        while (turn < to) {
            // The turn is raised before the call, so whatever SpellCast triggers is recorded under
            // the turn now ending, starting at 1.
            ++turn;
            this->SpellCast();
        }
    }

protected:
    void StartSpell() override { casts.push_back(turn); }
    // Stands in for the kind's own test for holding back a cast, so the rope rule can be tried
    // without a board or ropes.
    bool HoldsCast() const override { return ropesHold; }
};

// Runs the counters on a bare runtime with no board: Make writes the kind's row and resets a
// recorded creature, and TurnsTo drives it turn by turn without running frames.
class TurnCycleTest : public ::testing::Test {
protected:
    // The monster table is static, so it is emptied here to keep a row from reaching later tests.
    void TearDown() override { mb_data_monster_list::GetView().Reset(0); }

    template <class Kind>
    Recorded<Kind>* Make(std::int32_t cast, std::int32_t jump) {
        Row(Kind::kBubbleType, cast, jump);
        auto* creature = engine::SceneObject::Create("creature")->AddComponent<Recorded<Kind>>();
        // Reset comes after Row so that the creature starts from the periods and the health of 100
        // just written.
        creature->Reset();
        return creature;
    }

    engine::Runtime mRuntime;
};

TEST_F(TurnCycleTest, CastsAndJumpsFallOnTheCountedTurnsOfTheirPeriods) {
    struct Case {
        const char* name;
        std::int32_t cast, jump;
        std::vector<std::int32_t> casts, jumps;
    };
    // Turns that cast do not count towards a jump. With periods 3 and 5, the non-cast turns are 1,
    // 2, 4, 5, 7, so the first jump falls on 7, and 8, 10, 11, 13, 14 lead to the next on 14.
    // Casting every turn therefore leaves no jumps, while a period of 0 switches its action off.
    const Case cases[] = {
        {"defaults", 3, 5, {3, 6, 9, 12, 15}, {7, 14}},
        {"cast every turn", 1, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}},
        {"cast period 0", 0, 5, {}, {5, 10, 15}},
        {"jump period 0", 3, 0, {3, 6, 9, 12, 15}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* cat = Make<CatAIHandler>(c.cast, c.jump);
        cat->TurnsTo(15);
        EXPECT_EQ(cat->casts, c.casts);
        EXPECT_EQ(cat->jumps, c.jumps);
    }
}

TEST_F(TurnCycleTest, AHitCreatureJumpsAtThatTurnEndAndTheSpiderCountsOneTurnLessToTheNext) {
    auto* cat = Make<CatAIHandler>(3, 5);
    // 10 of 100 health leaves the cat alive, so the hit only brings the jump at the next turn end.
    cat->Hitted(10);
    cat->TurnsTo(1);
    // Neither counter moved on the hit turn: casts at counted turns 4 and 7, and the next
    // jump after five further non-cast turns (2, 3, 5, 6, 8).
    cat->TurnsTo(9);
    EXPECT_EQ(cat->casts, (std::vector<std::int32_t>{4, 7}));
    EXPECT_EQ(cat->jumps, (std::vector<std::int32_t>{1, 8}));
    EXPECT_FALSE(cat->mBeHit);

    auto* spider = Make<SpiderAIHandler>(3, 5);
    spider->Hitted(10);
    spider->TurnsTo(9);
    EXPECT_EQ(spider->casts, (std::vector<std::int32_t>{4, 7}));
    // The spider needs four non-cast turns after the hit jump instead of five: 2, 3, 5 and 6. Its
    // casts fall on the same turns as the cat's.
    EXPECT_EQ(spider->jumps, (std::vector<std::int32_t>{1, 6}));
}

TEST_F(TurnCycleTest, NothingCountsWhileASpellRunsOrWhenDead) {
    auto* dog = Make<DogAIHandler>(3, 5);
    dog->mIsSpellCast = true;
    dog->TurnsTo(10);
    EXPECT_TRUE(dog->casts.empty());
    // Ten turn ends leave the cast counter at 2, one below the period of 3, so the running spell
    // blocks the counting itself and not just the cast.
    EXPECT_EQ(dog->mCastRoundCount, 2);
    // Reset clears the spell flag first, so that in the second half only the zero life can be what
    // stops the casts and jumps.
    dog->Reset();
    EXPECT_FALSE(dog->mIsSpellCast);
    dog->mLifeValue = 0;
    dog->TurnsTo(20);
    EXPECT_TRUE(dog->casts.empty());
    EXPECT_TRUE(dog->jumps.empty());
}

TEST_F(TurnCycleTest, TheSpiderCastsNotWhileRopesHoldAndThenAfterOneTurnLessThanItsPeriod) {
    auto* spider = Make<SpiderAIHandler>(3, 5);
    spider->ropesHold = true;
    spider->TurnsTo(6);
    EXPECT_TRUE(spider->casts.empty());
    spider->ropesHold = false;
    spider->TurnsTo(9);
    // Ropes hold through turn 6, then turns 7 and 8 make up the shortened wait of 3 - 1 = 2. A
    // full period would have put the cast on turn 9.
    EXPECT_EQ(spider->casts, (std::vector<std::int32_t>{8}));
}

TEST_F(TurnCycleTest, AHitPlaysTheKindsSoundAndADeathZeroesTheKindsCounters) {
    std::vector<std::int32_t> sounds;
    // The player captures the local list by reference, so it must be cleared before this function
    // ends. The checks in between are EXPECTs, which do not return early; a failing ASSERT would
    // skip the clearing.
    BubbleSound::SetPlayer([&](std::int32_t id) { sounds.push_back(id); });
    auto* cat = Make<CatAIHandler>(3, 5);
    auto* dog = Make<DogAIHandler>(3, 5);
    auto* spider = Make<SpiderAIHandler>(3, 5);
    for (EntityAIHandler* c : std::initializer_list<EntityAIHandler*>{cat, dog, spider}) c->Hitted(10);
    // The order follows the loop: cat, dog, spider. The list is compared before the second round
    // of hits, so sounds from those do not matter here.
    EXPECT_EQ(sounds, (std::vector<std::int32_t>{852, 853, 857}));
    // At death the base clears the cast counter after the kind's OnHitted; the kind's own
    // zeroing shows on the jump counter.
    for (SpellJumpAIHandler* c : std::initializer_list<SpellJumpAIHandler*>{cat, dog, spider}) {
        // A non-zero value is set by hand so that the zeroing at death can be seen. After the
        // first hit 90 health is left, and a hit of 200 must end at 0, not below it.
        c->mJumpRoundCount = 3;
        c->Hitted(200);
        EXPECT_EQ(c->mJumpRoundCount, 0);
        EXPECT_EQ(c->mLifeValue, 0);
    }
    BubbleSound::SetPlayer({});
}

}  // namespace

namespace elements_test {
namespace {

// The spells on a board with a registered puzzle (no running BubblePuzzle: no jumps, and the
// dog's colour is 0).
class CreatureSpellTest : public BubbleSetupFixture {
protected:
    void SetUp() override {
        BubbleSetupFixture::SetUp();
        CatAIHandler::Register();
        DogAIHandler::Register();
        SpiderAIHandler::Register();
        mBoard->Init();
        // The board area of the 720x1280 screen: about eight rows on screen.
        mBoard->mDrawArea = BoardRect{-320, -448, 640, 898};
        mBoard->mDrawFirstY = -68;
        RegisterPuzzle();
    }
    void TearDown() override {
        // The creator registry is static; overwriting the three entries with nullptr keeps this
        // fixture's kinds out of later tests.
        for (const auto& entry : {T::BlackCat, T::Dog, T::Spider}) BossAICreators::Register(entry, nullptr);
        BubbleSetupFixture::TearDown();
    }
    template <class Kind>
    Kind* CreatureAt(std::int32_t x, std::int32_t row) {
        BubbleWidget* bubble = Put(x, row, 0, Kind::kBubbleType);
        // ASSERT cannot be used in a function that returns a value, so a failure here does not
        // stop the test. Callers have to assert on the result before using it.
        EXPECT_NE(bubble, nullptr);
        auto* creature = dynamic_cast<Kind*>(CrossBoard::BossAIHandler(bubble));
        EXPECT_NE(creature, nullptr);
        return creature;
    }
    // Frames until the creature's spell has ended (at most `limit`).
    void UntilSpellEnds(const EntityAIHandler& creature, int limit = 400) {
        // The limit of 400 frames, 4 s, keeps a stuck spell from hanging the test. The loop then
        // simply ends with the flag still set, so a test that depends on the end must check
        // mIsSpellCast itself.
        for (int i = 0; i < limit && creature.mIsSpellCast; ++i) Frames(1);
    }
};

TEST_F(CreatureSpellTest, TheCatFliesAWaterFogFromBelowItselfOntoACoverableBubble) {
    // A single ordinary bubble leaves the spell just one target, which is why the tests can name
    // the cell it lands on.
    Put(2, 0, 1, T::Normal);
    CatAIHandler* cat = CreatureAt<CatAIHandler>(5, 0);
    ASSERT_NE(cat, nullptr);
    cat->Blow();
    EXPECT_TRUE(cat->mIsSpellCast);
    Frames(1 + 20);  // end of frame, then 0.2 s
    EXPECT_EQ(mSounds.back(), 804);
    // The cover is registered on the target cell as soon as the fog appears, while the widget
    // itself is still at the cat. The start pose is read here, before the flight, and the same
    // pointer is checked again after landing.
    BubbleWidget* fog = mBoard->GetCover(2, 0);
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->mBubbleInfo->t, T::WaterFog);
    EXPECT_EQ(fog->mDepthOffset, 12);
    const engine::Vector3 catPlace = cat->BubbleParentWidget()->transform().localPosition();
    const engine::Vector3 start = fog->transform().localPosition();
    EXPECT_NEAR(start.x, catPlace.x, 1e-3);
    // The fog starts 20 units below the cat in local coordinates and at scale 0.56, then reaches
    // the cell's position at scale 1 when the spell is over.
    EXPECT_NEAR(start.y, catPlace.y - 20, 1e-3);
    EXPECT_NEAR(fog->transform().localScale().x, 0.56f, 1e-4);
    UntilSpellEnds(*cat);
    const engine::Vector3 cell = BubblesFooter::coordinate.PuzzleToWorld(BlockPoint{2, 0}, true);
    EXPECT_NEAR(fog->transform().localPosition().x, cell.x, 1e-3);
    EXPECT_NEAR(fog->transform().localPosition().y, cell.y, 1e-3);
    EXPECT_NEAR(fog->transform().localScale().x, 1, 1e-4);
    EXPECT_FALSE(cat->mIsSpellCast);
}

TEST_F(CreatureSpellTest, TheSpiderWebsACoverableBubbleWithARope) {
    Put(2, 0, 1, T::Normal);
    SpiderAIHandler* spider = CreatureAt<SpiderAIHandler>(5, 0);
    ASSERT_NE(spider, nullptr);
    spider->Cast();
    Frames(1 + 20);
    EXPECT_EQ(mSounds.back(), 812);
    BubbleWidget* rope = mBoard->GetCover(2, 0);
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->mBubbleInfo->t, T::Rope);
    EXPECT_EQ(rope->mDepthOffset, 6);
    EXPECT_NEAR(rope->transform().localScale().x, 0.52f, 1e-4);
    // Lets the routine run out before the fixture is torn down; the landing pose is not checked
    // for the rope.
    UntilSpellEnds(*spider);
}

TEST_F(CreatureSpellTest, ACatWithNothingToCoverPlaysItsSoundAndChangesNothing) {
    CatAIHandler* cat = CreatureAt<CatAIHandler>(5, 0);
    ASSERT_NE(cat, nullptr);
    cat->Blow();
    UntilSpellEnds(*cat);
    EXPECT_EQ(mSounds.back(), 804);
    // The cat stands alone on the board, so no cell of its row may have gained a cover.
    for (std::int32_t x = 0; x < 10; ++x) EXPECT_EQ(mBoard->GetCover(x, 0), nullptr) << x;
}

TEST_F(CreatureSpellTest, TheDogTurnsABubbleOfAnotherColourIntoTheChosenOne) {
    Put(2, 0, 1, T::Normal);
    Put(3, 0, 0, T::Normal);
    DogAIHandler* dog = CreatureAt<DogAIHandler>(5, 0);
    ASSERT_NE(dog, nullptr);
    // The count is taken once the dog is on the board, so only what the spell takes out is
    // measured.
    const std::size_t out = HandedOut();
    dog->Cast();
    Frames(1 + 30);
    EXPECT_EQ(mSounds.back(), 811);
    EXPECT_EQ(HandedOut(), out + 1);  // the drool
    UntilSpellEnds(*dog);
    // The cell is read from the board again, so the check holds whether the spell recolours the
    // widget or puts another one there.
    BubbleWidget* now = mBoard->Get(2, 0);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->mBubbleInfo->t, T::Normal);
    EXPECT_EQ(now->mBubbleInfo->c, 0);
    EXPECT_EQ(mBoard->Get(3, 0)->mBubbleInfo->c, 0);
}

TEST_F(CreatureSpellTest, ADogWithOneColourLeftChangesNothingAndSpawnsNoDrool) {
    // Both bubbles already have colour 0, the dog's choice, so there is nothing to turn.
    Put(2, 0, 0, T::Normal);
    Put(3, 0, 0, T::Normal);
    DogAIHandler* dog = CreatureAt<DogAIHandler>(5, 0);
    ASSERT_NE(dog, nullptr);
    const std::size_t out = HandedOut();
    dog->Cast();
    UntilSpellEnds(*dog);
    EXPECT_EQ(mSounds.back(), 811);
    EXPECT_EQ(HandedOut(), out);
    EXPECT_EQ(mBoard->Get(2, 0)->mBubbleInfo->c, 0);
    EXPECT_EQ(mBoard->Get(3, 0)->mBubbleInfo->c, 0);
}

TEST_F(CreatureSpellTest, ASpellCutOffByARecycleReturnsItsListAndDroolAndTheNextResetCastsAgain) {
    Put(2, 0, 1, T::Normal);
    CatAIHandler* cat = CreatureAt<CatAIHandler>(5, 0);
    DogAIHandler* dog = CreatureAt<DogAIHandler>(7, 0);
    ASSERT_TRUE(cat && dog);
    cat->Blow();
    Frames(5);  // the cat holds its scratch list
    // Taken while the cat's routine holds its list, five frames into the 0.2 s wait before the
    // fog. Cutting the routine off must therefore raise the number of spare lists by exactly one.
    const std::size_t spare = SharedList<BubbleWidget*>::SpareListCount();
    cat->sceneObject().SetActive(false);  // what a recycle does to the running routine
    EXPECT_EQ(SharedList<BubbleWidget*>::SpareListCount(), spare + 1);

    // Counted after the cat is switched off, so the difference below is the dog's drool alone. The
    // cat was stopped before covering the bubble at column 2, which leaves it as the dog's target.
    const std::size_t out = HandedOut();
    dog->Cast();
    Frames(1 + 30 + 5);  // the drool is out and flying
    ASSERT_EQ(HandedOut(), out + 1);
    dog->sceneObject().SetActive(false);
    // No frame runs in between, so the drool has to go back during the deactivation itself.
    EXPECT_EQ(HandedOut(), out);
    for (EntityAIHandler* creature : std::initializer_list<EntityAIHandler*>{cat, dog}) {
        // The cut-off routine did not reach its end, so the flag is still set, and a creature in
        // that state counts no turns. Only Reset clears it, which is why a reused creature must be
        // reset.
        EXPECT_TRUE(creature->mIsSpellCast);
        creature->sceneObject().SetActive(true);
        creature->Reset();
        EXPECT_FALSE(creature->mIsSpellCast);
    }
}

}  // namespace
}  // namespace elements_test
