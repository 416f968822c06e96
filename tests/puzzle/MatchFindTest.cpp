// The searches of a landed shot: the group-size test, the colour test, the wave flood and
// its delays, the rainbow's two-colour flood, the special areas and the small helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "MatchFixture.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleState.h"
#include "board/BubblesFooter.h"

namespace puzzle_test {
namespace {

using Levels = BubblePuzzle::MatchLevels;

// Joins the waves in order and keeps repeats, so a test can compare the order of a whole area or
// count how often one bubble is listed.
std::vector<BubbleWidget*> Flat(const Levels& levels) {
    std::vector<BubbleWidget*> out;
    for (const auto& level : levels) out.insert(out.end(), level.begin(), level.end());
    return out;
}

// Compares pointers, so a different bubble of the same type and colour does not count as found.
bool In(const Levels& levels, const BubbleWidget* w) {
    const auto all = Flat(levels);
    return std::find(all.begin(), all.end(), w) != all.end();
}

class MatchFindTest : public MatchFixture {};

// The table fixes how a colour code is read: below ten it is the colour itself, from ten on the
// tens digit less one and the units digit. So 23 carries 1 and 3, 10 gives 0 twice, and 99 gives 8
// and 9, which lie outside 0-6 and match nothing. Copy and Fusion match no colour even with a
// plain code.
TEST_F(MatchFindTest, ColourTestReadsBothColoursOfATwoColourCode) {
    struct Case {
        int t;
        int c;
        std::vector<int> colours;  // the colours 0-6 it carries
    };
    const Case cases[] = {
        {BubbleType::Normal, 2, {2}},          {BubbleType::Normal, 23, {1, 3}},
        {BubbleType::Normal, 10, {0}},         {BubbleType::Morph, 4, {4}},
        {BubbleType::LargeBalloon, 5, {5}},    {BubbleType::Wing, 6, {6}},
        {BubbleType::BoxingLargeBalloon, 1, {1}}, {BubbleType::Copy, 1, {}},
        {BubbleType::Fusion, 1, {}},           {BubbleType::Normal, 99, {}},
    };
    // One widget serves all the cases and is never put on a cell: the test rewrites its type and
    // colour before each check.
    BubbleWidget* w = BubbleWidget::Create(mBoard->drawBoard.Get());
    for (const Case& k : cases) {
        w->mBubbleInfo->t = k.t;
        w->mBubbleInfo->c = k.c;
        // Asking for all seven colours catches a wrong extra match as well as a missed one.
        for (int colour = 0; colour <= 6; ++colour)
            EXPECT_EQ(BubblePuzzle::IsMatchTarget(w, colour),
                      std::find(k.colours.begin(), k.colours.end(), colour) != k.colours.end())
                << k.t << "/" << k.c << " colour " << colour;
    }
}

// Only Normal, Morph, LargeBalloon, Wing and the balloon placeholder join by colour, and
// each of them is a colour type and a destroy type (the flood relies on it).
TEST_F(MatchFindTest, OnlyFiveKindsJoinAndEachIsAColourAndDestroyType) {
    BubbleWidget* w = BubbleWidget::Create(mBoard->drawBoard.Get());
    // The colour stays at 2 for the whole sweep, so a changed answer can come from the type alone.
    w->mBubbleInfo->c = 2;
    for (int t = -1; t <= 2011; ++t) {
        w->mBubbleInfo->t = t;
        // The kinds are spelled as numbers, so changing the value of one of these types fails the
        // test.
        const bool kind = t == 0 || t == 4 || t == 14 || t == 23 || t == 40;
        EXPECT_EQ(BubblePuzzle::IsMatchTarget(w, 2), kind) << t;
        if (kind) {
            EXPECT_TRUE(CrossBoard::IsColorType(t) && BubblePuzzle::IsDestroyType(t)) << t;
        }
    }
}

// The group must be followed beyond the shot's own neighbours: (4, 1) touches (4, 0), and (3, 0)
// is reached only through that one. Two members are refused, the third makes the match.
TEST_F(MatchFindTest, ThreeMembersMatchTwoDoNot) {
    BubbleWidget* shot = Land(4, 1, 0);
    At(4, 0, 0);
    EXPECT_FALSE(mPc->IsMatchable(shot));
    At(3, 0, 0);  // touches (4, 0) only
    EXPECT_TRUE(mPc->IsMatchable(shot));
}

TEST_F(MatchFindTest, BalloonPlaceholdersJoinWithoutCounting) {
    // A red large balloon at (4, 2): its six placeholders surround it. The shot touches the
    // placeholders (3, 3) and (4, 3) from below.
    BubbleWidget* balloon = At(4, 2, 0, BubbleType::LargeBalloon);
    ASSERT_NE(balloon, nullptr);
    ASSERT_NE(mBoard->Get(4, 3), nullptr);
    // Without a real placeholder under the balloon, the checks below would say nothing about
    // placeholders.
    ASSERT_EQ(mBoard->Get(4, 3)->mBubbleInfo->t, BubbleType::BoxingLargeBalloon);
    BubbleWidget* shot = Land(4, 4, 0);
    EXPECT_FALSE(mPc->IsMatchable(shot));  // the shot and the balloon
    // The new red touches no counted member, only a placeholder, so the third member is found only
    // if the search passes through placeholders. The count goes from two (shot, balloon) to three.
    At(2, 2, 0);                           // beyond the placeholder (3, 2)
    EXPECT_TRUE(mPc->IsMatchable(shot));
}

// The code 23 carries colours 1 and 3, so of the three floods only that of colour 2 must leave the
// bubble out.
TEST_F(MatchFindTest, TwoColourBubbleJoinsFloodsOfEitherColourOnly) {
    for (int colour : {1, 2, 3}) {
        SCOPED_TRACE(colour);
        // Clears the last round's bubbles, since each round fills the same two cells.
        mBoard->Init();
        BubbleWidget* start = Land(4, 1, colour);
        BubbleWidget* two = At(4, 0, 23);
        EXPECT_EQ(In(mPc->GetWaveMatchBubble(start, colour, true), two), colour != 2);
    }
}

TEST_F(MatchFindTest, CopyJoinsOnlyWithTheFlagTakesTheColourAndStopsTheFlood) {
    BubbleWidget* start = Land(3, 0, 4);
    BubbleWidget* copy = At(4, 0, 0, BubbleType::Copy);
    BubbleWidget* beyond = At(5, 0, 4);
    // The flood without the flag has to run first: the one with the flag writes colour 4 into the
    // copy, and the check for an unchanged colour 0 would then fail.
    Levels without = mPc->GetWaveMatchBubble(start, 4, false);
    EXPECT_FALSE(In(without, copy));
    EXPECT_EQ(copy->mBubbleInfo->c, 0);
    Levels with = mPc->GetWaveMatchBubble(start, 4, true);
    ASSERT_TRUE(In(with, copy));
    EXPECT_EQ(with[0].size(), 2u);
    EXPECT_EQ(copy->mBubbleInfo->c, 4);
    // This bubble has the flood's colour but touches only the copy, so its absence shows that the
    // search does not go on from a copy.
    EXPECT_FALSE(In(with, beyond));
}

TEST_F(MatchFindTest, LeavesStopAJoinRopeAndFogDoNot) {
    BubbleWidget* shot = Land(4, 1, 0);
    BubbleWidget* a = At(4, 0, 0);
    BubbleWidget* b = At(5, 0, 0);
    Put(4, 0, 0, BubbleType::Leaves);
    // The leaves take the bubble at (4, 0) out of the group, which leaves the shot and (5, 0): two
    // members, one short of a match.
    EXPECT_FALSE(mPc->IsMatchable(shot));
    EXPECT_FALSE(In(mPc->GetWaveMatchBubble(shot, 0, true), a));
    // The shot touches (5, 0) directly, so the flood reaches it without passing the covered cell.
    EXPECT_TRUE(In(mPc->GetWaveMatchBubble(shot, 0, true), b));
    for (int cover : {BubbleType::Rope, BubbleType::WaterFog, BubbleType::RotaryWheel}) {
        SCOPED_TRACE(cover);
        // Removes the cover of the round before, the leaves in the first round, so that each cover
        // is tested by itself.
        mBoard->DestroyCover(4, 0);
        Put(4, 0, 0, cover);
        EXPECT_TRUE(mPc->IsMatchable(shot));
    }
}

TEST_F(MatchFindTest, DelaysGrowByWaveAndBySourceOrder) {
    // A line (0, 0) .. (3, 0) and the lower-right neighbour of (2, 0).
    BubbleWidget* a = Land(0, 0, 2);
    BubbleWidget* b = At(1, 0, 2);
    BubbleWidget* c = At(2, 0, 2);
    BubbleWidget* d = At(3, 0, 2);
    BlockPoint around[6];
    ASSERT_EQ(BubblesFooter::GetNeighborPoints(BlockPoint(2, 0), around), 4);  // the top row
    // The top row has no upper neighbours, so four points are filled in and the last of them,
    // index 3, is the lower right one.
    BubbleWidget* e = At(around[3].x, around[3].y, 2);
    const Levels levels = mPc->GetWaveMatchBubble(a, 2, true);
    ASSERT_EQ(levels.size(), 3u);
    // The start shares the first level with its direct neighbours, which is why a path of three
    // steps gives three levels and not four.
    EXPECT_EQ(levels[0], (std::vector<BubbleWidget*>{a, b}));
    EXPECT_EQ(levels[1], (std::vector<BubbleWidget*>{c}));
    EXPECT_EQ(levels[2], (std::vector<BubbleWidget*>{d, e}));
    EXPECT_FLOAT_EQ(a->effectTime, 0);
    EXPECT_FLOAT_EQ(b->effectTime, 0.1f);
    EXPECT_FLOAT_EQ(c->effectTime, 0.12f + 0.1f);
    EXPECT_FLOAT_EQ(d->effectTime, 2 * 0.12f + 0.1f);
    // A delay is 0.12 for each wave after the first plus 0.1 for each place in the order found
    // from the source. Both d and e come from c in the third wave, d first: 0.24 + 0.1 = 0.34 and
    // 0.24 + 0.2 = 0.44.
    EXPECT_FLOAT_EQ(e->effectTime, 2 * 0.12f + 2 * 0.1f);

    // The worked landing: the shot at (4, 1) below (4, 0) and (5, 0).
    mBoard->Init();
    BubbleWidget* shot = Land(4, 1, 0);
    BubbleWidget* left = At(4, 0, 0);
    BubbleWidget* right = At(5, 0, 0);
    const Levels worked = mPc->GetWaveMatchBubble(shot, 0, true);
    // Both reds touch the shot, so they share one wave and differ only by their order: 0.1 and
    // 0.2.
    ASSERT_EQ(worked.size(), 1u);
    EXPECT_EQ(worked[0], (std::vector<BubbleWidget*>{shot, left, right}));
    EXPECT_FLOAT_EQ(left->effectTime, 0.1f);
    EXPECT_FLOAT_EQ(right->effectTime, 0.2f);
}

TEST_F(MatchFindTest, RainbowListsACopyReachedTwiceAndMarksTwoColourFinds) {
    BubbleWidget* rainbow = Land(4, 1, 0, BubbleType::Rainbow);
    BubbleWidget* copy = At(4, 0, 0, BubbleType::Copy);  // upper left of the shot
    BubbleWidget* red = At(5, 0, 1);                     // upper right, touches the copy
    const Levels area = mPc->GetMatchArea(rainbow, -1, 0.3f, true, {});
    const auto all = Flat(area);
    // The area can hold the same bubble more than once. The copy touches both the rainbow and the
    // red, and code that walks the area has to cope with the second entry.
    EXPECT_EQ(std::count(all.begin(), all.end(), copy), 2);
    EXPECT_EQ(rainbow->mBubbleState, BubbleState::Rainbow);
    // A find by a single colour records the matched colour and the delay but leaves the state at
    // Stay.
    EXPECT_EQ(red->mBubbleState, BubbleState::Stay);
    EXPECT_EQ(red->matchedColor, 1);
    EXPECT_FLOAT_EQ(red->effectTime, 0.3f);

    // A two-colour start is flooded by each of its colours: found by both, it is Match.
    mBoard->Init();
    BubbleWidget* r2 = Land(4, 1, 0, BubbleType::Rainbow);
    BubbleWidget* two = At(4, 0, 23);
    BubbleWidget* one = At(3, 0, 3);  // touches the two-colour bubble, not the rainbow
    // The returned area is not needed here: the search leaves its findings in the bubbles' state
    // and matched colour.
    mPc->GetMatchArea(r2, -1, 0, true, {});
    EXPECT_EQ(two->mBubbleState, BubbleState::Match);
    EXPECT_EQ(two->matchedColor, 3);
    // Only the flood of colour 3 reaches this bubble, so unlike its two-colour neighbour it stays
    // at Stay.
    EXPECT_EQ(one->mBubbleState, BubbleState::Stay);
    EXPECT_EQ(one->matchedColor, 3);
}

TEST_F(MatchFindTest, ColourBottleActsOnlyWhenANormalBubbleHitIt) {
    BubbleWidget* bottle = At(3, 0, 0, BubbleType::ColorBottle);
    BubbleWidget* far = At(0, 0, 1);
    BubbleWidget* near = At(4, 0, 5);
    BubbleWidget* wood = At(6, 0, 0, BubbleType::Wood);
    BubbleWidget* bomb = At(3, 1, 0, BubbleType::Bomb);
    // The hit bubble is set by hand because no landing runs in this test. A bomb is not a Normal
    // bubble, so the area stays empty.
    bottle->mHitBubble = bomb;
    EXPECT_TRUE(mPc->GetMatchArea(bottle, -1, 0.5f, true, {}).empty());

    BubbleWidget* shot = At(4, 1, 2);
    bottle->mHitBubble = shot;
    const Levels area = mPc->GetMatchArea(bottle, -1, 0.5f, true, {});
    ASSERT_EQ(area.size(), 1u);
    // The bottle comes first, then the coloured bubbles of its row from left to right. The wood
    // has no colour to dye and the shot is in another row, so neither is listed.
    EXPECT_EQ(area[0], (std::vector<BubbleWidget*>{bottle, far, near}));
    EXPECT_EQ(bottle->mBubbleState, BubbleState::ColorBottle);
    EXPECT_EQ(bottle->matchedColor, 2);
    // The delay grows by 0.05 for each column from the bottle at column 3: three columns to column
    // 0 add 0.15, one column to column 4 adds 0.05.
    EXPECT_FLOAT_EQ(far->effectTime, 0.5f + 0.15f);
    EXPECT_FLOAT_EQ(near->effectTime, 0.5f + 0.05f);
    EXPECT_EQ(far->mBubbleState, BubbleState::ColorBottleMatch);
    EXPECT_EQ(wood->mBubbleState, BubbleState::Stay);

    // A hit bubble that went back to its pool reads as missing: the bottle does nothing.
    TemplatePoolExtensions::GreenRecycle(&shot->sceneObject());
    EXPECT_TRUE(mPc->GetMatchArea(bottle, -1, 0.5f, true, {}).empty());
}

TEST_F(MatchFindTest, LightningTakesItsRowAndTheMineItsColour) {
    BubbleWidget* lightning = At(3, 1, 0, BubbleType::Lightning);
    BubbleWidget* a = At(0, 1, 2);
    BubbleWidget* wood = At(8, 1, 0, BubbleType::Wood);
    BubbleWidget* above = At(3, 0, 2);
    Levels area = mPc->GetMatchArea(lightning, -1, 0.4f, true, {});
    ASSERT_EQ(area.size(), 1u);
    // Unlike the bottle, lightning takes wood too, and everything it takes gets the start delay
    // whatever its distance.
    EXPECT_EQ(area[0], (std::vector<BubbleWidget*>{lightning, a, wood}));
    EXPECT_EQ(lightning->mBubbleState, BubbleState::Lightning);
    EXPECT_EQ(wood->mBubbleState, BubbleState::LightningMatch);
    EXPECT_FLOAT_EQ(wood->effectTime, 0.4f);
    EXPECT_FALSE(In(area, above));

    // The mine: every Stay colour bubble carrying its colour, a two-colour one included;
    // a bubble already pending keeps its delay.
    mBoard->Init();
    BubbleWidget* mine = At(4, 2, 3, BubbleType::ColorMine);
    BubbleWidget* same = At(0, 0, 3);
    BubbleWidget* two = At(9, 0, 13);  // colours 0 and 3
    BubbleWidget* other = At(5, 0, 1);
    BubbleWidget* waiting = At(1, 1, 3);
    waiting->effectTime = 0.9f;
    // The last argument lists the bubbles already pending. This one is still part of the area, but
    // its 0.9 is not overwritten by the mine's 0.2.
    area = mPc->GetMatchArea(mine, -1, 0.2f, true, {waiting});
    ASSERT_EQ(area.size(), 1u);
    EXPECT_EQ(area[0].front(), mine);
    EXPECT_TRUE(In(area, same));
    EXPECT_TRUE(In(area, two));
    EXPECT_TRUE(In(area, waiting));
    EXPECT_FALSE(In(area, other));
    EXPECT_EQ(mine->matchedColor, 3);
    EXPECT_EQ(two->mBubbleState, BubbleState::ColorMineMatch);
    EXPECT_FLOAT_EQ(same->effectTime, 0.2f);
    EXPECT_FLOAT_EQ(waiting->effectTime, 0.9f);
}

TEST_F(MatchFindTest, BombAtTheLeftEdgeTakesTheRingsThatExist) {
    for (int row = 0; row <= 5; ++row)
        for (int x = 0; x < 9; ++x)
            if (mBoard->IsValidPoint(x, row)) At(x, row, 1);
    // Empties the cell that the fill has just taken, so that the bomb can be placed there.
    mBoard->Destroy(0, 2, false);
    BubbleWidget* bomb = At(0, 2, 0, BubbleType::Bomb);
    const Levels area = mPc->GetMatchArea(bomb, -1, 0.25f, true, {});
    ASSERT_EQ(area.size(), 1u);
    const auto& got = area[0];
    EXPECT_EQ(got.front(), bomb);
    EXPECT_EQ(bomb->mBubbleState, BubbleState::Bomb);
    // Row 2 is full: two rings hold ten cells on the board, none left of column 0.
    std::vector<BubbleWidget*> sorted(got.begin(), got.end());
    // Sorting by address brings equal pointers together, so the adjacent search finds any bubble
    // listed twice. The order itself means nothing.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // From (0, 2) the rings reach columns 1 and 2 in row 2 and columns 0 and 1 in each of rows 0,
    // 1, 3 and 4: 2 + 4 * 2 = 10, plus the bomb.
    EXPECT_EQ(got.size(), 1u + 10u);
    for (BubbleWidget* w : got) {
        const BlockPoint p = w->GetIsPoint();
        EXPECT_LE(p.x, 2);
        EXPECT_LE(std::abs(p.y - 2), 2);
        if (w != bomb) {
            EXPECT_EQ(w->mBubbleState, BubbleState::BombMatch);
            EXPECT_FLOAT_EQ(w->effectTime, 0.25f);
        }
    }
}

TEST_F(MatchFindTest, APlaceholderStandsForItsAnchorAndAGoneAnchorIsSkipped) {
    BubbleWidget* balloon = At(3, 2, 0, BubbleType::LargeBalloon);
    BubbleWidget* bomb = At(5, 2, 0, BubbleType::Bomb);  // touches the placeholder (4, 2)
    Levels area = mPc->GetMatchArea(bomb, -1, 0, true, {});
    auto all = Flat(area);
    // The rings cover the anchor (3, 2) and its placeholders (4, 2), (3, 1) and (3, 3). These four
    // cells must give one entry, or the balloon would be handled several times.
    EXPECT_EQ(std::count(all.begin(), all.end(), balloon), 1);
    for (BubbleWidget* w : all) EXPECT_NE(w->mBubbleInfo->t, BubbleType::BoxingLargeBalloon);

    TemplatePoolExtensions::GreenRecycle(&balloon->sceneObject());
    // Undoes the state the first search set on the bomb, so the second search starts from a
    // resting bubble.
    bomb->mBubbleState = BubbleState::Stay;
    area = mPc->GetMatchArea(bomb, -1, 0, true, {});
    EXPECT_EQ(Flat(area), (std::vector<BubbleWidget*>{bomb}));
}

TEST_F(MatchFindTest, HelpersDistanceCellsAndColourFinder) {
    EXPECT_NEAR(BubblePuzzle::CalcDistance({0, 0, 0}, {10, 0, 0}, {5, 3, 0}), 3.0f, 1e-4f);
    // The third point lies beyond the end of the segment and still gives 0, so the distance is to
    // the endless line; to the segment it would be 10.
    EXPECT_NEAR(BubblePuzzle::CalcDistance({0, 0, 0}, {10, 0, 0}, {20, 0, 0}), 0.0f, 1e-3f);
    // Equal end points give no direction, and the result is then the plain distance to that point:
    // 3 across and 4 up make 5.
    EXPECT_NEAR(BubblePuzzle::CalcDistance({1, 1, 0}, {1, 1, 0}, {4, 5, 0}), 5.0f, 1e-4f);

    BubbleWidget* cell = At(2, 0, 1);
    BubbleWidget* shooter = BubbleWidget::Create(mBoard->drawBoard.Get());
    mPc->mShooter = shooter;
    EXPECT_EQ(mPc->GetGridPointSceneObject(BlockPoint(2, 0)), cell);
    EXPECT_EQ(mPc->GetGridPointSceneObject(BlockPoint(-1, -1)), nullptr);
    std::vector<engine::SceneObject*> objects;
    const BlockPoint points[] = {{2, 0}, {-1, -1}, {7, 7}};
    mPc->GetGridPointsSceneObject(objects, points);
    // Three points give two objects: the bubble at (2, 0) and the shooter. The single lookup above
    // answers null for (-1, -1), so the two helpers are not interchangeable, and the list holds no
    // null entries.
    EXPECT_EQ(objects, (std::vector<engine::SceneObject*>{&cell->sceneObject(), &shooter->sceneObject()}));

    // The wanted colour is a static that the comparison reads, so it must be set before each
    // search and keeps its value afterwards.
    BubblePuzzle::ColorArrayFinder::c = 4;
    const std::vector<int> colours{1, 4, 2};
    EXPECT_EQ(std::find_if(colours.begin(), colours.end(), BubblePuzzle::ColorArrayFinder::CompareColor) -
                  colours.begin(),
              1);
}

}  // namespace
}  // namespace puzzle_test
