// Filling the board: the level build (F1), the footprints of multi-cell pieces, growth and
// its cap, the Set family with the ghost memory, taking widgets out, overwrites, the
// refused cells, and Init returning every widget to its pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "BoardFixture.h"
#include "BoardGeometryFixture.h"
#include "board/BrokenState.h"
#include "board/BubbleType.h"
#include "engine/UiPanel.h"
#include "support/TestSupport.h"

namespace board_test {
namespace {

using BubbleData::Bubble;

// Starts each test on a board whose Init has already run, because Put is refused while the grids
// do not exist. The last test below builds on BoardFixture directly to check that refusal.
class CrossBoardFillTest : public BoardFixture {
protected:
    // The base set-up has to come first, as Init is called on the board the base fixture supplies.
    void SetUp() override {
        BoardFixture::SetUp();
        mBoard->Init();
    }

    // The cells of `grid` that hold a widget of type t, sorted by (y, x).
    std::vector<BlockPoint> CellsOfType(std::int32_t t) const {
        std::vector<BlockPoint> cells;
        // Rows form the outer loop, so the result is already in (y, x) order and needs no sort.
        // GetSlot is used instead of Get because Get answers null for the tenth slot of a short
        // row, which would hide placeholders stored there, such as (9, 1) under a balloon at (9,
        // 2).
        for (std::int32_t y = 0; y < mBoard->mBoardHeight; ++y)
            for (std::int32_t x = 0; x < mBoard->mBoardWidth; ++x)
                if (BubbleWidget* w = mBoard->GetSlot(mBoard->grid, x, y); w && w->mBubbleInfo->t == t)
                    cells.emplace_back(x, y);
        return cells;
    }
    // Puts an expected footprint into the order CellsOfType returns, so that a case can list its
    // cells freely. The row is compared first: (1, 0) comes before (0, 1). The vector is taken by
    // value, so the case itself is not reordered.
    static std::vector<BlockPoint> Sorted(std::vector<BlockPoint> cells) {
        std::sort(cells.begin(), cells.end(),
                  [](BlockPoint a, BlockPoint b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return cells;
    }
    // Covers the lists kept beside the grids, but not mRemainGhostBubble, which is a single
    // reference and is checked on its own in the ghost tests.
    bool SideListsEmpty() const {
        return mBoard->mCloudBubbles.empty() && mBoard->mGhostBubbles.empty() && mBoard->mSpikeBubbles.empty() &&
               mBoard->mRotaryWheels.empty() && mBoard->mWaterBombBubbles.empty() && mBoard->mCopyBubbles.empty() &&
               mBoard->mBossAIBubbles.empty();
    }
    // The F1 level: rows from the bottom, the highest row 2, colours {3}.
    void FillF1() { board_test::FillF1(*mBoard); }
};

TEST_F(CrossBoardFillTest, InitMakesThreeEmptyGridsOfTenByHundred) {
    EXPECT_EQ(mBoard->mBoardWidth, 10);
    EXPECT_EQ(mBoard->mBoardHeight, 100);
    // Each grid is a full rectangle, 10 x 100 = 1000 slots, although odd rows have only nine
    // usable columns here. The spare slot of a short row exists in storage.
    for (const auto* cells : {&mBoard->grid, &mBoard->gridCover, &mBoard->gridCreator}) EXPECT_EQ(cells->size(), 1000u);
    EXPECT_EQ(mBoard->GetLastCols(), 0);
    EXPECT_TRUE(SideListsEmpty());
}

TEST_F(CrossBoardFillTest, TheF1LevelIsFiledCellByCell) {
    FillF1();
    // A failed ASSERT_NE returns from the lambda only. It protects the reads of w that follow,
    // while the test goes on to the next expected cell.
    const auto expect = [&](std::int32_t x, std::int32_t y, std::int32_t c, std::int32_t t) {
        BubbleWidget* w = mBoard->Get(x, y);
        ASSERT_NE(w, nullptr) << x << "," << y;
        EXPECT_EQ(w->mBubbleInfo->c, c) << x << "," << y;
        EXPECT_EQ(w->mBubbleInfo->t, t) << x << "," << y;
        EXPECT_EQ(w->GetIsPoint(), BlockPoint(x, y));
        EXPECT_EQ(w->sceneObject().name(), "bubble[" + std::to_string(x) + "," + std::to_string(y) + "]");
        EXPECT_EQ(w->transform().parent(), &mBoard->drawBoard->transform());
    };
    expect(4, 0, 0, BubbleType::Normal);
    expect(5, 0, 1, BubbleType::Normal);
    expect(8, 0, 23, BubbleType::Normal);
    expect(4, 2, 2, BubbleType::LargeBalloon);
    expect(0, 2, 3, BubbleType::Normal);  // random, from the one colour {3}
    // Row 2 is full, and the short rows next to it are shifted by half a cell, so columns 3 and 4
    // of rows 1 and 3 touch column 4. With (3, 2) and (5, 2) that makes the six cells around the
    // anchor.
    const std::vector<BlockPoint> boxing{{3, 1}, {4, 1}, {3, 2}, {5, 2}, {3, 3}, {4, 3}};
    EXPECT_EQ(CellsOfType(BubbleType::BoxingLargeBalloon), boxing);
    for (BlockPoint p : boxing) {
        BubbleWidget* w = mBoard->Get(p);
        expect(p.x, p.y, 2, BubbleType::BoxingLargeBalloon);
        // Each placeholder points back at the anchor (4, 2), and its state is Boxing where the
        // anchor's is Full, so code that meets a placeholder can find the piece it belongs to.
        EXPECT_EQ(w->mBoxingPoint, BlockPoint(4, 2));
        EXPECT_EQ(w->mBrokenState, BrokenState::Boxing);
    }
    EXPECT_EQ(mBoard->Get(4, 2)->mBrokenState, BrokenState::Full);
    // The rope shares cell (0, 2) with a normal bubble: covers live in their own grid and do not
    // displace what is below.
    ASSERT_NE(mBoard->GetCover(0, 2), nullptr);
    EXPECT_EQ(mBoard->GetCover(0, 2)->mBubbleInfo->t, BubbleType::Rope);
    EXPECT_EQ(mBoard->GetCover(0, 2)->mDepthOffset, 4);
    ASSERT_NE(mBoard->GetCreator(9, 0), nullptr);
    EXPECT_EQ(mBoard->GetCreator(9, 0)->mBubbleInfo->t, BubbleType::Bee);
    // The bee is only in the creator grid, so the main grid still reports the cell as empty.
    EXPECT_EQ(mBoard->Get(9, 0), nullptr);
    // The count is the highest occupied row plus one, and placeholders count too: the balloon is
    // anchored in row 2 but reaches row 3, which gives 4.
    EXPECT_EQ(mBoard->GetLastCols(), 4);
    EXPECT_TRUE(SideListsEmpty());
    // Placed on its cell with the board's zoom.
    BubbleWidget* green = mBoard->Get(5, 0);
    EXPECT_EQ(green->transform().localPosition(), BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(5, 0), true));
}

TEST_F(CrossBoardFillTest, CreateTakesTheRowArgumentTheEventFlagAndAColourOfTheList) {
    const std::array<std::int32_t, 2> colors{2, 4};
    // The record says row 5, but the row passed beside it is 0, and that one wins. Colour 99 asks
    // for a random pick from the list, so the check accepts either 2 or 4.
    BubbleWidget* w = mBoard->Create(Bubble{3, 5, 99, 0}, colors, false, 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetIsPoint(), BlockPoint(3, 0));
    EXPECT_TRUE(w->mBubbleInfo->c == 2 || w->mBubbleInfo->c == 4);
    EXPECT_EQ(mBoard->GetLastCols(), 1);
    // The event flag replaces the Cloud type before the widget is filed, so it must not turn up in
    // the cloud list.
    BubbleWidget* e = mBoard->Create(Bubble{1, 0, 0, BubbleType::Cloud}, colors, true, 0, 1);
    EXPECT_EQ(e->mBubbleInfo->t, BubbleType::Event);
    EXPECT_TRUE(mBoard->mCloudBubbles.empty());
    // The given record is copied, not held.
    Bubble mine{6, 0, 1, 0};
    BubbleWidget* c = mBoard->Create(mine, colors, false, 0, 2);
    mine.c = 5;
    EXPECT_EQ(c->mBubbleInfo->c, 1);
}

TEST_F(CrossBoardFillTest, SideListsFollowTheTypes) {
    struct Case {
        std::int32_t t;
        CrossBoard::WidgetList CrossBoard::*list;
    };
    // Each case holds a pointer to member, so one loop can check lists that are separate fields of
    // the board. Ghosts and spikes share one list between their enabled and disabled types.
    const std::array<Case, 9> cases{{{BubbleType::GhostEnable, &CrossBoard::mGhostBubbles},
                                     {BubbleType::GhostDisable, &CrossBoard::mGhostBubbles},
                                     {BubbleType::SpikeEnable, &CrossBoard::mSpikeBubbles},
                                     {BubbleType::SpikeDisable, &CrossBoard::mSpikeBubbles},
                                     {BubbleType::Cloud, &CrossBoard::mCloudBubbles},
                                     {BubbleType::Copy, &CrossBoard::mCopyBubbles},
                                     {BubbleType::WaterBomb, &CrossBoard::mWaterBombBubbles},
                                     {BubbleType::RotaryWheel, &CrossBoard::mRotaryWheels},
                                     {BubbleType::Dog, &CrossBoard::mBossAIBubbles}}};
    std::int32_t x = 0;
    for (const Case& c : cases) {
        BubbleWidget* w = Put(x++, 0, 0, c.t);
        const auto& list = mBoard->*c.list;
        ASSERT_EQ(list.size(), 1u) << c.t;
        EXPECT_EQ(list.back().Get(), w) << c.t;
        // Emptying the board after each case keeps the expected size at 1 even where two
        // consecutive cases use the same list.
        mBoard->Init();
    }
    // Covers and creators by type.
    EXPECT_NE(Put(1, 1, 0, BubbleType::Leaves), nullptr);
    // Put returns the widget whichever grid took it, so the tests look in the grids to see where a
    // type went.
    EXPECT_EQ(mBoard->Get(1, 1), nullptr);
    EXPECT_NE(mBoard->GetCover(1, 1), nullptr);
    Put(2, 1, 0, BubbleType::Ladybird);
    EXPECT_NE(mBoard->GetCreator(2, 1), nullptr);
    Put(3, 1, 0, BubbleType::WaterFog);
    EXPECT_NE(mBoard->GetCover(3, 1), nullptr);
}

TEST_F(CrossBoardFillTest, FootprintsOfMultiCellPieces) {
    struct Case {
        const char* what;
        BlockPoint at;
        std::int32_t c, t, placeholder;
        std::vector<BlockPoint> cells;
    };
    // For ice and wood the colour field selects the shape: the same Wood type at (4, 2) takes two
    // extra cells with c = 3, one with c = 2 and none with c = 1. The lists hold placeholders
    // only, not the anchor.
    const std::vector<Case> cases{
        {"ice triangle", {4, 2}, 1, BubbleType::IceCube, BubbleType::BoxingIceCube, {{3, 3}, {4, 3}}},
        {"ice diamond", {4, 2}, 2, BubbleType::IceCube, BubbleType::BoxingIceCube, {{4, 1}, {5, 2}, {4, 3}}},
        {"ice one cell", {4, 2}, 0, BubbleType::IceCube, BubbleType::BoxingIceCube, {}},
        {"wood three", {4, 2}, 3, BubbleType::Wood, BubbleType::BoxingWood, {{3, 1}, {4, 1}}},
        {"wood two", {4, 2}, 2, BubbleType::Wood, BubbleType::BoxingWood, {{5, 2}}},
        {"wood brick", {4, 2}, 1, BubbleType::Wood, BubbleType::BoxingWood, {}},
        {"tree", {0, 0}, 0, BubbleType::Tree, BubbleType::BoxingAI, {{1, 0}, {0, 1}}},
        // A balloon in the last column of a full row fills the slots of the short rows.
        {"balloon at the edge", {9, 2}, 0, BubbleType::LargeBalloon, BubbleType::BoxingLargeBalloon,
         {{8, 1}, {9, 1}, {8, 2}, {8, 3}, {9, 3}}},
    };
    for (const Case& c : cases) {
        // Placeholders of the previous case would otherwise be counted again, since several cases
        // share a placeholder type.
        mBoard->Init();
        ASSERT_NE(Put(c.at.x, c.at.y, c.c, c.t), nullptr) << c.what;
        EXPECT_EQ(CellsOfType(c.placeholder), Sorted(c.cells)) << c.what;
    }
    // This relies on the edge balloon being the last case, so it is still on the board. Its
    // placeholder at (9, 1) lies past the short row's end: Get hides it, GetSlot shows it.
    EXPECT_EQ(mBoard->Get(9, 1), nullptr);
    EXPECT_NE(mBoard->GetSlot(mBoard->grid, 9, 1), nullptr);

    mBoard->Init();
    Put(4, 0, 0, BubbleType::Worm);
    const std::vector<BlockPoint> worm = CellsOfType(BubbleType::BoxingAI);
    // Rows 0 and 1 have 10 + 9 = 19 usable cells; without the anchor at (4, 0) that leaves 18.
    // Only the anchor is listed as a creature, not its placeholders.
    EXPECT_EQ(worm.size(), 18u);
    EXPECT_TRUE(std::none_of(worm.begin(), worm.end(), [](BlockPoint p) { return p.y > 1 || p == BlockPoint(4, 0); }));
    EXPECT_EQ(mBoard->mBossAIBubbles.size(), 1u);
}

TEST_F(CrossBoardFillTest, AFootprintPastTheLastRowGrowsTheBoardFirst) {
    // Row 99 exists, but the balloon's lower neighbours lie in row 100. The height must reach 150
    // before they are written, or they would have no slot.
    Put(4, 99, 0, BubbleType::LargeBalloon);
    EXPECT_EQ(mBoard->mBoardHeight, 150);
    ASSERT_NE(mBoard->Get(4, 100), nullptr);
    EXPECT_EQ(mBoard->Get(4, 100)->mBubbleInfo->t, BubbleType::BoxingLargeBalloon);
    EXPECT_EQ(mBoard->GetLastCols(), 101);
}

TEST_F(CrossBoardFillTest, SetGrowsByFiftyRowsUntilTheRowFits) {
    BubbleWidget* top = Put(0, 0, 1, 0);
    BubbleWidget* shot = BubbleWidget::Create(nullptr);
    // Row 100 needs 101 rows, so one step of 50 is enough: 150 rows of 10 give 1500 slots. All
    // three grids must grow together, and widgets already filed keep their cells.
    mBoard->Set({2, 100}, shot);
    EXPECT_EQ(mBoard->mBoardHeight, 150);
    for (const auto* cells : {&mBoard->grid, &mBoard->gridCover, &mBoard->gridCreator}) EXPECT_EQ(cells->size(), 1500u);
    EXPECT_EQ(mBoard->Get(0, 0), top);
    EXPECT_EQ(mBoard->Get(2, 100), shot);
    EXPECT_EQ(mBoard->GetLastCols(), 101);
    EXPECT_EQ(shot->sceneObject().name(), "bubble[2,100]");
    EXPECT_EQ(shot->transform().parent(), &mBoard->drawBoard->transform());
    EXPECT_EQ(shot->transform().localPosition(), BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(2, 100), true));

