// The searches of a landed shot: which bubbles it takes with it, with the play state that
// tells how each was reached and the delay of its burst. None of them removes anything.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "board/BlockPoint.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "puzzle/BubblePuzzle.h"
#include "puzzle/PuzzleHelpers.h"

namespace {

using puzzle::CarriesColor;
using puzzle::Contains;
using puzzle::IsTwoColorCode;

// A cover that lets a colour group through: none, or a destroy type other than Leaves.
bool OpenForGroup(const BubbleWidget* cover) {
    // A bare cell is open, so a missing cover must be answered before its type is read.
    if (!cover) return true;
    const std::int32_t t = cover->mBubbleInfo->t;
    // Any cover of another kind closes its cell: the bubble under it neither joins the group nor
    // lets the search pass on to the cells behind it.
    return BubblePuzzle::IsDestroyType(t) && t != BubbleType::Leaves;
}

}  // namespace

// The cells one search has examined: a stamp per board cell, a fresh epoch per search. A
// cell is marked once examined, joined or not: nothing a search reads changes while it runs.
struct BubblePuzzle::VisitMarks {
    // Kept for Start alone, which needs the board's own lookup; the neighbour reads go through the
    // array pointers below.
    const CrossBoard& board;
    // Copies of what the marks read, so that a stamp written cannot alias them.
    std::uint32_t* stamps;
    // Null when the board's array does not have width * height entries; At and CoverAt then report
    // each cell as empty.
    const CrossBoard::WidgetRef* bubbles;
    const CrossBoard::WidgetRef* covers;
    std::int32_t width;
    std::int32_t height;
    // A stamp equal to this value means the cell was examined in this search; any other value is
    // left from an earlier search and counts as unmarked.
    std::uint32_t epoch;

    // The stamps belong to the puzzle, not to this object, so searches must not overlap: a second
    // VisitMarks would overwrite the marks of the first, and its resize could leave the first with
    // a dangling stamps pointer.
    VisitMarks(const BubblePuzzle& owner, const CrossBoard& grid)
        : board(grid), width(grid.mBoardWidth), height(grid.mBoardHeight) {
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // A board of another size makes the old stamps meaningless. With all stamps at 0 and the
        // epoch raised to 1 just below, every cell starts unmarked.
        if (owner.mMatchStamps.size() != cells) {
            owner.mMatchStamps.assign(cells, 0);
            owner.mMatchEpoch = 0;
        }
        // Raising the epoch forgets all marks without touching the array. When the 32-bit counter
        // wraps to 0 it would equal the stamps of untouched cells, and old stamps could match
        // again, so the array is cleared and counting restarts at 1.
        if (++owner.mMatchEpoch == 0) {
            std::fill(owner.mMatchStamps.begin(), owner.mMatchStamps.end(), 0);
            owner.mMatchEpoch = 1;
        }
        epoch = owner.mMatchEpoch;
        stamps = owner.mMatchStamps.data();
        // An array of another size cannot be read with Index, so it is replaced by null here
        // instead of being checked at each read.
        bubbles = grid.grid.size() == cells ? grid.grid.data() : nullptr;
        covers = grid.gridCover.size() == cells ? grid.gridCover.data() : nullptr;
    }

