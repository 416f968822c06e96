// The board's queries: the row scan and its stop, counts and visible rows, the lists that
// append to the caller's list, the colours offered to the shooter, the shot tests, the
// landing cells and the unlink flood.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "BoardFixture.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BrokenState.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/ScopedList.h"

namespace board_test {
namespace {

using Widgets = CrossBoard::BubbleList;

// Holds a list for the length of a scope: *list is what the queries fill, and -> reaches its
// members.
template <class T>
using Pooled = ScopedList<T>;

// Keeps the order of the list, so a comparison with the result also checks the order in which a
// query met the cells.
std::vector<BlockPoint> CellsOf(const Widgets& list) {
    std::vector<BlockPoint> cells;
    for (std::int32_t i = 0; i < list.Count(); ++i) cells.push_back(list.Item(i)->GetIsPoint());
    return cells;
}

// The same for lists of plain values, such as colours or points, or of widget pointers when
// identity matters more than the cell.
template <class T>
std::vector<T> Items(const SharedList<T>& list) {
    std::vector<T> items;
    for (std::int32_t i = 0; i < list.Count(); ++i) items.push_back(list.Item(i));
    return items;
}

class CrossBoardQueryTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        mBoard->Init();
        // The placement of a 640-wide screen: 10 rows in the grid area, 9 in the board area.
        mBoard->mDrawArea = BoardRect{-320, -448, 640, 898};
        // The first-row position that belongs to the draw area above, written by hand in place of
        // a layout run.
        mBoard->mDrawFirstY = -68;
    }
    // Relies on Put leaving a new bubble in the Stay state, which the queries treat as standing.
    BubbleWidget* Stay(std::int32_t x, std::int32_t y, std::int32_t c = 0, std::int32_t t = BubbleType::Normal) {
        return Put(x, y, c, t);
    }
    // The state is overwritten after placing, so the bubble keeps its cell and type while the
    // queries see it as matched, dropping or a cloud.
    BubbleWidget* InState(std::int32_t x, std::int32_t y, std::int32_t state, std::int32_t t = BubbleType::Normal) {
        BubbleWidget* w = Put(x, y, 0, t);
        w->mBubbleState = state;
        return w;
    }
    // A parkingY of -1 asks for no extra rows, so the scan depends on the board's own mark; a row
    // past the mark extends it.
    std::vector<BlockPoint> UnLink(std::int32_t parkingY) {
        Pooled<BubbleWidget*> list;
        mBoard->GetUnLinkBubble(*list, parkingY);
        return CellsOf(*list);
    }
    std::vector<BlockPoint> Remain(std::int32_t offset, bool isInScreen) {
        Pooled<BubbleWidget*> list;
        mBoard->GetRemainBubbles(*list, offset, isInScreen);
        return CellsOf(*list);
    }
};

TEST_F(CrossBoardQueryTest, TheRowScanReachesEveryRowBelowTheMarkAndStopsAtTheFirstEmptyRowPastIt) {
    // Row 3 is left empty on purpose: it lies before the mark of 6, so the scan has to pass over
    // it and still reach rows 4 and 5.
    for (std::int32_t y : {0, 1, 2, 4, 5}) Stay(0, y);
    ASSERT_EQ(mBoard->GetLastCols(), 6);
    EXPECT_EQ(Remain(0, false), (std::vector<BlockPoint>{{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 5}}));
    EXPECT_EQ(mBoard->GetHighY(), 5);
    // A bubble past an empty row at the mark is not reached.
    Stay(3, 8);
    // The mark is put back to 6 by hand. Row 6 is empty, so the scan ends there and the bubble in
    // row 8 is neither counted nor taken as the deepest.
    mBoard->mBoardLastCols = 6;
    EXPECT_EQ(mBoard->GetRemainCount(), 5);
    EXPECT_EQ(mBoard->GetHighY(), 5);
}

