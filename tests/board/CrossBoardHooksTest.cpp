// The board's creature hooks: the handler found on the attached object, the landing hit
// test with its two ranges, the dead creature handed to the puzzle, the idle face and the
// frame animation record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "board/BubbleType.h"
#include "engine/AssetTestSupport.h"
#include "engine/UiSpriteAnimation.h"
#include "support/TestSupport.h"

namespace board_test {
namespace {

// A creature as the board sees it: calls are counted, and every damage is recorded as the
// life it left. mIsNeighborPark starts true, so a hook that clears it shows.
class CreatureDouble : public EntityAIHandler {
public:
    // Starting from true, a hook that sets the flag to true leaves no trace, so Park() needs a
    // recorded hit as well before it answers "Park".
    CreatureDouble() { mIsNeighborPark = true; }

    std::vector<std::string> calls;
    std::vector<std::int32_t> hits;

    void SpellCast() override { calls.push_back("SpellCast"); }
    void SkipCast() override { calls.push_back("SkipCast"); }
    void InitBoard() override { calls.push_back("InitBoard"); }
    // The life has already been reduced when this runs: life 5 with a damage of 3 records 2.
    void OnHitted() override { hits.push_back(mLifeValue); }

    // What the landing did to the reach flag: "Park", "NoPark", or "" when untouched.
    std::string Park() const { return !mIsNeighborPark ? "NoPark" : hits.empty() ? "" : "Park"; }
};

// A fixed damage makes the arithmetic exact: life 5 goes to 2, and the next hit stops at 0 instead
// of going to -1.
std::int32_t AttackSpinOfThree() { return 3; }

class CrossBoardHooksTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        mBoard->Init();
        // The damage source is static on CrossBoard, not part of one board, so it outlives a test
        // unless TearDown removes it.
        CrossBoard::SetAttackSpinSource(&AttackSpinOfThree);
    }
    void TearDown() override {
        // Clears the static source before the fixture goes down, so that no later test inherits a
        // damage of 3.
        CrossBoard::SetAttackSpinSource(nullptr);
        BoardFixture::TearDown();
    }
    // A creature bubble with its attached object and handler.
    CreatureDouble* Creature(std::int32_t x, std::int32_t y, std::int32_t round, std::int32_t life = 5,
                             std::int32_t type = BubbleType::BlackCat) {
        // The double hangs on a child object, and mBubbleEtc is the link by which the hooks get
        // from the bubble to its handler.
        BubbleWidget* w = Put(x, y, 0, type);
        engine::SceneObject* etc = engine::SceneObject::Create("etc", &w->sceneObject());
        w->mBubbleEtc = etc;
        auto* creature = etc->AddComponent<CreatureDouble>();
        // The round is the creature's own reach in rings: 1 is hurt by a shot beside it, 2 also by
        // a shot two rings away.
        creature->SetHitRound(round);
        creature->mLifeValue = life;
        // HEALTH is the full life against which the life bar is measured; starting it equal to
        // mLifeValue means a bar of 1 before any damage.
        creature->HEALTH = static_cast<float>(life);
        return creature;
    }
};

TEST_F(CrossBoardHooksTest, TheTurnHooksReachTheHandlerOnTheAttachedObject) {
    CreatureDouble* creature = Creature(4, 4, 1);
    BubbleWidget* bubble = mBoard->Get(4, 4);
    auto* bar = engine::SceneObject::Create("bar", &bubble->sceneObject())->AddComponent<engine::UiProgressBar>();
    creature->mLifeBar = bar;
    CrossBoard::BossAIBubble_InitBoard(bubble);
    CrossBoard::BossAIBubble_SpellCast(bubble);
    CrossBoard::BossAIBubble_SkipCast(bubble);
    EXPECT_EQ(creature->calls, (std::vector<std::string>{"InitBoard", "SpellCast", "SkipCast"}));
    // No hit has landed yet, so the cleared flag comes from the turn hooks above.
    EXPECT_EQ(creature->Park(), "NoPark");
    // Hitted answers whether the creature is dead after the hit. Here 5 - 3 = 2, so it is false,
    // and the bar shows 2 / 5 = 0.4.
    EXPECT_FALSE(CrossBoard::BossAIBubble_Hitted(bubble));
    EXPECT_EQ(creature->mLifeValue, 2);
    EXPECT_FLOAT_EQ(bar->value(), 0.4f);
    // The second hit takes 2 to 0, where the life is held, and the answer turns true.
    EXPECT_TRUE(CrossBoard::BossAIBubble_Hitted(bubble));
    EXPECT_TRUE(CrossBoard::BossAIBubble_IsDead(bubble));
    // A dead creature takes no further hit.
    EXPECT_TRUE(CrossBoard::BossAIBubble_Hitted(bubble));
    // Three calls but two entries: the call on the dead creature answered true without reaching
    // OnHitted.
    EXPECT_EQ(creature->hits, (std::vector<std::int32_t>{2, 0}));
    CrossBoard::BossAIBubble_HideLifeBar(bubble);
    EXPECT_FALSE(bar->sceneObject().activeSelf());
}