    // Row by row: on a board 11 wide, cell (3, 2) has index 2 * 11 + 3 = 25. There is no range
    // check, so the point must have passed First.
    std::size_t Index(BlockPoint p) const {
        return static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(p.x);
    }
    // Marks the cell; false when it was marked already or lies off the grids.
    bool First(BlockPoint p) const {
        // This has to come before Index: x equal to width would land on the first cell of the next
        // row, and a negative value would turn into a huge unsigned index.
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) return false;
        std::uint32_t& stamp = stamps[Index(p)];
        if (stamp == epoch) return false;
        stamp = epoch;
        return true;
    }
    // The bubble or cover filed at a cell that First accepted (so it lies on the grids),
    // through the board's validity test.
    BubbleWidget* At(BlockPoint p) const { return Read(bubbles, p); }
    BubbleWidget* CoverAt(BlockPoint p) const { return Read(covers, p); }
    BubbleWidget* Read(const CrossBoard::WidgetRef* cells, BlockPoint p) const {
        // A row's own width is tested besides the grid's, so a cell past the end of its row reads
        // as empty although First accepted and marked it.
        if (!cells || p.x >= BubblesFooter::coordinate.RowWidth(p.y)) return nullptr;
        return cells[Index(p)].Get();
    }
    // Marks the start bubble's cell when the bubble is the one filed there.
    void Start(const BubbleWidget* bubble) const {
        const BlockPoint p = bubble->GetIsPoint();
        // If another bubble, or none, is filed at that point, the cell stays unmarked, and the
        // search can still examine it as a neighbour.
        if (board.Get(p) == bubble) First(p);
    }
};

bool BubblePuzzle::IsMatchTarget(const BubbleWidget* bubble, std::int32_t matchColor) {
    if (!bubble) return false;
    const std::int32_t c = bubble->mBubbleInfo->c;
    switch (bubble->mBubbleInfo->t) {
        // A Normal bubble can hold a two-colour code, so it matches when either part fits; the
        // kinds below compare the whole code.
        case BubbleType::Normal: return CarriesColor(c, matchColor);
        case BubbleType::Morph:
        case BubbleType::LargeBalloon:
        case BubbleType::Wing:
        case BubbleType::BoxingLargeBalloon: return c == matchColor;
        default: return false;
    }
}

// Every kind IsMatchTarget accepts is a colour type and a destroy type, so the colour test
// stands for conditions 2 and 3 of the join (the kind tests check that this stays so).
bool BubblePuzzle::IsJoinable(const BubbleWidget* bubble, std::int32_t matchColor) const {
    // Makes the same join test as the searches, but for a single bubble and with the cover read
    // through the board, so it needs no marks.
    const CrossBoard* board = Board();
    if (!bubble || !board) return false;
    return IsMatchTarget(bubble, matchColor) && OpenForGroup(board->GetCover(bubble->GetIsPoint()));
}

// Tells whether the bubble's group reaches three. It spreads breadth-first from the bubble and
// stops at the third counted one, so it never walks a large group to its end. No bubble is
// changed.
bool BubblePuzzle::IsMatchable(const BubbleWidget* bubble) const {
    const CrossBoard* board = Board();
    if (!bubble || !board) return false;
    const std::int32_t k = bubble->mBubbleInfo->c;
    const VisitMarks visited(*this, *board);
    visited.Start(bubble);
    // The list is a member so that its memory is reused from call to call. GetWaveMatchBubble uses
    // the same one as its frontier, so neither search may run inside the other.
    std::vector<BlockPoint>& visit = mMatchVisit;
    visit.clear();
    visit.push_back(bubble->GetIsPoint());
    std::int32_t count = 1;
    // The list is the queue and grows while it is walked. The loop goes by index because push_back
    // may move the storage, which would break an iterator.
    for (std::size_t i = 0; i < visit.size(); ++i) {
        BlockPoint cells[6];
        const std::int32_t n = BubblesFooter::GetNeighborPoints(visit[i], cells);
        for (std::int32_t j = 0; j < n; ++j) {
            // The mark is set before the tests, so a rejected cell is not tested again from its
            // other neighbours.
            if (!visited.First(cells[j])) continue;
            const BubbleWidget* other = visited.At(cells[j]);
            if (!other || !IsMatchTarget(other, k) || !OpenForGroup(visited.CoverAt(cells[j]))) continue;
            visit.push_back(cells[j]);
            // A BoxingLargeBalloon carries the group on but is not counted. The start counts as 1,
            // so two Normal neighbours give 3 and true, while one Normal and one
            // BoxingLargeBalloon give 2 and no match yet.
            if (other->mBubbleInfo->t != BubbleType::BoxingLargeBalloon && ++count > 2) return true;
        }
    }
    return false;
}