TEST_F(CrossBoardQueryTest, AnEmptyBoardAndARowZeroBoardAnswerZero) {
    Pooled<BubbleWidget*> list;
    Pooled<std::int32_t> colors;
    // GetHighY() answers 0 both here and for a board with bubbles in row 0 alone, so it cannot
    // tell the two apart; GetRemainCount() can.
    EXPECT_EQ(mBoard->GetHighY(), 0);
    EXPECT_EQ(mBoard->GetRemainCount(), 0);
    EXPECT_FALSE(mBoard->IsRemainGateKeeper());
    mBoard->GetUnLinkBubble(*list, -1);
    mBoard->GetRemainColor(*colors, 3);
    mBoard->GetEdgeColors(*colors, 3, true);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(colors->Count(), 0);
    // Row 0 has ten cells; the odd rows are shifted by half a cell and have nine.
    for (std::int32_t x = 0; x < 10; ++x) Stay(x, 0);
    EXPECT_EQ(mBoard->GetHighY(), 0);
    EXPECT_EQ(mBoard->GetRemainCount(), 10);
    Stay(2, 1, 0, BubbleType::Owl);
    EXPECT_TRUE(mBoard->IsRemainGateKeeper());
}

TEST_F(CrossBoardQueryTest, TheVisibleRowsStartAtTheDeepestRowLessTheGridArea) {
    EXPECT_EQ(mBoard->GetGridAreaY(), 10);
    EXPECT_EQ(mBoard->GetBoardAreaY(), 9);
    // The column y % 9 stays within the nine cells of a short row and tells the rows apart: row 9
    // has its bubble at x = 0, row 7 at x = 7.
    for (std::int32_t y = 0; y < 20; ++y) Stay(y % 9, y, y % 3);
    ASSERT_EQ(mBoard->GetHighY(), 19);
    // The deepest row is 19 and the grid area holds 10, so the visible part starts at 19 - 10 = 9.
    // An offset of 2 moves that back to row 7, and without the screen limit the 20 bubbles are
    // returned.
    EXPECT_EQ(Remain(0, true).front(), BlockPoint(0, 9));
    EXPECT_EQ(Remain(2, true).front(), BlockPoint(7, 7));
    EXPECT_EQ(Remain(0, false).size(), 20u);
    // GetBubbles and GetCovers take no offset.
    Pooled<BubbleWidget*> list;
    mBoard->GetBubbles(*list, BubbleType::Normal, true);
    EXPECT_EQ(list->Item(0)->GetIsPoint(), BlockPoint(0, 9));
    // The offset only moves the start back: a shallow board starts at row 0.
    EXPECT_EQ(Remain(30, true).front(), BlockPoint(0, 0));
}

TEST_F(CrossBoardQueryTest, ListQueriesAppendAndKeepWhatTheCallerHad) {
    BubbleWidget* had = Stay(8, 0, 2);
    Stay(1, 0, 1);
    Stay(2, 0, 1, BubbleType::Copy);
    Pooled<BubbleWidget*> list;
    list->Add(had);
    // One bubble is appended, (1, 0). The bubble at (8, 0), whose colour 2 equals the argument, is
    // not listed again, and the Copy bubble is no normal one.
    mBoard->GetRemainNormalBubbles(*list, 0, 2, false);
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{8, 0}, {1, 0}}));
    mBoard->GetRemainCoverableBubbles(*list, 0, false);
    // Two entries were there and the three bubbles on the board are added, so the append does not
    // look for duplicates.
    EXPECT_EQ(list->Count(), 5);
    // Every entry drops, the caller's included.
    Pooled<BubbleWidget*> drop;
    BubbleWidget* outside = Put(5, 6, 0, 0);
    // Takes the bubble out of its cell, so the list starts with a widget the board scan cannot
    // find.
    mBoard->Destroy(5, 6, false);
    drop->Add(outside);
    mBoard->GetAllDropBubbles(*drop);
    // One entry from the caller and three from the board; the loop below checks that the state was
    // set on the caller's entry too.
    EXPECT_EQ(drop->Count(), 4);
    for (std::int32_t i = 0; i < drop->Count(); ++i) EXPECT_EQ(drop->Item(i)->mBubbleState, BubbleState::Drop);
}