TEST_F(CrossBoardHooksTest, WithoutAnAttachedObjectOrHandlerTheHooksDoNothing) {
    BubbleWidget* bare = Put(1, 1, 0, BubbleType::Dog);
    BubbleWidget* empty = Put(3, 1, 0, BubbleType::Dog);
    // This bubble has an attached object but no handler on it, so the lookup fails one step later
    // than for the bare bubble.
    empty->mBubbleEtc = engine::SceneObject::Create("etc", &empty->sceneObject());
    // The cast gives the three entries one pointer type, which the braced list needs; null is the
    // third way to have no creature.
    for (BubbleWidget* w : {bare, empty, static_cast<BubbleWidget*>(nullptr)}) {
        EXPECT_FALSE(CrossBoard::BossAIBubble_IsDead(w));
        EXPECT_FALSE(CrossBoard::BossAIBubble_Hitted(w));
        CrossBoard::BossAIBubble_SpellCast(w);
        CrossBoard::BossAIBubble_HideLifeBar(w);
    }
    // With no damage source installed a hit does no harm.
    CrossBoard::SetAttackSpinSource(nullptr);
    CreatureDouble* creature = Creature(5, 5, 1);
    EXPECT_FALSE(CrossBoard::BossAIBubble_Hitted(mBoard->Get(5, 5)));
    // The hit is still reported to the handler, with the life unchanged at 5: a missing source
    // means a damage of 0, not a skipped hit.
    EXPECT_EQ(creature->hits, std::vector<std::int32_t>{5});
}

TEST_F(CrossBoardHooksTest, ALandedShotHurtsCreaturesWithinTheirRange) {
    struct Case {
        const char* name;
        BlockPoint shot;
        std::int32_t shotType;
        std::int32_t round;
        std::size_t hits;
        std::string park;
    };
    // The creature stands at (4, 4). Two rings away with range 1 it is not hurt, but its flag is
    // cleared; with range 2 the same shot hurts it and the flag stays true. An empty park means
    // the shot touched neither life nor flag, as with a bomb, a rocket or a shot three rings away.
    const std::vector<Case> cases{
        {"two rings away, range 1", {4, 6}, BubbleType::Normal, 1, 0, "NoPark"},
        {"beside it, range 1", {4, 5}, BubbleType::Normal, 1, 1, "Park"},
        {"two rings away, range 2", {4, 6}, BubbleType::Normal, 2, 1, "Park"},
        {"a bomb", {4, 5}, BubbleType::Bomb, 2, 0, ""},
        {"a rocket", {4, 5}, BubbleType::Rocket, 2, 0, ""},
        {"three rings away", {4, 7}, BubbleType::Normal, 2, 0, ""},
    };
    for (const Case& c : cases) {
        // Without a new board the creature of the previous case would still stand at (4, 4).
        mBoard->Init();
        CreatureDouble* creature = Creature(4, 4, c.round);
        BubbleWidget* shot = Put(c.shot.x, c.shot.y, 0, c.shotType);
        mBoard->BossAIBubble_CheckHitted(shot);
        EXPECT_EQ(creature->hits.size(), c.hits) << c.name;
        EXPECT_EQ(creature->Park(), c.park) << c.name;
    }
    // A null shot has to return quietly; there is nothing to compare.
    mBoard->BossAIBubble_CheckHitted(nullptr);
}