// Floods outwards wave by wave and returns the bubbles by level. Level 0 holds the start bubble
// together with its direct neighbours, level 1 the neighbours of those, and so on. It writes
// effectTime on each bubble it lists and may recolour Copy bubbles. Without a board, or for a
// start that is no colour type, only the start bubble comes back.
BubblePuzzle::MatchLevels BubblePuzzle::GetWaveMatchBubble(BubbleWidget* bubble, std::int32_t matchColor,
                                                           bool isContainCopyBubble) {
    MatchLevels result;
    if (!bubble) return result;
    result.reserve(16);
    result.emplace_back().reserve(8);
    result[0].push_back(bubble);
    bubble->effectTime = 0;
    const CrossBoard* board = Board();
    if (!board || !CrossBoard::IsColorType(bubble->mBubbleInfo->t)) return result;
    const VisitMarks visited(*this, *board);
    visited.Start(bubble);
    std::vector<BlockPoint>& frontier = mMatchVisit;
    // The two lists are swapped after each wave, so both keep their memory and no wave needs a new
    // one.
    std::vector<BlockPoint>& next = mMatchNext;
    frontier.assign(1, bubble->GetIsPoint());
    for (std::size_t w = 0; !frontier.empty(); ++w) {
        next.clear();
        for (const BlockPoint at : frontier) {
            // A start bubble whose point the board rejects has no neighbours to offer, and the
            // result then holds that bubble alone.
            if (!board->IsValidPoint(at)) continue;
            BlockPoint cells[6];
            const std::int32_t n = BubblesFooter::GetNeighborPoints(at, cells);
            // Counts per source bubble, not per wave, so bubbles reached from two different
            // sources in one wave can share a delay.
            std::int32_t d = 0;
            for (std::int32_t j = 0; j < n; ++j) {
                if (!visited.First(cells[j])) continue;
                BubbleWidget* other = visited.At(cells[j]);
                if (!other) continue;
                const std::int32_t t = other->mBubbleInfo->t;
                const bool joins = IsMatchTarget(other, matchColor);  // a colour and destroy type
                // A Copy bubble is taken along only when the caller asks for it. It is listed but
                // not put into the next frontier, so the flood ends at it.
                const bool copy = !joins && isContainCopyBubble && t == BubbleType::Copy;
                if ((!joins && !copy) || !OpenForGroup(visited.CoverAt(cells[j]))) continue;
                // A level is made when its first bubble turns up, so a last wave that finds
                // nothing leaves no empty level behind. Level 0 exists already from the start
                // bubble.
                if (result.size() <= w) {
                    // A level holds at most six bubbles per source bubble: one allocation.
                    result.emplace_back();
                    result.back().reserve(6 * frontier.size());
                }
                if (joins) next.push_back(cells[j]);
                result[w].push_back(other);
                // The Copy takes the start bubble's whole code, not matchColor, so a two-colour
                // start passes on both colours. The change outlives the search but cannot affect
                // it, as IsMatchTarget refuses the Copy type whatever its colour.
                if (copy) other->mBubbleInfo->c = bubble->mBubbleInfo->c;
                ++d;
                // Bursts follow the waves: the third bubble found from one source in wave 2 waits
                // 2 * EffectSpace + 3 * P_EffectSpace2.
                other->effectTime = static_cast<float>(w) * EffectSpace + static_cast<float>(d) * P_EffectSpace2;
            }
        }
        std::swap(frontier, next);
    }
    return result;
}