TEST_F(CrossBoardQueryTest, CoveredCreaturedAndTypedBubblesAreFilteredByTheirQuery) {
    Stay(0, 0, 1);
    Stay(1, 0, 1, BubbleType::Spike);
    Stay(2, 0, 1, BubbleType::Bomb);
    BubbleWidget* grabbed = Stay(3, 0, 1);
    Stay(4, 0, 1);
    // Put on an occupied cell, the leaves become a cover of the bubble at (4, 0) and do not
    // replace it.
    Put(4, 0, 0, BubbleType::Leaves);
    BubbleWidget* rope = Put(5, 0, 0, BubbleType::Rope);
    Put(7, 0, 0, BubbleType::Rope);
    Put(6, 0, 0, BubbleType::Bee);
    auto* creature = engine::SceneObject::Create("creature")->AddComponent<EntityAIHandler>();
    // A bubble with its creature pointer set counts as grabbed, which keeps it out of the
    // replacement list.
    grabbed->mBossAIObj = creature;
    Pooled<BubbleWidget*> list;
    mBoard->GetRemainReplacementBubbles(*list, 0, false);
    // Normal and spike can be replaced; the bomb, the grabbed bubble and the one under leaves
    // cannot.
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{0, 0}, {1, 0}}));
    list->Clear();
    mBoard->GetCovers(*list, BubbleType::Rope, false);
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{5, 0}, {7, 0}}));
    // The entry is the cover widget that Put returned, so callers can act on the cover directly.
    EXPECT_EQ(list->Item(0), rope);
    list->Clear();
    mBoard->GetCreators(*list, BubbleType::Bee);
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{6, 0}}));
}

TEST_F(CrossBoardQueryTest, NeighbourQueriesTestValidityButByStateSkipsTheCentreTest) {
    for (std::int32_t x = 0; x < 10; ++x) Stay(x, 0);
    Stay(0, 1, 0, BubbleType::BoxingAI);
    Pooled<BubbleWidget*> list;
    // The centre (-1, 0) is off the board, and this query refuses it before looking at any
    // neighbour.
    mBoard->GetNeighborBubbles(*list, -1, 0);
    EXPECT_EQ(list->Count(), 0);
    mBoard->GetNeighborBubblesByState(*list, -1, 0);
    // Without the centre test, (0, 0) is found as the right-hand neighbour of (-1, 0). Callers of
    // this form have to check the centre themselves if they need it valid.
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{0, 0}}));
    list->Clear();
    mBoard->GetNeighborBubbles(*list, 1, 1);
    // The same row comes first, then the row above, where the neighbours of an odd row's cell x
    // are x and x + 1.
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{0, 1}, {1, 0}, {2, 0}}));
    list->Clear();
    mBoard->GetNeighborBubblesByState(*list, 1, 1);
    // The placeholder at (0, 1), listed by the other query, is left out here.
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{1, 0}, {2, 0}}));
}

TEST_F(CrossBoardQueryTest, CloudQueriesSkipRecycledCloudsAndThoseHeldByAStandingNeighbour) {
    BubbleWidget* marked = Stay(0, 3, 0, BubbleType::Cloud);
    BubbleWidget* held = Stay(4, 3, 0, BubbleType::Cloud);
    BubbleWidget* gone = Stay(8, 3, 0, BubbleType::Cloud);
    Stay(5, 3);
    // This bubble touches the cloud at (0, 3), but being matched it does not count as standing and
    // does not hold it.
    InState(0, 4, BubbleState::Match);
    marked->mBubbleState = BubbleState::Cloud;
    gone->mBubbleState = BubbleState::Cloud;
    // The recycled cloud keeps both its cell and its Cloud state, so the state alone would not
    // exclude it.
    TemplatePoolExtensions::GreenRecycle(&gone->sceneObject());
    Pooled<BubbleWidget*> list;
    mBoard->GetCloudBubbles(*list);
    EXPECT_EQ(Items(*list), std::vector<BubbleWidget*>{marked});
    list->Clear();
    mBoard->GetUnLinkCloud(*list);
    // The held cloud stands beside the bubble at (5, 3) and is therefore not listed.
    EXPECT_EQ(Items(*list), std::vector<BubbleWidget*>{marked});
    EXPECT_NE(held, nullptr);
    // Addresses are compared because the accessors must return the board's own lists and not
    // copies.
    EXPECT_EQ(&mBoard->GetCloudBubbleList(), &mBoard->mCloudBubbles);
    EXPECT_EQ(&mBoard->GetBossAIBubbles(), &mBoard->mBossAIBubbles);
}

