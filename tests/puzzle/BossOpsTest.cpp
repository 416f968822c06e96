// The boss operations on the board and the wing flights, over the board fixture on the
// virtual clock (100 frames a second), with a recording creature.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DropFixture.h"
#include "board/BubbleType.h"
#include "board/ScopedList.h"
#include "engine/Tweens.h"
#include "puzzle/PuzzleHelpers.h"

namespace puzzle_test {
namespace {

// A creature that notes the calls of the turn.
class Recorder : public EntityAIHandler {
public:
    // Set by Creature() to the fixture's list and used without a null check, so a Recorder made
    // any other way must be given a log before the board calls it.
    std::vector<std::string>* log = nullptr;
    std::string name;
    // Runs inside SpellCast, after the cast is logged, so a test can change the board while the
    // turn is still going through its bosses. Left empty, the cast is only logged.
    std::function<void()> onSpell;
    void SpellCast() override {
        log->push_back(name + " casts");
        if (onSpell) onSpell();
    }
    void SkipCast() override { log->push_back(name + " skips"); }
    void InitBoard() override { log->push_back(name + " init"); }
};

class BossOpsTest : public DropFixture {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the next assignment writes into the board
        // that the base fixture provides.
        DropFixture::SetUp();
        // Ten rows on screen.
        mBoard->mDrawArea = {0, 0, 640, 520};
    }

    // A creature object under the boss at world position `at`.
    Recorder* Creature(BubbleWidget* boss, const std::string& name, engine::Vector3 at = {}) {
        engine::SceneObject* etc = engine::SceneObject::Create("etc", &boss->sceneObject());
        // The position is set in world space, so a test can place the creature anywhere whatever
        // cell its boss holds. The zone test below depends on this.
        etc->transform().SetPosition(at);
        // This link is how the turn finds the creature. A boss whose mBubbleEtc was not filled in
        // here is passed over, as the one in column 7 of the zone test shows.
        boss->mBubbleEtc = etc;
        auto* r = etc->AddComponent<Recorder>();
        r->log = &mLog;
        r->name = name;
        return r;
    }

    // The resting place of a cell with depth flattened to 0. Off() measures a bubble's local
    // position against it, so 0 means exactly on its cell, and a leftover z offset would count as
    // distance too.
    static engine::Vector3 Home(BlockPoint cell) {
        engine::Vector3 p = BubblesFooter::coordinate.PuzzleToWorld(cell, true);
        p.z = 0;
        return p;
    }
    static float Off(const BubbleWidget* b) {
        return engine::Vector3::Distance(b->transform().localPosition(), Home(b->GetIsPoint()));
    }