// Runs one flood for each colour of the target and merges them level by level, listing each bubble
// once. With isMatch it also takes Copy bubbles along and sets the play state and matchedColor;
// without it those two fields stay as they were.
BubblePuzzle::MatchLevels BubblePuzzle::GetColorTypeWaveMatchBubbles(bool isMatch, BubbleWidget* targetBubble,
                                                                     float offsetTime) {
    MatchLevels result;
    if (!targetBubble) return result;
    const std::int32_t c = targetBubble->mBubbleInfo->c;
    std::vector<std::int32_t> colors;
    if (targetBubble->mBubbleInfo->t != BubbleType::Normal || c < 10) {
        colors.push_back(c);
    } else {
        // The tens digit holds the first colour plus one, the units digit the second. Code 35
        // gives colours 2 and 5, code 12 gives 0 and 2.
        colors.push_back(std::max(c / 10 - 1, 0));
        colors.push_back(c % 10);
    }
    std::unordered_set<const BubbleWidget*> seen;
    for (const std::int32_t k : colors) {
        std::unordered_set<const BubbleWidget*> seenK;
        const MatchLevels flood = GetWaveMatchBubble(targetBubble, k, isMatch);
        for (std::size_t i = 0; i < flood.size(); ++i) {
            // Both floods share the level index, so bubbles at the same depth burst together
            // whichever colour reached them.
            if (result.size() <= i) result.resize(i + 1);
            for (BubbleWidget* n : flood[i]) {
                if (!seenK.insert(n).second) continue;
                const std::int32_t nc = n->mBubbleInfo->c;
                if (seen.count(n) != 0) {
                    // The bubble was reached through an earlier colour too. A two-colour bubble
                    // that carries this one as well moves from Stay to Match. The target heads
                    // both floods, so a two-colour target comes here in the second.
                    if (isMatch && IsTwoColorCode(nc) && CarriesColor(nc, k)) {
                        n->mBubbleState = BubbleState::Match;
                        n->matchedColor = k;
                    }
                    continue;
                }
                seen.insert(n);
                result[i].push_back(n);
                // Added, not assigned, because the flood has just written the wave delay here: a
                // delay of 0.1 with an offset of 0.5 gives 0.6.
                n->effectTime += offsetTime;
                // A two-colour bubble must carry the colour of this flood before it is recorded as
                // matched; a single-colour or recoloured single-code bubble needs no such test.
                if (isMatch && (nc < 10 || CarriesColor(nc, k))) {
                    n->mBubbleState = BubbleState::Stay;
                    n->matchedColor = k;
                }
            }
        }
    }
    return result;
}