TEST_F(CrossBoardQueryTest, RemainColorCountsStandingColourBubblesInTheOrderMet) {
    Stay(0, 0, 23);
    Stay(1, 0, 5);
    InState(2, 0, BubbleState::Match);
    Stay(3, 0, 6, BubbleType::IceCube);
    Pooled<std::int32_t> colors;
    colors->Add(1);
    mBoard->GetRemainColor(*colors, 3);
    // The 1 was the caller's. Of the two-colour bubble 23 the colour 3 is taken, then 5 follows;
    // the matched bubble and the ice cube, despite its colour 6, add nothing.
    EXPECT_EQ(Items(*colors), (std::vector<std::int32_t>{1, 3, 5}));
    // Counts bubbles on the board, 23 and 5, so the caller's entry plays no part.
    EXPECT_EQ(mBoard->GetRemainColorBubbleCount(), 2);
}

TEST_F(CrossBoardQueryTest, RemainColorFallsBackToTheRowsAboveWhenTheBottomHasNoColour) {
    Stay(0, 0, 4);
    Stay(0, 1, 2);
    // Bombs offer no colour, so the bottom of the board gives nothing and the colours have to come
    // from rows 0 and 1, in that order.
    for (std::int32_t y = 2; y <= 6; ++y) Stay(0, y, 0, BubbleType::Bomb);
    Pooled<std::int32_t> colors;
    mBoard->GetRemainColor(*colors, 3);  // a = 6, s = 3: rows 0 to 2 in full
    EXPECT_EQ(Items(*colors), (std::vector<std::int32_t>{4, 2}));
}

TEST_F(CrossBoardQueryTest, EdgeColorsOfferAColourThatMakesAGroupElseEveryColourMet) {
    struct Case {
        const char* name;
        std::vector<std::pair<BlockPoint, std::int32_t>> bubbles;
        std::vector<std::int32_t> expected;
    };
    // In the first case the two neighbouring bubbles of colour 0 need one more to make three, so 0
    // alone is offered. Without such a pair the query falls back to the colours it met, and a lone
    // bubble leaves the list empty.
    const std::vector<Case> cases{
        {"a reachable red beside a red", {{{4, 0}, 0}, {{5, 0}, 0}, {{4, 1}, 2}}, {0}},
        {"no shared colour: the colours met", {{{4, 0}, 0}, {{5, 0}, 3}, {{4, 1}, 2}, {{6, 1}, 2}}, {3}},
        {"a lone bubble gives nothing", {{{5, 0}, 4}}, {}},
        {"two colours: the second first", {{{5, 0}, 42}, {{4, 0}, 3}}, {3}},
    };
    for (const Case& c : cases) {
        mBoard->Init();
        for (const auto& [cell, color] : c.bubbles) Stay(cell.x, cell.y, color);
        Pooled<std::int32_t> colors;
        mBoard->GetEdgeColors(*colors, 3, false);
        EXPECT_EQ(Items(*colors), c.expected) << c.name;
    }
}