    // Shared by all recorders of a test, so it keeps the order of calls across creatures and not
    // just the calls of each one.
    std::vector<std::string> mLog;
};

TEST_F(BossOpsTest, AKnockedOffBossFliesAlongTheMirroredLastSegmentThenGoesBack) {
    const engine::Vector3 up{0, 1, 0};
    // Component of a unit vector at 45 degrees. In the first case the last segment is (200,100) -
    // (300,0) = (-100,100), or (-r, r) normalised. Mirrored at the normal n = (0,-1) by d -
    // 2(d·n)n, it becomes (-r, r - 2r) = (-r, -r).
    const float r = std::sqrt(0.5f);
    const struct {
        std::vector<engine::Vector3> path;
        engine::Vector3 normal, direction;
    } cases[] = {
        // The shot bounced off the right wall: its last segment runs up and left; the
        // reflection at the downward normal turns it down and left.
        {{{0, -300, 0}, {300, 0, 0}, {200, 100, 0}}, {0, -1, 0}, {-r, -r, 0}},
        // One point: the aim (straight up) reflected at the downward normal.
        {{{0, -300, 0}}, {0, -1, 0}, {0, -1, 0}},
    };
    for (const auto& c : cases) {
        BubbleWidget* snake = Put(4, 2, 0, BubbleType::BlackCat);
        ASSERT_NE(snake, nullptr);
        mPuzzle->mShooterDirection = up;
        mPuzzle->mLeadMovePath = c.path;
        // Turns false once the widget goes back to its pool, which a plain pointer could not show.
        // The pool may hand the same object out again in the next round of this loop.
        const engine::PooledRef<BubbleWidget> held(snake);
        mPuzzle->BossAIBubble_Bouncing(snake, c.normal);
        EXPECT_EQ(mBoard->Get(4, 2), nullptr);
        EXPECT_EQ(snake->mDepthOffset, 20);
        const engine::Vector3 target = Home({4, 2}) + c.direction * 800.0f;
        // Jumps the flight to its end, so the full 800 units along the expected direction can be
        // checked without waiting on the clock.
        engine::Tweens::CompleteTarget(&snake->sceneObject(), false);
        const engine::Vector3 end = snake->transform().localPosition();
        EXPECT_NEAR(end.x, target.x, 0.01f);
        EXPECT_NEAR(end.y, target.y, 0.01f);
        // The first flight was cut short, so a second one is started and left to run on the clock.
        // This is the one whose end must return the boss to its pool.
        mPuzzle->BossAIBubble_Bouncing(snake, c.normal);
        Seconds(1.9f);
        EXPECT_FALSE(held) << "back to its pool at the end";
    }
}

TEST_F(BossOpsTest, AKnockedOffBossReusedDuringItsFlightIsNotRecycledByIt) {
    BubbleWidget* boss = Put(4, 2, 0, BubbleType::BlackCat);
    mPuzzle->mLeadMovePath = {{0, 0, 0}};
    mPuzzle->BossAIBubble_Bouncing(boss, {0, -1, 0});
    // Recycled by hand while the flight is still running. The flight's own ending must then notice
    // that the widget is no longer the boss it started with.
    puzzle::Recycle(boss);
    BubbleWidget* again = Put(1, 1, 0, BubbleType::Normal);
    ASSERT_EQ(again, boss) << "the pool hands the same object out again";
    const engine::PooledRef<BubbleWidget> held(again);
    // Longer than the whole flight, which ends within 1.9 s in the test above. A flight that
    // recycled by bare pointer would take the new bubble off cell (1, 1) here.
    Seconds(2);
    EXPECT_TRUE(held);
    EXPECT_EQ(mBoard->Get(1, 1), again);
}

TEST_F(BossOpsTest, ThePushReachesFourRingsNearerOnesFurtherAndNeverTheBoss) {
    BubbleWidget* boss = Put(4, 4, 0, BubbleType::BlackCat);
    BubbleWidget* near = Put(5, 4, 0, BubbleType::Normal);   // ring 1
    BubbleWidget* mid = Put(6, 4, 0, BubbleType::Normal);    // ring 2
    BubbleWidget* far = Put(8, 4, 0, BubbleType::Normal);    // ring 4
    BubbleWidget* beyond = Put(9, 4, 0, BubbleType::Normal);  // ring 5
    BubbleWidget* cover = Put(5, 4, 0, BubbleType::Leaves);
    // A bubble drawn where the boss stands: no direction, so it is left alone.
    BubbleWidget* onTop = Put(4, 3, 0, BubbleType::Normal);
    onTop->transform().SetLocalPosition(boss->transform().localPosition());
    const engine::Vector3 onTopAt = onTop->transform().localPosition();
    mPuzzle->BossAIBubble_Expo(boss, 0.5f);
    // Sampled while the push is under way. The offsets must fall with the ring: near (1) over mid
    // (2) over far (4), which is still above 0, while ring 5 has not moved at all.
    Seconds(0.2f);
    EXPECT_EQ(Off(boss), 0);
    EXPECT_GT(Off(near), Off(mid));
    EXPECT_GT(Off(mid), Off(far));
    EXPECT_GT(Off(far), 0);
    EXPECT_EQ(Off(beyond), 0);
    EXPECT_GT(Off(cover), 0) << "the cover moves with its bubble";
    EXPECT_EQ(onTop->transform().localPosition(), onTopAt);
    // Inward first: the near bubble starts toward the boss.
    EXPECT_LT(near->transform().localPosition().x, Home({5, 4}).x);
    Seconds(0.6f);
    // Home, in whole units.
    for (const BubbleWidget* b : {near, far}) {
        const engine::Vector3 p = b->transform().localPosition();
        // The landing position is rounded to whole units, so a bubble may rest a fraction away
        // from its exact cell place. That is why this allows half a unit where the boss itself is
        // compared with exactly 0.
        EXPECT_LT(Off(b), 0.5f);
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
}

TEST_F(BossOpsTest, ADeadWormPopsItsThreeRowsAndAnyOtherBossOnlyItsNeighbours) {
    BubbleWidget* worm = Put(4, 0, 0, BubbleType::Worm);
    BubbleWidget* cover = Put(4, 0, 0, BubbleType::Leaves);
    BubbleWidget* creator = Put(4, 0, 0, BubbleType::Bee);
    ASSERT_NE(worm, nullptr);
    ASSERT_EQ(mBoard->GetCover(4, 0), cover);
    ASSERT_EQ(mBoard->GetCreator(4, 0), creator);
    // Counts the BoxingAI bubbles in the given rows, both ends included. Empty cells give null
    // from Get and are skipped.
    auto placeholders = [this](std::int32_t fromRow, std::int32_t toRow) {
        int n = 0;
        for (std::int32_t y = fromRow; y <= toRow; ++y)
            for (std::int32_t x = 0; x < 10; ++x)
                if (const BubbleWidget* w = mBoard->Get(x, y); w && w->mBubbleInfo->t == BubbleType::BoxingAI) ++n;
        return n;
    };
    // The test put none of these itself: placing the worm filled the cells around it with 18
    // placeholders.
    ASSERT_EQ(placeholders(0, 1), 18);
    // Taken with the worm, its cover, its creator and the 18 placeholders all handed out, so the
    // two later counts can be read as differences from it.
    const std::size_t before = HandedOut();
    mPuzzle->BossAIBubble_DeadGrid(worm);
    EXPECT_EQ(placeholders(0, 1), 0);
    EXPECT_EQ(mBoard->Get(4, 0), nullptr);
    EXPECT_EQ(mBoard->GetCover(4, 0), nullptr);
    EXPECT_EQ(mBoard->GetCreator(4, 0), nullptr);
    EXPECT_TRUE(mBoard->GetBossAIBubbles().empty());
    EXPECT_EQ(HandedOut(), before - 2) << "cover and creator went back; the worm stays to its death";
    Seconds(1);
    // 2 for cover and creator plus 18 placeholders makes 20. The placeholders left the board at
    // once but return to the pool only after their pop, and the worm is still handed out.
    EXPECT_EQ(HandedOut(), before - 20) << "each popped placeholder went back";

    // An owl among placeholders two rings deep: only its six neighbours pop.
    mBoard->Init();
    BubbleWidget* owl = Put(4, 4, 0, BubbleType::Owl);
    ScopedList<BlockPoint> ring2;
    BubblesFooter::GetNeighbor2Points(*ring2, {4, 4}, 2);
    for (std::int32_t i = 0; i < ring2->Count(); ++i)
        if (!mBoard->Get(ring2->Item(i))) Put(ring2->Item(i).x, ring2->Item(i).y, 0, BubbleType::BoxingAI);
    // Two rings around a cell hold 6 + 12 = 18 cells. Popping only the inner ring leaves the 12
    // checked below.
    ASSERT_EQ(placeholders(0, 8), 18);
    mPuzzle->BossAIBubble_DeadGrid(owl);
    EXPECT_EQ(placeholders(0, 8), 12);
}

TEST_F(BossOpsTest, BossesWhoseSquareTouchesTheAimingZoneCastTheOthersSkip) {
    mPuzzle->mTouchCtrl = std::make_unique<BubblePuzzle::CONTROL_T>(mPuzzle);
    mPuzzle->mTouchCtrl->mTouchBoard = {0, 0, 600, 400};
    // Squares of side 64 from their lower-left corner.
    BubbleWidget* inside = Put(1, 0, 0, BubbleType::BlackCat);
    BubbleWidget* partly = Put(3, 0, 0, BubbleType::BlackCat);
    BubbleWidget* above = Put(5, 0, 0, BubbleType::BlackCat);
    Put(7, 0, 0, BubbleType::BlackCat);  // no creature object: not visited
    // The zone spans x 0 to 600 and y 0 to 400. "inside" covers 100 to 164 both ways. "partly"
    // covers x -40 to 24 and y 350 to 414, so a corner overlaps. "above" starts at y 400, and
    // sharing just the edge does not count as touching.
    Recorder* a = Creature(inside, "inside", {100, 100, 0});
    Creature(partly, "partly", {-40, 350, 0});
    Creature(above, "above", {100, 400, 0});
    // The first cast takes its own boss off the board's list: the turn still visits all.
    a->onSpell = [this, inside] { mBoard->RemoveBossAI(inside); };
    mPuzzle->BossAIBubble_CheckRound(false);
    EXPECT_EQ(mLog, (std::vector<std::string>{"inside casts", "partly casts", "above skips"}));
    mLog.clear();
    // The set-up pass calls InitBoard on every listed boss with a creature, whether or not it
    // touches the zone. "inside" is absent because its cast removed it from the list.
    mPuzzle->BossAIBubble_CheckRound(true);
    EXPECT_EQ(mLog, (std::vector<std::string>{"partly init", "above init"}));
}

TEST_F(BossOpsTest, AJumpingBossLeavesCoverAndCreatorBehindAndStaysWithoutAFreeCell) {
    BubbleWidget* boss = Put(4, 0, 0, BubbleType::BlackCat);
    Put(4, 0, 0, BubbleType::Leaves);
    Put(4, 0, 0, BubbleType::Bee);
    // Counted after the cover and the creator are in place, so their return shows up as exactly 2
    // while the boss stays handed out.
    const std::size_t before = HandedOut();
    mPuzzle->BossAIBubble_Wing(boss);
    const BlockPoint to = boss->GetIsPoint();
    EXPECT_NE(to, BlockPoint(4, 0));
    EXPECT_EQ(mBoard->Get(to), boss);
    EXPECT_EQ(boss->mBubbleState, BubbleState::Fly);
    EXPECT_EQ(mBoard->Get(4, 0), nullptr);
    EXPECT_EQ(mBoard->GetCover(4, 0), nullptr);
    EXPECT_EQ(mBoard->GetCreator(4, 0), nullptr);
    EXPECT_EQ(HandedOut(), before - 2) << "the old cell's cover and creator went back to their pools";
    Seconds(1);
    EXPECT_EQ(boss->mBubbleState, BubbleState::Stay);
    EXPECT_EQ(Off(boss), 0);

    // One column: the boss's own cell is the only free edge cell (it is busy), so it stays.
    BubblesFooter::coordinate = Coordinate(1, 100);
    mBoard->Init();
    BubbleWidget* alone = Put(0, 0, 0, BubbleType::BlackCat);
    // A marker as well as a busy state: a jump would set Fly, so finding Match at the end shows
    // that the boss was left alone.
    alone->mBubbleState = BubbleState::Match;
    ScopedList<BlockPoint> free;
    mBoard->GetEdgeBubblePointsInScreen(*free);
    // Guards the premise. The busy boss's own cell is offered as free, so Wing receives a list
    // that is not empty and must still not jump.
    ASSERT_EQ(free->ToVector(), std::vector<BlockPoint>{BlockPoint(0, 0)});
    mPuzzle->BossAIBubble_Wing(alone);
    EXPECT_EQ(mBoard->Get(0, 0), alone);
    EXPECT_EQ(alone->mBubbleState, BubbleState::Match);
}

TEST_F(BossOpsTest, TenWingsOnFourFreeCellsTakeThoseFirstThenAFreshListAndSoundOnce) {
    for (std::int32_t x = 0; x < 10; ++x) Put(x, 0, 0, BubbleType::Normal);
    ScopedList<BlockPoint> points;
    for (std::int32_t x : {1, 3, 5, 7}) points->Add(BlockPoint(x, 1));
    const std::vector<BlockPoint> first = points->ToVector();
    puzzle::WidgetList wings;
    for (int i = 0; i < 10; ++i) {
        // The wings start under the drop position and hold no cell on the board. AnimationWing is
        // what gives each of them one.
        BubbleWidget* w = BubbleWidget::Create(mPuzzle->kDropPosition.Get());
        w->SetData(std::make_shared<BubbleData::Bubble>(0, 0, 2, BubbleType::Wing), 0, 0);
        wings.emplace_back(w);
    }
    // AnimationWing empties the list it is given, so the references are copied first to follow the
    // wings afterwards.
    const puzzle::WidgetList flying = wings;
    mPuzzle->AnimationWing(*points, wings);
    EXPECT_TRUE(wings.empty());
    EXPECT_EQ(Count(BubbleSound::WING), 1);
    std::vector<BlockPoint> cells;
    for (const auto& ref : flying) {
        ASSERT_TRUE(ref) << "every wing found a cell";
        cells.push_back(ref->GetIsPoint());
        EXPECT_EQ(mBoard->Get(cells.back()), ref.Get());
        EXPECT_EQ(ref->mBubbleState, BubbleState::Fly);
    }
    // Must run before the sort, while index i still means the i-th wing. With the check below that
    // no cell repeats, it proves that the first four wings use up all four given cells.
    for (int i = 0; i < 4; ++i) EXPECT_NE(std::find(first.begin(), first.end(), cells[i]), first.end()) << i;
    // Sorting by row and then column brings equal cells together, which adjacent_find needs to
    // detect a cell taken twice.
    std::sort(cells.begin(), cells.end(), [](BlockPoint a, BlockPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "ten different cells";
    Seconds(1);
    for (const auto& ref : flying) EXPECT_EQ(ref->mBubbleState, BubbleState::Stay);
}

TEST_F(BossOpsTest, TheSwapExchangesCellsAndFliesLeftOverTheTop) {
    BubbleWidget* left = Put(2, 2, 1, BubbleType::Normal);
    BubbleWidget* right = Put(5, 2, 0, BubbleType::Normal);
    const engine::Vector3 a = left->transform().localPosition();
    const engine::Vector3 b = right->transform().localPosition();
    mPuzzle->BossAIBubble_Replacement(left, right);
    EXPECT_EQ(mBoard->Get(2, 2), right);
    EXPECT_EQ(mBoard->Get(5, 2), left);
    // About halfway through the swap. Both bubbles share row 2, so a.y is the base height for
    // both: left must be over it and right under it.
    Seconds(0.28f);
    EXPECT_GT(left->transform().localPosition().y, a.y + 30);
    EXPECT_LT(right->transform().localPosition().y, a.y - 30);
    Seconds(0.3f);
    EXPECT_EQ(left->transform().localPosition(), b);
    EXPECT_EQ(right->transform().localPosition(), a);
}

TEST_F(BossOpsTest, SpellColoursFallBackToTheLevelsColours) {
    mPuzzle->mCurrentLevel.boardCondition.color = {3, 4};
    ScopedList<std::int32_t> colors;
    mPuzzle->BossAIBubble_GetRemainColor(*colors);
    EXPECT_EQ(colors->ToVector(), (std::vector<std::int32_t>{3, 4}));
    Put(4, 0, 1, BubbleType::Normal);
    // The list is used twice, so it is emptied first. Otherwise the fallback colours 3 and 4 could
    // still be in it when colour 1 is expected alone.
    colors->Clear();
    mPuzzle->BossAIBubble_GetRemainColor(*colors);
    EXPECT_EQ(colors->ToVector(), std::vector<std::int32_t>{1});
}

TEST_F(BossOpsTest, TreeEyesFollowTheAimOnlyWhileADotShowsAndAHookIsInstalled) {
    BubbleWidget* tree = Put(4, 4, 0, BubbleType::Tree);
    Creature(tree, "tree");
    std::vector<engine::Vector3> seen;
    // Of length 5 on purpose: the hook must receive the unit vector (3/5, 4/5), not the raw aim.
    mPuzzle->mShooterDirection = {3, 4, 0};
    mPuzzle->mLeadDirections = {engine::SceneObject::Create("dot", mOwner)};
    mPuzzle->mDirectionCount = 1;
    mPuzzle->BossAIBubble_EyeFromShoot();  // no hook yet
    BubblePuzzle::SetTreeEyeHook([&](EntityAIHandler&, engine::Vector3 d) { seen.push_back(d); });
    mPuzzle->BossAIBubble_EyeFromShoot();
    mPuzzle->mDirectionCount = 0;
    mPuzzle->BossAIBubble_EyeFromShoot();
    // The hook is static and captures the local list by reference, so it has to be removed before
    // the test returns. It comes before the ASSERT because a failing ASSERT leaves the function at
    // once.
    BubblePuzzle::SetTreeEyeHook({});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].x, 0.6f, 1e-6f);
    EXPECT_NEAR(seen[0].y, 0.8f, 1e-6f);
}

}  // namespace
}  // namespace puzzle_test