// Picks the bubbles by the kind of the shot. The special kinds fill level 0, with the shot first,
// and set state and delay themselves; Rainbow adds the levels of its floods behind it.
BubblePuzzle::MatchLevels BubblePuzzle::GetMatchArea(BubbleWidget* bubble, std::int32_t matchColor,
                                                     float offsetTime, bool isContainCopyBubble,
                                                     const BubbleVec& pending) {
    MatchLevels result;
    CrossBoard* board = Board();
    if (!bubble || !board) return result;
    const std::int32_t type = bubble->mBubbleInfo->t;
    const BlockPoint at = bubble->GetIsPoint();
    std::unordered_set<const BubbleWidget*> collected;

    // Puts the start bubble first with its start state.
    auto start = [&](std::int32_t state) {
        // Creates level 0, which take writes to, so start has to run before the first take.
        result.emplace_back();
        bubble->mBubbleState = state;
        bubble->effectTime = offsetTime;
        collected.insert(bubble);
        result[0].push_back(bubble);
    };
    // The cell filter: the bubble a cell stands for, or none.
    auto filter = [&](BubbleWidget* w) -> BubbleWidget* {
        if (!w) return nullptr;
        const std::int32_t t = w->mBubbleInfo->t;
        if (t == BubbleType::BoxingAI) return nullptr;
        // A boxed cell stands for the bubble at its mBoxingPoint. Several cells can name the same
        // point; the collected test below lets that bubble through once.
        if (CrossBoard::IsBoxingBubble(t)) w = board->Get(w->mBoxingPoint);
        if (!w || collected.count(w) != 0) return nullptr;
        return w;
    };
    auto take = [&](BubbleWidget* w, std::int32_t state, float delay, bool keepPendingDelay) {
        collected.insert(w);
        result[0].push_back(w);
        w->mBubbleState = state;
        // A bubble already waiting in pending keeps its earlier delay when the caller asks for
        // that; its state and its place in the result are updated either way.
        if (!keepPendingDelay || !Contains(pending, w)) w->effectTime = delay;
    };
    auto points = [&](auto&& fill) {
        ScopedList<BlockPoint> list;
        // The points are copied out because the scoped list ends with this call.
        fill(*list);
        return list->ToVector();
    };

    switch (type) {
        case BubbleType::Lightning: {
            start(BubbleState::Lightning);
            for (std::int32_t x = 0; x < BubblesFooter::coordinate.width(); ++x)
                if (BubbleWidget* w = filter(board->Get(x, at.y))) take(w, BubbleState::LightningMatch, offsetTime, false);
            break;
        }
        case BubbleType::Bomb: {
            start(BubbleState::Bomb);
            std::vector<BlockPoint> cells =
                points([&](SharedList<BlockPoint>& l) { BubblesFooter::GetNeighbor2Points(l, at, 2); });
            // The shot's own cell is searched too, for a bubble other than the shot that is filed
            // there. The shot itself is in collected and is not taken twice.
            cells.push_back(at);
            for (const BlockPoint p : cells)
                if (BubbleWidget* w = filter(board->Get(p))) take(w, BubbleState::BombMatch, offsetTime, false);
            break;
        }
        case BubbleType::Rocket: {
            start(BubbleState::Rocket);
            std::vector<BlockPoint> cells;
            GetRocketArea(cells, bubble);
            for (const BlockPoint p : cells)
                if (BubbleWidget* w = filter(board->Get(p))) take(w, BubbleState::RocketMatch, offsetTime, false);
            break;
        }
        case BubbleType::WaterBomb: {
            start(BubbleState::WaterBomb);
            const std::vector<BlockPoint> cells =
                points([&](SharedList<BlockPoint>& l) { BubblesFooter::GetNeighbor2Points(l, at, 1); });
            for (const BlockPoint p : cells) {
                BubbleWidget* w = filter(board->Get(p));
                // Only a bubble still in Stay is taken, so one that an earlier hit has claimed
                // keeps that state.
                if (w && w->mBubbleState == BubbleState::Stay) take(w, BubbleState::WaterBombMatch, offsetTime, true);
            }
            break;
        }
        case BubbleType::Rainbow: {
            start(BubbleState::Rainbow);
            BlockPoint cells[6];
            const std::int32_t n = BubblesFooter::GetNeighborPoints(at, cells);
            for (std::int32_t j = 0; j < n; ++j) {
                // Read straight from the board and not through filter, so a boxed neighbour is
                // judged by its own type and not by what its boxing point holds.
                BubbleWidget* w = board->Get(cells[j]);
                if (!w || w->mBubbleInfo->t == BubbleType::BoxingAI) continue;
                if (w->mBubbleInfo->t == BubbleType::Copy) {
                    w->mBubbleState = BubbleState::RainbowMatch;
                    result[0].push_back(w);
                } else if (CrossBoard::IsColorType(w->mBubbleInfo->t)) {
                    MatchLevels flood = GetColorTypeWaveMatchBubbles(true, w, offsetTime);
                    // Each colour neighbour brings its own levels, added behind the earlier ones,
                    // so here a level's index in the result is not its wave number.
                    for (auto& level : flood) result.push_back(std::move(level));
                }
            }
            break;
        }
        case BubbleType::ColorBottle: {
            const BubbleWidget* hit = bubble->mHitBubble.Get();
            // Tested before start, so a bottle that did not hit a Normal bubble returns no levels
            // at all, not even one with itself.
            if (!hit || hit->mBubbleInfo->t != BubbleType::Normal) break;
            start(BubbleState::ColorBottle);
            bubble->matchedColor = hit->mBubbleInfo->c;
            const std::vector<BlockPoint> cells =
                points([&](SharedList<BlockPoint>& l) { BubblesFooter::GetSameLinePoints(at, l); });
            for (const BlockPoint p : cells) {
                const BubbleWidget* cover = board->GetCover(p);
                // A Leaves cover shields its bubble from the bottle; covers of other kinds do not.
                if (cover && cover->mBubbleInfo->t == BubbleType::Leaves) continue;
                BubbleWidget* w = filter(board->Get(p));
                if (!w || !CrossBoard::IsColorType(w->mBubbleInfo->t) || w->mBubbleState != BubbleState::Stay) continue;
                // The effect runs outwards along the line, 0.05 for each column: from a bottle at
                // x = 4, a bubble at x = 7 waits 0.15 longer than offsetTime.
                take(w, BubbleState::ColorBottleMatch, offsetTime + 0.05f * static_cast<float>(std::abs(p.x - at.x)),
                     true);
            }
            break;
        }
        case BubbleType::ColorMine: {
            start(BubbleState::ColorMine);
            const std::int32_t k = bubble->mBubbleInfo->c;
            // The colour the mine takes off: the bubbles it reaches read it as their hit's
            // matchedColor, so a two-colour bubble keeps its other colour.
            bubble->matchedColor = k;
            ScopedList<BubbleWidget*> remain;
            board->GetRemainBubbles(*remain, 0, true);
            for (std::int32_t i = 0; i < remain->Count(); ++i) {
                BubbleWidget* w = filter(remain->Item(i));
                if (!w) continue;
                // Looked up at the bubble's own point, since filter may have swapped a boxed
                // bubble for one in another cell.
                const BubbleWidget* cover = board->GetCover(w->GetIsPoint());
                if (cover && cover->mBubbleInfo->t == BubbleType::Leaves) continue;
                if (!CrossBoard::IsColorType(w->mBubbleInfo->t) || w->mBubbleState != BubbleState::Stay) continue;
                if (!CarriesColor(w->mBubbleInfo->c, k)) continue;
                take(w, BubbleState::ColorMineMatch, offsetTime, true);
            }
            break;
        }
        // Every other kind is a plain colour search. offsetTime and pending play no part in it,
        // and its delays count from 0.
        default: return GetWaveMatchBubble(bubble, matchColor, isContainCopyBubble);
    }
    return result;
}