TEST_F(CrossBoardQueryTest, TheShotTestsWeighPassThroughBubblesCoversAndDisabledGhosts) {
    mBoard->TopSticker = engine::SceneObject::Create("top", &mBoard->sceneObject());
    // A level segment through row 0 that crosses cell (4, 0) and ends before (5, 0).
    const engine::Vector3 from{-100, -30, 0};
    const engine::Vector3 to{40, -30, 0};
    struct Case {
        const char* name;
        std::int32_t type;
        bool cover;
        bool colliding;
        bool area;
        std::size_t appended;
    };
    // The two shot tests differ, so one cannot replace the other. A disabled ghost lets
    // IsCollidingBubble through but blocks GetCollidingArea; leaves over a coin do the reverse. A
    // coin never blocks the area test but is added to its list, covered or not.
    const std::vector<Case> cases{
        {"a standing bubble", BubbleType::Normal, false, true, true, 0},
        {"a disabled ghost", BubbleType::GhostDisable, false, false, true, 0},
        {"a coin", BubbleType::GoldCoin, false, false, false, 1},
        {"a coin under leaves", BubbleType::GoldCoin, true, true, false, 1},
    };
    for (const Case& c : cases) {
        mBoard->Init();
        Stay(4, 0, 0, c.type);
        if (c.cover) Put(4, 0, 0, BubbleType::Leaves);
        Pooled<BubbleWidget*> list;
        EXPECT_EQ(mBoard->IsCollidingBubble(from, to), c.colliding) << c.name;
        EXPECT_EQ(mBoard->GetCollidingArea(*list, from, to), c.area) << c.name;
        EXPECT_EQ(static_cast<std::size_t>(list->Count()), c.appended) << c.name;
    }
    // A falling bubble and one out of reach are not hit.
    mBoard->Init();
    InState(4, 0, BubbleState::Drop);
    Stay(0, 0);
    EXPECT_FALSE(mBoard->IsCollidingBubble(from, to));
    // A coin, then a normal bubble further along: the coin is listed and the shot blocked.
    mBoard->Init();
    Stay(4, 0, 0, BubbleType::GoldCoin);
    Stay(5, 0);
    Pooled<BubbleWidget*> list;
    // Reaching x = 60 brings (5, 0) into the path. The normal bubble gives the true answer but is
    // not itself listed.
    EXPECT_TRUE(mBoard->GetCollidingArea(*list, from, {60, -30, 0}));
    EXPECT_EQ(CellsOf(*list), (std::vector<BlockPoint>{{4, 0}}));
}

TEST_F(CrossBoardQueryTest, TheSegmentIsReadInTheTopStickersSpace) {
    engine::SceneObject* top = engine::SceneObject::Create("top");
    // The points are local to the sticker, so 400 is added to their y: -30 becomes 370 and misses,
    // while -430 becomes -30 and hits row 0.
    top->transform().SetLocalPosition({0, 400, 0});
    mBoard->TopSticker = top;
    Stay(4, 0);
    EXPECT_FALSE(mBoard->IsCollidingBubble({-100, -30, 0}, {40, -30, 0}));
    EXPECT_TRUE(mBoard->IsCollidingBubble({-100, -430, 0}, {40, -430, 0}));
}

TEST_F(CrossBoardQueryTest, LandingCellsRunFromBelowTheDeepestRowUpward) {
    for (std::int32_t x = 0; x < 10; ++x) Stay(x, 0);
    Pooled<BlockPoint> points;
    mBoard->GetEdgeBubblePointsInScreen(*points);
    std::vector<BlockPoint> expected;
    // Row 0 is full, so the nine cells of row 1, each below a standing bubble, are the whole
    // answer.
    for (std::int32_t x = 0; x < 9; ++x) expected.emplace_back(x, 1);
    EXPECT_EQ(Items(*points), expected);
    // A moving bubble's cell is free; a short row's last cell next to a bubble is offered.
    mBoard->Init();
    Stay(9, 0);
    InState(0, 0, BubbleState::Drop);
    points->Clear();
    mBoard->GetEdgeBubblePointsInScreen(*points);
    // Row 1 comes before row 0. There (8, 1) touches the standing bubble at (9, 0), while nothing
    // is offered below the dropping one; the free cells of row 0 need no neighbour.
    EXPECT_EQ(Items(*points), (std::vector<BlockPoint>{{8, 1}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                                                        {6, 0}, {7, 0}, {8, 0}}));
}