TEST_F(CrossBoardHooksTest, ADeadCreatureWithinTwoRingsGoesToThePuzzleAndPlaceholdersDoNotCount) {
    // Makes mPuzzle the receiver, whose dead list is read below.
    RegisterPuzzle();
    CreatureDouble* dead = Creature(4, 4, 1, 0);
    // Two rings from the shot at (4, 6) and of range 2, so the damage of 3 brings its life of 3 to
    // 0 in this very landing.
    CreatureDouble* dying = Creature(2, 5, 2, 3);
    // A placeholder cell carrying a handler is not a creature.
    CreatureDouble* placeholder = Creature(5, 5, 2, 5, BubbleType::BoxingAI);
    BubbleWidget* shot = Put(4, 6, 0, BubbleType::Normal);
    mBoard->BossAIBubble_CheckHitted(shot);
    // This creature came with life 0: it takes no hit and is still handed over, although it is two
    // rings away and its range is 1.
    EXPECT_TRUE(dead->hits.empty());
    EXPECT_EQ(dying->hits, std::vector<std::int32_t>{0});
    EXPECT_EQ(placeholder->Park(), "");
    std::vector<BubbleWidget*> expected{mBoard->Get(4, 4), mBoard->Get(2, 5)};
    // Both lists are sorted by pointer because the order of the handover is not part of what is
    // tested.
    std::sort(expected.begin(), expected.end());
    std::vector<BubbleWidget*> got = mPuzzle.dead;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
}

TEST_F(CrossBoardHooksTest, TheIdleFaceTakesTheCreaturesAtlasAndPlaysIdleFrames) {
    Resource("addons/atlas/sheet.tex", assettest::RawTexture(16, 16, 1, 1, 16 * 16));
    // The walk frame is there to show that the idle prefix keeps it out of the loop.
    Resource("addons/atlas/CAT.atlas", R"({"texture": "addons/atlas/sheet", "sprites": {
        "idle-01": {"width": 8, "height": 8}, "idle-02": {"width": 8, "height": 8},
        "walk-01": {"width": 8, "height": 8}}})");
    engine::SceneObject* face = engine::SceneObject::Create("face");
    auto* sprite = face->AddComponent<engine::UiSprite>();
    auto* animation = face->AddComponent<engine::UiSpriteAnimation>();
    // Paused first, so that isPlaying() below can be true only if the face call started the
    // animation.
    animation->Pause();
    CrossBoard::BossAIBubble_TutoFace(sprite, BubbleType::Yeti);
    ASSERT_NE(sprite->atlas(), nullptr);
    EXPECT_EQ(sprite->atlas()->name(), "CAT");
    EXPECT_EQ(sprite->spriteName(), "idle-01");
    EXPECT_EQ(animation->framesPerSecond, 4);
    EXPECT_EQ(animation->namePrefix, "idle-");
    EXPECT_TRUE(animation->loop);
    EXPECT_TRUE(animation->isPlaying());
    // At four frames a second the next idle frame shows after a quarter second, then the loop.
    Frames(26);
    EXPECT_EQ(sprite->spriteName(), "idle-02");
    // With two idle frames the step after idle-02 goes back to idle-01 and never on to walk-01.
    Frames(25);
    EXPECT_EQ(sprite->spriteName(), "idle-01");
    // Locking both stops the animation and puts it back on frame 0.
    CrossBoard::BossAIBubble_LockFrame(animation);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(animation->frameIndex(), 0);
    // The new prefix shows its first sprite at once, before another frame runs, and playing
    // resumes after the lock.
    CrossBoard::BossAIBubble_PlayAnimation(animation, "walk-", false, 12);
    EXPECT_EQ(sprite->spriteName(), "walk-01");
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_FALSE(animation->loop);
}

TEST_F(CrossBoardHooksTest, AFaceTypeOutsideTheCreaturesIsLoggedAndNothingIsDone) {
    engine::SceneObject* face = engine::SceneObject::Create("face");
    auto* sprite = face->AddComponent<engine::UiSprite>();
    auto* animation = face->AddComponent<engine::UiSpriteAnimation>();
    testsupport::LogCapture log;
    CrossBoard::BossAIBubble_TutoFace(sprite, 2011);
    CrossBoard::BossAIBubble_TutoFace(sprite, 1999);
    EXPECT_TRUE(log.Contains("type 2011 is no creature face"));
    EXPECT_EQ(sprite->atlas(), nullptr);
    // The test sets no rate, so 30 is the component's own value; a face call that got through
    // would have left 4.
    EXPECT_EQ(animation->framesPerSecond, 30);
    // A valid type with a null sprite must return without touching anything.
    CrossBoard::BossAIBubble_TutoFace(nullptr, BubbleType::Dog);
}

}  // namespace
}  // namespace board_test