BubbleWidget* BubblePuzzle::GetGridPointSceneObject(BlockPoint point) const {
    const CrossBoard* board = Board();
    return board ? board->Get(point) : nullptr;
}

void BubblePuzzle::GetGridPointsSceneObject(std::vector<engine::SceneObject*>& list,
                                            std::span<const BlockPoint> points) const {
    for (const BlockPoint p : points) {
        // The point (-1, -1) stands for the bubble in the shooter, which lies in no cell.
        const BubbleWidget* w = p.x == -1 && p.y == -1 ? mShooter.Get() : GetGridPointSceneObject(p);
        // Empty cells are skipped and the list is not cleared first, so its entries do not line up
        // with the points by index.
        if (w) list.push_back(&w->sceneObject());
    }
}

// Distance of c from the endless line through a and b, not from the segment. Heron's formula gives
// the triangle's area, and the height over ab is twice the area divided by ab. Sides 4, 5 and 3
// give s = 6, area 6 and, with ab = 4, a distance of 3.
float BubblePuzzle::CalcDistance(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c) {
    const float ab = (b - a).Magnitude();
    const float bc = (c - b).Magnitude();
    const float ca = (a - c).Magnitude();
    // A line through one point has no direction: the distance to that point.
    if (ab <= 0) return ca;
    const float s = (ab + bc + ca) / 2;
    // Rounding can make the product slightly negative for a point on the line.
    const float area = std::sqrt(std::max(0.0f, s * (s - ab) * (s - bc) * (s - ca)));
    return 2 * area / ab;
}

void BubblePuzzle::GetRocketArea(std::vector<BlockPoint>&, BubbleWidget*) const {}