TEST_F(CrossBoardQueryTest, UnlinkFindsWhatNoChainJoinsToAnAnchor) {
    for (BlockPoint p : {BlockPoint{4, 0}, {4, 1}, {4, 2}, {0, 3}, {7, 1}, {1, 6}}) Stay(p.x, p.y);
    BubbleWidget* matched = InState(7, 0, BubbleState::Match);
    Stay(1, 5, 0, BubbleType::Cloud);
    ASSERT_EQ(mBoard->GetLastCols(), 7);
    // (7, 1) hangs from a matched bubble and (0, 3) from nothing. The chain from (4, 0) stays, and
    // (1, 6) is held by the cloud above it, which is not listed either.
    EXPECT_EQ(UnLink(-1), (std::vector<BlockPoint>{{7, 1}, {0, 3}}));
    EXPECT_EQ(matched->mBubbleState, BubbleState::Match);
    // The query must leave the states as it found them, for the fallen bubbles as well as the held
    // ones, since other queries decide by state.
    for (BlockPoint p : {BlockPoint{4, 0}, {4, 1}, {4, 2}, {0, 3}, {7, 1}, {1, 6}, {1, 5}})
        EXPECT_EQ(mBoard->Get(p)->mBubbleState, BubbleState::Stay);
}

TEST_F(CrossBoardQueryTest, UnlinkCases) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        std::vector<BlockPoint> expected;
    };
    const std::vector<Case> cases{
        {"a damaged balloon cell passes no link",
         [&] {
             Stay(4, 0);
             // Damaged, the balloon cell neither receives the link from (4, 0) nor passes it on,
             // so it falls along with the bubble below.
             Put(4, 1, 0, BubbleType::BoxingLargeBalloon)->mBrokenState = BrokenState::Damage;
             Stay(4, 2);
         },
         {{4, 1}, {4, 2}}},
        {"a whole balloon cell does",
         [&] {
             Stay(4, 0);
             Put(4, 1, 0, BubbleType::BoxingLargeBalloon)->mBrokenState = BrokenState::Boxing;
             Stay(4, 2);
         },
         {}},
        {"rope-held bubbles hold each other, a lone one falls",
         [&] {
             // None of the three is joined to row 0. (3, 4) and (4, 4) are neighbours under rope
             // and hold each other; (8, 6) has no such partner.
             for (BlockPoint p : {BlockPoint{3, 4}, {4, 4}, {8, 6}}) {
                 Stay(p.x, p.y);
                 Put(p.x, p.y, 0, BubbleType::Rope);
             }
         },
         {{8, 6}}},
        {"only a standing row-0 bubble anchors",
         [&] {
             Stay(2, 0);
             // A dropping bubble in row 0 is no anchor and is listed itself, unlike the matched
             // one in the last case, which is left out.
             InState(6, 0, BubbleState::Drop);
             Stay(2, 1);
             Stay(6, 1);
         },
         {{6, 0}, {6, 1}}},
        {"a worm holds its neighbours",
         [&] {
             // The type is changed on the placed bubble. With row 0 empty, the worm in row 3 must
             // serve as the anchor for itself and for (4, 4).
             Stay(4, 3)->mBubbleInfo->t = BubbleType::Worm;
             Stay(4, 4);
         },
         {}},
        {"a bubble hanging from a matched one falls",
         [&] {
             InState(4, 0, BubbleState::Match);
             Stay(4, 1);
         },
         {{4, 1}}},
    };
    for (const Case& c : cases) {
        // The fill functions run here and not when the table is built, so each works on a newly
        // emptied board.
        mBoard->Init();
        c.fill();
        EXPECT_EQ(UnLink(-1), c.expected) << c.name;
    }
    // A parking row past the mark reaches a bubble the mark would not.
    mBoard->Init();
    Stay(0, 0);
    Stay(0, 5);
    // Lowered by hand, so the scan stops at empty row 2 and misses the bubble in row 5. A parking
    // row of 6 carries it over the gap, and the bubble is found loose.
    mBoard->mBoardLastCols = 2;
    EXPECT_EQ(UnLink(-1), std::vector<BlockPoint>{});
    EXPECT_EQ(UnLink(6), (std::vector<BlockPoint>{{0, 5}}));
}

}  // namespace
}  // namespace board_test