    mBoard->Init();
    // Row 160 needs 161 rows; 150 is still too few, so the height ends at 200.
    mBoard->Set({0, 160}, BubbleWidget::Create(nullptr));
    EXPECT_EQ(mBoard->mBoardHeight, 200);
}

TEST_F(CrossBoardFillTest, GrowthStopsAtTenThousandRowsWithALoggedRefusal) {
    testsupport::LogCapture log;
    BubbleWidget* shot = BubbleWidget::Create(nullptr);
    // Row 10000 would need 10001 rows. The request is refused before any growth, which is why the
    // height is still 100 and not the cap. Row 9999 is the last one that fits.
    mBoard->Set({0, 10000}, shot);
    EXPECT_EQ(mBoard->mBoardHeight, 100);
    EXPECT_TRUE(log.Contains("at most 10000 rows"));
    mBoard->Set({0, 9999}, shot);
    EXPECT_EQ(mBoard->mBoardHeight, 10000);
    EXPECT_EQ(mBoard->Get(0, 9999), shot);
    EXPECT_FALSE(mBoard->ExtendGrid());
    EXPECT_EQ(mBoard->mBoardHeight, 10000);
}

TEST_F(CrossBoardFillTest, TheSetFamilyPlacesNamesAndFilesTheWidget) {
    // The layers of a widget moved onto the board find the board's panel.
    engine::UiPanel* panel = mBoard->drawBoard->AddComponent<engine::UiPanel>();
    // A widget created without a parent has no panel above it, so its sprite must look the panel
    // up again once it is moved under drawBoard.
    BubbleWidget* w = BubbleWidget::Create(nullptr);
    EXPECT_EQ(w->mBubbleSprite->panel(), nullptr);
    const std::uint64_t changes = w->mBubbleSprite->changeCount();
    w->mBubbleState = BubbleState::Fly;
    w->SetDepthOffset(2);
    mBoard->SetRotaryToWheel({3, 4}, w);
    EXPECT_EQ(mBoard->Get(3, 4), w);
    EXPECT_EQ(w->mBubbleSprite->panel(), panel);
    EXPECT_GT(w->mBubbleSprite->changeCount(), changes);
    EXPECT_EQ(w->mDepthOffset, 2);
    // Unlike Set, this call leaves the local position alone: the widget is filed at (3, 4) but is
    // not moved to that cell's place.
    EXPECT_EQ(w->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(w->mBubbleState, BubbleState::Stay);
    EXPECT_EQ(mBoard->GetLastCols(), 5);

    BubbleWidget* cover = BubbleWidget::Create(nullptr);
    mBoard->SetCover({5, 6}, cover);
    EXPECT_EQ(mBoard->GetCover(5, 6), cover);
    EXPECT_EQ(cover->mDepthOffset, 4);
    EXPECT_EQ(cover->GetIsPoint(), BlockPoint(5, 6));
    // A cover in row 6 does not raise the count: it stays at 4 + 1 = 5 from the widget in the main
    // grid.
    EXPECT_EQ(mBoard->GetLastCols(), 5);
    mBoard->SetRotaryCoverToWheel({1, 1}, cover);
    EXPECT_EQ(mBoard->GetCover(1, 1), cover);
    EXPECT_EQ(cover->sceneObject().name(), "bubble[1,1]");
}

TEST_F(CrossBoardFillTest, TheGhostMemoryPutsTheGhostBackOrRecyclesIt) {
    BubbleWidget* ghost = Put(3, 2, 0, BubbleType::GhostDisable);
    BubbleWidget* shot = BubbleWidget::Create(nullptr);
    // A ghost under an arriving bubble is remembered instead of being recycled, so it can return
    // if the bubble does not stay.
    mBoard->Set({3, 2}, shot);
    EXPECT_EQ(mBoard->Get(3, 2), shot);
    EXPECT_EQ(mBoard->mRemainGhostBubble.Get(), ghost);
    // The shot's cell is emptied before the ghost returns: it goes back in.
    mBoard->Destroy(3, 2, false);
    mBoard->SetRemainGhost();
    EXPECT_EQ(mBoard->Get(3, 2), ghost);
    EXPECT_FALSE(mBoard->mRemainGhostBubble);
    // The shot stays: the ghost goes back to its pool.
    const engine::PooledRef<BubbleWidget> held(ghost);
    mBoard->Set({3, 2}, BubbleWidget::Create(nullptr));
    mBoard->SetRemainGhost();
    EXPECT_FALSE(held);
    EXPECT_NE(mBoard->Get(3, 2), nullptr);
    EXPECT_FALSE(mBoard->mRemainGhostBubble);
}

TEST_F(CrossBoardFillTest, InitRecyclesARememberedGhostThatNoGridHolds) {
    Put(3, 2, 0, BubbleType::GhostDisable);
    mBoard->Set({3, 2}, BubbleWidget::Create(nullptr));
    // Ghost and shot are both out, but only the shot is in a grid. Init has to release the
    // remembered ghost as well, or one widget would stay handed out.
    EXPECT_EQ(HandedOut(), 2u);
    mBoard->Init();
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(CrossBoardFillTest, DestroyClearsTheCellAndTheSideListsButNotTheCreatureList) {
    BubbleWidget* copy = Put(1, 0, 0, BubbleType::Copy);
    BubbleWidget* dog = Put(2, 0, 0, BubbleType::Dog);
    BubbleWidget* ghost = Put(3, 0, 0, BubbleType::GhostEnable);
    mBoard->Destroy(1, 0, true);
    EXPECT_EQ(mBoard->Get(1, 0), nullptr);
    EXPECT_TRUE(mBoard->mCopyBubbles.empty());
    // Destroy only unfiles the widget; returning it to the pool is left to the caller, so the
    // pointer can still be used here.
    EXPECT_TRUE(copy->sceneObject().activeSelf());  // not recycled
    mBoard->Destroy(2, 0, false);
    EXPECT_EQ(mBoard->Get(2, 0), nullptr);
    // A creature outlives its cell: it stays listed until RemoveBossAI is called for it.
    ASSERT_EQ(mBoard->mBossAIBubbles.size(), 1u);
    EXPECT_EQ(mBoard->mBossAIBubbles[0].Get(), dog);
    mBoard->RemoveBossAI(dog);
    EXPECT_TRUE(mBoard->mBossAIBubbles.empty());
    // A widget whose type changed since it was filed still leaves its list.
    ghost->mBubbleInfo->t = BubbleType::Normal;
    mBoard->Destroy(3, 0, false);
    EXPECT_TRUE(mBoard->mGhostBubbles.empty());
    // Covers: a wheel leaves the wheel list; creators only leave their grid.
    Put(4, 0, 0, BubbleType::RotaryWheel);
    Put(5, 0, 0, BubbleType::Bee);
    mBoard->DestroyCover(4, 0);
    EXPECT_EQ(mBoard->GetCover(4, 0), nullptr);
    EXPECT_TRUE(mBoard->mRotaryWheels.empty());
    mBoard->DestroyCreator(5, 0);
    EXPECT_EQ(mBoard->GetCreator(5, 0), nullptr);
    mBoard->Destroy(6, 0, false);  // empty: nothing
}

TEST_F(CrossBoardFillTest, CellsOutsideTheBoardAreLoggedAndNothingIsWritten) {
    testsupport::LogCapture log;
    EXPECT_EQ(Put(10, 0, 0, 0), nullptr);
    EXPECT_EQ(Put(-1, 0, 0, 0), nullptr);
    EXPECT_EQ(Put(0, -1, 0, 0), nullptr);
    EXPECT_TRUE(log.Contains("[10,0]"));
    EXPECT_TRUE(log.Contains("[0,-1]"));
    EXPECT_EQ(mBoard->GetLastCols(), 0);
    EXPECT_EQ(HandedOut(), 0u);
    BubbleWidget* w = BubbleWidget::Create(nullptr);
    // The refused Puts have already logged errors, so the seven calls below are counted from this
    // point, one error each.
    const std::size_t errors = log.Errors().size();
    mBoard->Set({0, -1}, w);
    mBoard->Set({10, 0}, w);
    mBoard->SetCover({-1, 0}, w);
    // Row 100 is refused for a cover, whereas Set grows the board for the same row.
    mBoard->SetCover({0, 100}, w);
    mBoard->Destroy(0, -2, false);
    mBoard->DestroyCover(11, 0);
    mBoard->DestroyCreator(-1, 0);
    EXPECT_EQ(log.Errors().size(), errors + 7);
    EXPECT_EQ(mBoard->mBoardHeight, 100);
    EXPECT_EQ(mBoard->GetLastCols(), 0);
    EXPECT_EQ(mBoard->GetSlot(mBoard->grid, 0, 0), nullptr);
}

TEST_F(CrossBoardFillTest, AShortRowsSlotIsSkippedWithAWarningAndARandomColourWithoutListIsZero) {
    testsupport::LogCapture log;
    // No neighbour reaches the slot: a piece anchored there would fall and leave its
    // placeholders behind, so nothing of it is made.
    EXPECT_EQ(Put(9, 1, 1, 0), nullptr);
    EXPECT_EQ(Put(9, 3, 2, BubbleType::LargeBalloon), nullptr);
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 2u);
    EXPECT_TRUE(log.Contains("[9,3]"));
    EXPECT_EQ(mBoard->GetRemainCount(), 0);
    EXPECT_EQ(mBoard->GetSlot(mBoard->grid, 9, 1), nullptr);
    EXPECT_EQ(mBoard->GetLastCols(), 0);
    EXPECT_EQ(HandedOut(), 0u);
    // Colour 99 has no list to pick from here, so it falls back to 0 and logs the third warning.
    BubbleWidget* random = Put(0, 0, 99, 0);
    EXPECT_EQ(random->mBubbleInfo->c, 0);
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 3u);
}

TEST_F(CrossBoardFillTest, AnOverwriteRecyclesTheDisplacedWidgetOutOfEveryList) {
    testsupport::LogCapture log;
    BubbleWidget* cloud = Put(2, 0, 0, BubbleType::Cloud);
    const engine::PooledRef<BubbleWidget> held(cloud);
    BubbleWidget* normal = Put(2, 0, 1, 0);
    EXPECT_EQ(mBoard->Get(2, 0), normal);
    EXPECT_FALSE(held);
    EXPECT_TRUE(mBoard->mCloudBubbles.empty());
    EXPECT_EQ(log.Texts(engine::LogType::Warning).size(), 1u);
    // The creatures' own makers follow the same rule.
    BubbleWidget* made = mBoard->BossAIBubble_CreateNormal({2, 0}, 5);
    EXPECT_EQ(mBoard->Get(2, 0), made);
    EXPECT_EQ(made->mBubbleInfo->c, 5);
    BubbleWidget* fog = mBoard->CreateFogCover({2, 0}, BubbleType::WaterFog, 12);
    BubbleWidget* rope = mBoard->CreateFogCover({2, 0}, BubbleType::Rope, 6);
    EXPECT_EQ(mBoard->GetCover(2, 0), rope);
    EXPECT_EQ(rope->mDepthOffset, 6);
    EXPECT_NE(fog, rope);
    // Only the last normal bubble and the rope are still out; the cloud, the first normal bubble
    // and the fog went back when they were displaced.
    EXPECT_EQ(HandedOut(), 2u);
    EXPECT_EQ(mBoard->GetLastCols(), 1);
    EXPECT_TRUE(mBoard->mRotaryWheels.empty());
}

TEST_F(CrossBoardFillTest, TheCreaturesRebindAWidgetAtItsDepth) {
    BubbleWidget* w = Put(3, 1, 2, 0, 4);
    // Holding the old record keeps its memory from being reused, so the comparison below really
    // proves that a new record was bound.
    const std::shared_ptr<Bubble> before = w->mBubbleInfo;
    mBoard->CreateVaryBubble(w, 6);
    EXPECT_NE(w->mBubbleInfo, before);
    EXPECT_EQ(*w->mBubbleInfo, Bubble(3, 1, 6, BubbleType::Normal));
    EXPECT_EQ(w->mDepthOffset, 4);
    mBoard->CreateCopyBubble(w);
    EXPECT_EQ(*w->mBubbleInfo, Bubble(3, 1, 0, BubbleType::Copy));
    // Rebinding changes the record only. The widget now has type Copy but is not filed in the copy
    // list, unlike one made through Put.
    EXPECT_TRUE(mBoard->mCopyBubbles.empty());
}

TEST_F(CrossBoardFillTest, InitTwiceReturnsEveryWidgetToItsPool) {
    Put(0, 0, 1, 0);
    Put(4, 2, 0, BubbleType::LargeBalloon);
    Put(1, 0, 0, BubbleType::Leaves);
    Put(2, 0, 0, BubbleType::Bee);
    // One normal bubble, a balloon with its six placeholders, one cover and one creator: 1 + 7 + 1
    // + 1 = 10.
    EXPECT_EQ(HandedOut(), 10u);
    mBoard->Init();
    EXPECT_EQ(HandedOut(), 0u);
    EXPECT_EQ(mBoard->drawBoard->childCount(), 0);
    // A second Init on an empty board must not return a widget twice.
    mBoard->Init();
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_F(CrossBoardFillTest, ClearRecycleBubbleRecyclesTheGridsAndDestroysTheRest) {
    Put(0, 0, 1, 0);
    Put(1, 0, 1, 0);
    // The marker is no pooled widget and sits in no grid, so it can only go by being destroyed as
    // a child of drawBoard.
    engine::SceneObject::Create("marker", mBoard->drawBoard.Get());
    mBoard->ClearRecycleBubble();
    EXPECT_EQ(HandedOut(), 0u);
    EXPECT_EQ(mBoard->drawBoard->childCount(), 0);
    // The row count is left as it was: clearing the widgets does not reset it.
    EXPECT_EQ(mBoard->GetLastCols(), 1);
}

using CrossBoardWithoutInitTest = BoardFixture;

// Without Init there is no storage to index, so reads answer null and both filling and growing are
// refused, with two errors logged in all.
TEST_F(CrossBoardWithoutInitTest, HasNoGridsAndRefusesToFill) {
    testsupport::LogCapture log;
    EXPECT_TRUE(mBoard->grid.empty());
    EXPECT_EQ(mBoard->Get(0, 0), nullptr);
    EXPECT_EQ(Put(0, 0, 0, 0), nullptr);
    EXPECT_FALSE(mBoard->ExtendGrid());
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(HandedOut(), 0u);
}

}  // namespace
}  // namespace board_test
