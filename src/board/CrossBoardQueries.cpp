// The board's queries: cells and neighbours, depth and counts, the row-scanned lists, the
// colours the shooter offers, the shot tests, the landing cells and the unlink flood.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "board/BrokenState.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "board/ScopedList.h"
#include "engine/Random.h"

namespace {

// Answers questions about the board from its grids of widget references, appending results to
// lists the caller passes in. Many walks share one row scan, whose start can be cut to the screen
// from the lowest bubble's row and the drawn area's height. Widgets in Stay or Fly count as in
// play. Visit stamps, transform links, the neighbour table and the flood buffers are kept between
// calls, so some const methods write members too, and such calls must not overlap on two threads.
// The unlink flood and the drop list also change widget states.
bool IsStayOrFly(const BubbleWidget* w) {
    return w->mBubbleState == BubbleState::Stay || w->mBubbleState == BubbleState::Fly;
}

// The first colour of a two-colour code (above 9), never below 0.
std::int32_t FirstOfTwo(std::int32_t c) { return std::max(0, c / 10 - 1); }

// True when colour `f` is one of the colours of code `c`.
bool SharesColor(std::int32_t f, std::int32_t c) {
    // A code above 9 holds two colours: 23 gives 3 from the last digit and 23 / 10 - 1 = 1 from
    // the tens, so colour 2 does not match it. Codes 0 to 9 stand for themselves.
    return c > 9 ? (f == c % 10 || f == FirstOfTwo(c)) : f == c;
}

// Keeps the order in which colours are first met, and also skips colours that were in the list
// before the call.
void AddOnce(CrossBoard::ColorList& list, std::int32_t color) {
    if (!list.Contains(color)) list.Add(color);
}

// The code of a cell in the unlink flood: a state in the low bits, and two flags.
namespace UnlinkMark {
constexpr std::uint8_t kNone = 0;    // no widget
constexpr std::uint8_t kUnlink = 1;  // not (yet) joined to an anchor
constexpr std::uint8_t kLink = 2;    // an anchor, or joined to one
constexpr std::uint8_t kKeep = 3;    // a matched bubble: left as it is
// Mask for the state, which must be compared as a number after masking: kKeep is 3, so a plain bit
// test for kUnlink or kLink would also pick up a matched bubble.
constexpr std::uint8_t kState = 3;
constexpr std::uint8_t kBlocked = 4;  // a damaged boxing piece: no neighbour reaches it
constexpr std::uint8_t kRoped = 8;    // under a rope
// Flags combine with one state: a roped anchor already in Stay is 16 + 8 + 2 = 26.
constexpr std::uint8_t kStay = 16;    // the widget is in play state Stay already
}  // namespace UnlinkMark

}  // namespace

// ---- The row scan ---------------------------------------------------------------------------

template <class F>
void CrossBoard::ScanRowsAt(const std::vector<WidgetRef>& cells, std::int32_t start, std::int32_t limit,
                            F&& visit) const {
    // The start row must lie on the board, or nothing is visited. The limit is not a hard end:
    // rows before it are scanned even when empty, and from it on the scan runs until a row with no
    // widget. With limit 10 and widgets in rows 0 to 12 of a taller board, row 13 is still
    // visited, then the scan stops. The visitor gets null for an empty cell.
    if (cells.empty() || mBoardHeight < 1 || start < 0 || start >= mBoardHeight) return;
    for (std::int32_t y = start;; ++y) {
        bool empty = true;
        const std::size_t first = Index(0, y);
        for (std::int32_t x = 0; x < mBoardWidth; ++x) {
            const WidgetRef& cell = cells[first + static_cast<std::size_t>(x)];
            BubbleWidget* w = cell.Get();
            empty = empty && !w;
            visit(w, first + static_cast<std::size_t>(x));
        }
        if (y + 1 >= mBoardHeight || (empty && y >= limit)) return;
    }
}

template <class F>
void CrossBoard::ScanRows(const std::vector<WidgetRef>& cells, std::int32_t start, std::int32_t limit,
                          F&& visit) const {
    // Drops the cell index and the empty cells, so visitors passed here can use the widget without
    // a null test.
    ScanRowsAt(cells, start, limit, [&visit](BubbleWidget* w, std::size_t) {
        if (w) visit(w);
    });
}

// First row of the on-screen part, counted back from the lowest bubble: lowest row 30, offset 2
// and 12 visible rows give 30 - 2 - 12 = 16. A short board gives a negative number, raised to 0
// because the scan refuses a negative start.
std::int32_t CrossBoard::ScreenStartRow(std::int32_t offset) const {
    return std::max(GetHighY() - offset - GetGridAreaY(), 0);
}

// Starts a new visit without clearing the stamps: a cell counts as visited when its stamp equals
// the number returned here. Both stamp vectors share one counter, and 0 is never handed out, so a
// freshly zeroed vector has no visited cell.
std::uint32_t CrossBoard::NewVisitEpoch(std::vector<std::uint32_t>& stamps) const {
    if (stamps.size() != grid.size()) stamps.assign(grid.size(), 0);
    if (++mVisitEpoch == 0) {
        // The counter came round: no stale stamp may equal a new epoch.
        std::fill(mVisitStamps.begin(), mVisitStamps.end(), 0);
        std::fill(mListedStamps.begin(), mListedStamps.end(), 0);
        mVisitEpoch = 1;
    }
    return mVisitEpoch;
}

// Null stands for a point off the board as well as for an empty cell. The column is tested against
// the row's own width, so the spare slot at the end of a short row is not read here, though the
// row scan does visit it.
inline BubbleWidget* CrossBoard::At(const std::vector<WidgetRef>& cells, BlockPoint p) const {
    if (p.x < 0 || p.y < 0 || p.y >= mBoardHeight || p.x >= BubblesFooter::coordinate.RowWidth(p.y) || cells.empty())
        return nullptr;
    const WidgetRef& cell = cells[Index(p.x, p.y)];
    return cell.Get();
}

// ---- Cells and neighbours -------------------------------------------------------------------

void CrossBoard::GetNeighborBubbles(BubbleList& list, std::int32_t x, std::int32_t y) const {
    // An off-board point adds nothing. Occupied neighbours are added whatever their play state,
    // and the list is not cleared first, so callers that reuse one clear it themselves.
    if (!IsValidPoint(x, y)) return;
    ScopedList<BlockPoint> points;
    BubblesFooter::GetNeighborPoints(BlockPoint(x, y), *points);
    for (std::int32_t i = 0; i < points->Count(); ++i)
        if (BubbleWidget* w = Get(points->Item(i))) list.Add(w);
}

// Finds the neighbours that can hold a landing bubble: in play, and not of type BoxingAI. The
// point itself is not tested against the board.
void CrossBoard::GetNeighborBubblesByState(BubbleList& list, std::int32_t x, std::int32_t y) const {
    ScopedList<BlockPoint> points;
    BubblesFooter::GetNeighborPoints(BlockPoint(x, y), *points);
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        BubbleWidget* w = Get(points->Item(i));
        if (w && IsStayOrFly(w) && w->mBubbleInfo->t != BubbleType::BoxingAI) list.Add(w);
    }
}

// ---- Sizes and counts -----------------------------------------------------------------------

std::int32_t CrossBoard::GetHighY() const {
    // An empty board and one with widgets in row 0 alone both give 0, so the result cannot tell
    // them apart. Larger y is further from row 0, the row the unlink flood takes as its anchor.
    std::int32_t high = 0;
    ScanRows(grid, 0, mBoardLastCols, [&](BubbleWidget* w) { high = std::max(high, w->mBubbleInfo->y); });
    return high;
}

std::int32_t CrossBoard::GetRemainCount() const {
    std::int32_t count = 0;
    ScanRows(grid, 0, mBoardLastCols, [&](BubbleWidget*) { ++count; });
    return count;
}

std::int32_t CrossBoard::GetRemainColorBubbleCount() const {
    std::int32_t count = 0;
    ScanRows(grid, 0, mBoardLastCols, [&](BubbleWidget* w) {
        // Bubbles in another state, such as Match or Drop, are left out of this count, unlike in
        // GetRemainCount.
        if (IsColorType(w->mBubbleInfo->t) && IsStayOrFly(w)) ++count;
    });
    return count;
}

bool CrossBoard::IsRemainGateKeeper() const {
    bool found = false;
    ScanRows(grid, 0, mBoardLastCols, [&](BubbleWidget* w) { found = found || IsGateKeeperType(w->mBubbleInfo->t); });
    return found;
}

// Number of rows from mDrawFirstY to the far edge of the draw area, with a part row counted as a
// whole one. With an edge at 1000, a first row at 60 and a row height of 50, 940 / 50 = 18.8 gives
// 19.
std::int32_t CrossBoard::GetGridAreaY() const {
    const float top = static_cast<float>(mDrawArea.y + mDrawArea.height);
    return static_cast<std::int32_t>(std::ceil((top - static_cast<float>(mDrawFirstY)) / Coordinate::SizeY()));
}

// Same count with 82 taken off the edge first; the edge is held at 0 or above before mDrawFirstY
// is subtracted. With the numbers of GetGridAreaY, 858 / 50 = 17.16 gives 18.
std::int32_t CrossBoard::GetBoardAreaY() const {
    const float top = static_cast<float>(std::max(0, mDrawArea.y + mDrawArea.height - 82));
    return static_cast<std::int32_t>(std::ceil((top - static_cast<float>(mDrawFirstY)) / Coordinate::SizeY()));
}

// ---- Lists of widgets -----------------------------------------------------------------------

void CrossBoard::GetRemainBubbles(BubbleList& list, std::int32_t offset, bool isInScreen) const {
    ScanRows(grid, isInScreen ? ScreenStartRow(offset) : 0, mBoardLastCols, [&](BubbleWidget* w) { list.Add(w); });
}

// Takes the whole board, not the screen part. The widgets stay in the grid here; just their state
// changes.
void CrossBoard::GetAllDropBubbles(BubbleList& list) {
    GetRemainBubbles(list, 0, false);
    // Entries the caller had are dropped too.
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (BubbleWidget* w = list.Item(i)) w->mBubbleState = BubbleState::Drop;
}

void CrossBoard::GetRemainNormalBubbles(BubbleList& list, std::int32_t offset, std::int32_t excludeColor,
                                        bool isInScreen) const {
    ScanRows(grid, isInScreen ? ScreenStartRow(offset) : 0, mBoardLastCols, [&](BubbleWidget* w) {
        // The excluded colour is compared with the whole code, so excluding 3 still lets a
        // two-colour code such as 23 through.
        if (w->mBubbleInfo->t == BubbleType::Normal && w->mBubbleInfo->c != excludeColor) list.Add(w);
    });
}

void CrossBoard::GetRemainCoverableBubbles(BubbleList& list, std::int32_t offset, bool isInScreen) const {
    ScanRows(grid, isInScreen ? ScreenStartRow(offset) : 0, mBoardLastCols, [&](BubbleWidget* w) {
        // The cover is looked up by the position in the widget's record, so that record must agree
        // with the cell the widget sits in.
        if (IsCoverableColorType(w->mBubbleInfo->t) && !GetCover(w->mBubbleInfo->x, w->mBubbleInfo->y)) list.Add(w);
    });
}

void CrossBoard::GetRemainReplacementBubbles(BubbleList& list, std::int32_t offset, bool isInScreen) const {
    ScanRows(grid, isInScreen ? ScreenStartRow(offset) : 0, mBoardLastCols, [&](BubbleWidget* w) {
        // A bubble with mBossAIObj set is left out as well, the condition IsTreeGrabType tests.
        if (IsReplacementType(w->mBubbleInfo->t) && !GetCover(w->mBubbleInfo->x, w->mBubbleInfo->y) &&
            !w->mBossAIObj)
            list.Add(w);
    });
}

void CrossBoard::GetBubbles(BubbleList& list, std::int32_t ByType, bool isInScreen) const {
    ScanRows(grid, isInScreen ? ScreenStartRow(0) : 0, mBoardLastCols, [&](BubbleWidget* w) {
        if (w->mBubbleInfo->t == ByType) list.Add(w);
    });
}

void CrossBoard::GetCovers(BubbleList& list, std::int32_t coverType, bool isInScreen) const {
    // The start row is still worked out from the bubbles in the main grid, while the stop rule
    // looks at rows of covers: from mBoardLastCols on, the first row without a cover ends the
    // scan.
    ScanRows(gridCover, isInScreen ? ScreenStartRow(0) : 0, mBoardLastCols, [&](BubbleWidget* w) {
        if (w->mBubbleInfo->t == coverType) list.Add(w);
    });
}

void CrossBoard::GetCreators(BubbleList& list, std::int32_t creatorType) const {
    ScanRows(gridCreator, 0, mBoardLastCols, [&](BubbleWidget* w) {
        if (w->mBubbleInfo->t == creatorType) list.Add(w);
    });
}

// Clouds are read from their own list, whose references can be empty; one whose state is no longer
// Cloud is skipped.
void CrossBoard::GetCloudBubbles(BubbleList& list) const {
    for (const WidgetRef& ref : mCloudBubbles)
        if (BubbleWidget* w = ref.Get(); w && w->mBubbleState == BubbleState::Cloud) list.Add(w);
}

void CrossBoard::GetUnLinkCloud(BubbleList& list) const {
    ScopedList<BubbleWidget*> around;
    for (const WidgetRef& ref : mCloudBubbles) {
        BubbleWidget* cloud = ref.Get();
        if (!cloud) continue;
        around->Clear();
        const BlockPoint cell = cloud->GetIsPoint();
        GetNeighborBubbles(*around, cell.x, cell.y);
        // One neighbour in Stay or Fly is enough to hold a cloud, so the loop stops at the first.
        // A neighbour in state Cloud does not hold it.
        bool held = false;
        for (std::int32_t i = 0; i < around->Count() && !held; ++i) held = IsStayOrFly(around->Item(i));
        if (!held) list.Add(cloud);
    }
}

// Picks a random bubble with a row number above Y in two passes: the first counts the matches, the
// second counts the pick down over the same matches, so pick 2 returns the third. The countdown
// sits last in the condition so that it moves on matches alone. With no match the result is null
// and no random number is drawn.
BubbleWidget* CrossBoard::GetBubbleBelowY(const BubbleList& remainList, std::int32_t Y) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < remainList.Count(); ++i)
        if (BubbleWidget* w = remainList.Item(i); w && w->mBubbleInfo->y > Y) ++count;
    if (count == 0) return nullptr;
    std::int32_t pick = engine::Random::Range(0, count);
    for (std::int32_t i = 0; i < remainList.Count(); ++i)
        if (BubbleWidget* w = remainList.Item(i); w && w->mBubbleInfo->y > Y && pick-- == 0) return w;
    return nullptr;
}

// ---- Colours --------------------------------------------------------------------------------

void CrossBoard::GetRemainColor(ColorList& list, std::int32_t calculateColorLineCount) const {
    const std::int32_t a = GetHighY();
    // First row to look at, counted back from the lowest bubble: with the lowest in row 20 and 8
    // lines asked for, the scan starts at row 12. A difference under 1 means the whole board.
    const std::int32_t s = a - calculateColorLineCount < 1 ? 0 : a - calculateColorLineCount;
    const auto take = [&](BubbleWidget* w) {
        if (!IsColorType(w->mBubbleInfo->t) || !IsStayOrFly(w)) return;
        const std::int32_t c = w->mBubbleInfo->c;
        // A two-colour bubble offers both its colours: 23 adds 3, then 1.
        AddOnce(list, c % 10);
        if (c > 9) AddOnce(list, FirstOfTwo(c));
    };
    ScanRows(grid, s, mBoardLastCols, take);
    // The fallback needs rows above the window, so it is left out when the scan began at row 0. It
    // looks at the list as a whole: colours the caller passed in count as found.
    if (list.Count() != 0 || a - calculateColorLineCount <= 0 || grid.empty()) return;
    // Nothing near the bottom: every row above it, in full.
    for (std::int32_t y = 0; y < s && y < mBoardHeight; ++y)
        for (std::int32_t x = 0; x < mBoardWidth; ++x)
            if (BubbleWidget* w = grid[Index(x, y)].Get()) take(w);
}

// Spreads through empty cells from the lowest occupied row, gathers the bubbles bordering them,
// then keeps a colour when a gathered bubble shares it with a coloured neighbour. Bubbles outside
// rows m to a are not gathered. An empty board adds no colour.
void CrossBoard::GetEdgeColors(ColorList& list, std::int32_t calculateColorLineCount, bool /*isShooter*/) const {
    if (grid.empty()) return;
    const std::int32_t a = GetHighY();
    const std::int32_t m = std::max(0, a - calculateColorLineCount);
    // Two separate stamps, one for empty cells entered and one for bubbles listed, so neither test
    // needs a search through a list.
    const std::uint32_t visited = NewVisitEpoch(mVisitStamps);
    const std::uint32_t listed = NewVisitEpoch(mListedStamps);
    ScopedList<BlockPoint> cells;     // V
    ScopedList<BubbleWidget*> edges;  // E
    ScopedList<std::int32_t> all;     // A
    ScopedList<BlockPoint> around;
    ScopedList<BubbleWidget*> near;
    // The start cell, column 5 of the lowest occupied row, is taken without asking whether it
    // holds a bubble; later cells are entered just when empty.
    const BlockPoint seed(5, a);
    cells->Add(seed);
    if (seed.x < mBoardWidth && seed.y < mBoardHeight) mVisitStamps[Index(seed.x, seed.y)] = visited;
    // The list doubles as the queue and grows while it is walked, so its count is read again on
    // each turn.
    for (std::int32_t i = 0; i < cells->Count(); ++i) {
        around->Clear();
        BubblesFooter::GetNeighborPoints(cells->Item(i), *around);
        for (std::int32_t j = 0; j < around->Count(); ++j) {
            const BlockPoint q = around->Item(j);
            // Rows m to a bound the spread; the column test keeps Index inside the grid's own row.
            if (q.y > a || q.y < m || q.x >= mBoardWidth) continue;
            std::uint32_t& stamp = mVisitStamps[Index(q.x, q.y)];
            if (stamp == visited || Get(q)) continue;
            stamp = visited;
            cells->Add(q);
            near->Clear();
            GetNeighborBubbles(*near, q.x, q.y);
            for (std::int32_t k = 0; k < near->Count(); ++k) {
                BubbleWidget* b = near->Item(k);
                const BlockPoint at = b->GetIsPoint();
                if (at.y < m || at.y > a) continue;
                // A bubble can border several of the empty cells; the stamp lets it into the list
                // once.
                std::uint32_t& mark = mListedStamps[Index(at.x, at.y)];
                if (mark == listed) continue;
                mark = listed;
                edges->Add(b);
            }
        }
    }
    for (std::int32_t i = 0; i < edges->Count(); ++i) {
        BubbleWidget* e = edges->Item(i);
        if (!IsColorType(e->mBubbleInfo->t)) continue;
        const std::int32_t ce = e->mBubbleInfo->c;
        near->Clear();
        // These neighbours are not limited to rows m to a, so a bubble at the window's border can
        // still pair with one outside it.
        GetNeighborBubbles(*near, e->mBubbleInfo->x, e->mBubbleInfo->y);
        for (std::int32_t k = 0; k < near->Count(); ++k) {
            BubbleWidget* n = near->Item(k);
            if (!IsColorType(n->mBubbleInfo->t)) continue;
            const std::int32_t cn = n->mBubbleInfo->c;
            // The tens colour is tried first and a match ends the search, so one bubble adds at
            // most one colour. For code 23 beside a bubble of code 3, colour 1 is noted in the
            // spare list and does not match, then 3 matches and is added.
            if (ce > 9) {
                const std::int32_t f = FirstOfTwo(ce);
                AddOnce(*all, f);
                if (SharesColor(f, cn)) {
                    AddOnce(list, f);
                    break;
                }
            }
            const std::int32_t g = ce % 10;
            AddOnce(*all, g);
            if (SharesColor(g, cn)) {
                AddOnce(list, g);
                break;
            }
        }
    }
    // With no pair found, the colours noted on the way are offered instead. They come from edge
    // bubbles with at least one coloured neighbour, so a lone bubble adds nothing even here.
    if (list.Count() == 0)
        for (std::int32_t i = 0; i < all->Count(); ++i) list.Add(all->Item(i));
}

// ---- Shot tests -----------------------------------------------------------------------------

namespace {

// Compares the transform itself as well as its local values, so swapping in another object at the
// same place also counts as a change.
bool SameLink(const BoardSpaceLink& link, const engine::Transform* t) {
    const engine::Vector3 p = t->localPosition();
    const engine::Quaternion r = t->localRotation();
    const engine::Vector3 s = t->localScale();
    return link.transform == t && link.position == p && link.rotation.x == r.x && link.rotation.y == r.y &&
           link.rotation.z == r.z && link.rotation.w == r.w && link.scale == s;
}

// The affine map of a point map, from the images of the origin and the three unit points.
template <class F>
BoardSpaceMap MapOf(F&& map) {
    // Right just for affine maps, where four points fix the result: if x goes to 2x + 3, the
    // origin gives 3, the unit point gives 5, and ex is 5 - 3 = 2.
    BoardSpaceMap m;
    m.origin = map(engine::Vector3{0, 0, 0});
    m.ex = map(engine::Vector3{1, 0, 0}) - m.origin;
    m.ey = map(engine::Vector3{0, 1, 0}) - m.origin;
    m.ez = map(engine::Vector3{0, 0, 1}) - m.origin;
    return m;
}

}  // namespace

// Rebuilds the point maps when a transform they depend on has changed. It walks the parent chains
// of the three objects and compares them with the links recorded last time; an unchanged walk
// leaves the maps alone.
void CrossBoard::UpdateSpaceMaps(const engine::Transform* top, const engine::Transform* draw) const {
    const engine::Transform* board = &transform();
    // The chains of the three transforms, up to their roots, in a fixed order.
    std::size_t i = 0;
    bool same = true;
    // Read before the walk, because the lambda shortens and extends mSpaceLinks.
    const std::size_t known = mSpaceLinks.size();
    // The board's own chain is recorded once, by the first chain that reaches it.
    bool boardSeen = false;
    const auto visit = [&](const engine::Transform* t) {
        for (; t; t = t->parent(), ++i) {
            if (t == board) {
                if (boardSeen) return;
                boardSeen = true;
            }
            // Links match up to the first difference; there the old tail is cut off and the rest
            // of the walk is recorded afresh.
            if (same && i < known && SameLink(mSpaceLinks[i], t)) continue;
            if (same) mSpaceLinks.resize(i);
            same = false;
            mSpaceLinks.push_back(BoardSpaceLink{t, t->localPosition(), t->localRotation(), t->localScale()});
        }
    };
    visit(top);
    visit(draw);
    visit(board);
    // The walk matched but was shorter than last time, so the leftover links show that a chain
    // changed.
    if (same && i != known) {
        mSpaceLinks.resize(i);
        same = false;
    }
    if (same) return;
    // A missing TopSticker is treated as world space. Without a draw board mDrawToTop is left as
    // it was, and ForEachTouched does not read it then.
    mTopToBoard = MapOf([&](engine::Vector3 p) { return board->InverseTransformPoint(top ? top->TransformPoint(p) : p); });
    if (draw)
        mDrawToTop = MapOf([&](engine::Vector3 p) {
            const engine::Vector3 world = draw->TransformPoint(p);
            return top ? top->InverseTransformPoint(world) : world;
        });
}

// Calls hit for bubbles in play near the segment and stops at the first one it accepts. Candidates
// are the cell under the segment's middle and its neighbours, so the segment must be short:
// bubbles further along a long one are not looked at. Both ends are given in TopSticker's space,
// where the distances are measured.
template <class F>
bool CrossBoard::ForEachTouched(engine::Vector3 startPos, engine::Vector3 endPos, F&& hit) const {
    // The reach scales with the pitch DoSticker stores in PixelF, so it follows a new layout at
    // the next test.
    const float r = 0.58f * BubblesFooter::zoom * BubblesFooter::PixelF;
    const engine::SceneObject* topObject = TopSticker.Get();
    const engine::SceneObject* drawObject = drawBoard.Get();
    const engine::Transform* top = topObject ? &topObject->transform() : nullptr;
    const engine::Transform* draw = drawObject ? &drawObject->transform() : nullptr;
    UpdateSpaceMaps(top, draw);
    const engine::Vector3 mid = mTopToBoard.Apply((startPos + endPos) * 0.5f);
    const BlockPoint cell = BubblesFooter::coordinate.WorldToPuzzle(mid, true);
    // Room for six neighbours and the cell itself. A cell with fewer neighbours leaves slots
    // unused, so the middle cell goes in at count and is tried last.
    BlockPoint candidates[7];
    const std::int32_t count = BubblesFooter::GetNeighborPoints(cell, reinterpret_cast<BlockPoint(&)[6]>(candidates));
    candidates[count] = cell;
    const engine::Vector2 a(startPos.x, startPos.y);
    const engine::Vector2 b(endPos.x, endPos.y);
    for (std::int32_t i = 0; i <= count; ++i) {
        const BlockPoint p = candidates[i];
        BubbleWidget* w = At(grid, p);
        if (!w) continue;
        const engine::Transform& t = w->transform();
        engine::Vector3 at;
        // A direct child of the draw board needs just the cached map; other widgets go through
        // world space.
        if (draw && t.parent() == draw) {
            at = mDrawToTop.Apply(t.localPosition());
        } else {
            at = t.position();
            if (top) at = top->InverseTransformPoint(at);
        }
        if (BubblesFooter::GetDistancePointToLine(engine::Vector2(at.x, at.y), a, b) > r) continue;
        if (!IsStayOrFly(w)) continue;
        if (hit(w, p)) return true;
    }
    return false;
}

// GhostDisable lets the shot through. So do the pass-through kinds when bare or under a Rope: a
// GoldCoin under Leaves stops the shot, the same coin under a Rope does not.
bool CrossBoard::IsCollidingBubble(engine::Vector3 startPos, engine::Vector3 endPos) const {
    return ForEachTouched(startPos, endPos, [this](BubbleWidget* w, BlockPoint p) {
        if (w->mBubbleInfo->t == BubbleType::GhostDisable) return false;
        // Only the pass-through kinds look at their cell's cover.
        return !IsOvergoType(nullptr, w) || !IsOvergoType(At(gridCover, p), w);
    });
}

// Collects pass-through bubbles until one of another kind is met, and returns whether one was. The
// order is that of the candidate cells, not of distance along the shot, and candidates after the
// blocking one are not collected. Covers are not looked at here.
bool CrossBoard::GetCollidingArea(BubbleList& list, engine::Vector3 startPos, engine::Vector3 endPos) const {
    return ForEachTouched(startPos, endPos, [&list](BubbleWidget* w, BlockPoint) {
        if (!IsOvergoType(nullptr, w)) return true;
        list.Add(w);
        return false;
    });
}

// ---- Landing cells --------------------------------------------------------------------------

void CrossBoard::GetEdgeBubblePointsInScreen(PointList& list) const {
    if (grid.empty()) return;
    const std::int32_t a = GetHighY();
    const std::int32_t b = GetGridAreaY();
    // The row past the lowest bubble can take a landing too, unless the board ends there. With the
    // lowest in row 20 and 12 visible rows, the walk goes from row 21 back to 20 - 12 + 1 = 9.
    const std::int32_t first = a + 1 < mBoardHeight ? a + 1 : a;
    const std::int32_t last = std::max(0, a - b + 1);
    ScopedList<BubbleWidget*> around;
    for (std::int32_t y = first; y >= last; --y) {
        const std::int32_t width = BubblesFooter::GetWidthSameLine(BlockPoint(0, y));
        for (std::int32_t x = 0; x < width; ++x) {
            BubbleWidget* w = Get(x, y);
            // A widget in a state other than Stay or Fly, such as Drop, does not occupy its cell
            // for landing.
            if (w && IsStayOrFly(w)) continue;
            // Row 0 holds a bubble without neighbours, which is how an empty board still offers
            // landing cells.
            bool held = y == 0;
            if (!held) {
                around->Clear();
                GetNeighborBubblesByState(*around, x, y);
                held = around->Count() > 0;
            }
            if (held) list.Add(BlockPoint(x, y));
        }
    }
}

// ---- Unlinking ------------------------------------------------------------------------------

void CrossBoard::GetUnLinkBubble(BubbleList& unLinklist, std::int32_t parkingY) {
    if (grid.empty()) return;
    // Empty rows before the larger of the two do not end the scan, so a gap there does not hide
    // bubbles further down.
    const std::int32_t limit = std::max(parkingY, mBoardLastCols);
    const Coordinate& geometry = BubblesFooter::coordinate;
    const std::vector<std::int32_t>& neighbors = NeighborCells();
    // Marking: every cell of the scanned rows gets a code (UnlinkMark) and keeps its widget
    // for the sweep; anchors are Link, everything else but matched bubbles Unlink. The
    // flood and the sweep then read the codes, not the widgets: each cell's handle is read
    // once. The handles are read in a pass of their own, which keeps the reads of many
    // cells in flight at once; the marking pass then reads the widgets.
    if (mUnlinkMarks.size() != grid.size()) mUnlinkMarks.assign(grid.size(), 0);
    if (mCellCache.size() != grid.size()) mCellCache.assign(grid.size(), nullptr);
    std::uint8_t* marks = mUnlinkMarks.data();
    BubbleWidget** widgets = mCellCache.data();
    // Cells at or past this count keep marks and pointers of earlier calls. The flood does not
    // reach them: the scan ends at the board's last row or at a row with no widget, and an empty
    // row has no cell to spread from.
    std::size_t scannedCells = 0;
    ScanRowsAt(grid, 0, limit, [&](BubbleWidget* w, std::size_t index) {
        widgets[index] = w;
        scannedCells = index + 1;
        // The marking reads the record next: ask for it now.
        if (w) __builtin_prefetch(w->mBubbleInfo.get());
    });
    std::vector<std::int32_t>& linked = mFlood;
    linked.clear();
    // A cover grid of another size, such as an empty one, is taken as no covers.
    const bool covers = gridCover.size() == grid.size();
    // The scan covers whole rows from (0, 0): the cell is counted along instead of divided
    // out of the index.
    std::int32_t x = 0, y = 0;
    for (std::size_t index = 0; index < scannedCells; ++index, ++x) {
        if (x == mBoardWidth) {
            x = 0;
            ++y;
        }
        BubbleWidget* w = widgets[index];
        if (!w) {
            marks[index] = UnlinkMark::kNone;
            continue;
        }
        // The slot past a short row's end is marked like any cell, but no neighbour reads it
        // (the neighbour table leaves it out) and no cover of it counts.
        const std::int32_t t = w->mBubbleInfo->t;
        const BubbleWidget* cover = covers && x < geometry.RowWidth(y) ? gridCover[index].Get() : nullptr;
        const bool roped = cover && cover->mBubbleInfo->t == BubbleType::Rope;
        std::uint8_t mark = roped ? UnlinkMark::kRoped : 0;
        if (w->mBubbleState == BubbleState::Stay) mark |= UnlinkMark::kStay;
        // Blocking works one way: the damaged piece cannot be reached, but as an anchor in row 0
        // it still passes the link on to its neighbours.
        if (w->mBrokenState == BrokenState::Damage && IsBoxingBubble(t)) mark |= UnlinkMark::kBlocked;
        // Row 0 anchors just what is in Stay or Fly; a Rope or one of the three types anchors in
        // whichever row and state it is.
        const bool anchor = (y == 0 && IsStayOrFly(w)) || roped || t == BubbleType::BoxingAI ||
                            t == BubbleType::Worm || t == BubbleType::Cloud;
        if (anchor) {
            mark |= UnlinkMark::kLink;
            linked.push_back(static_cast<std::int32_t>(index));
        } else {
            mark |= w->mBubbleState != BubbleState::Match ? UnlinkMark::kUnlink : UnlinkMark::kKeep;
        }
        marks[index] = mark;
    }
    // Flood: an index loop, since the list grows while it is walked. A neighbour counts as
    // touching unless it is a damaged boxing piece; only Unlink neighbours are taken.
    for (std::size_t i = 0; i < linked.size(); ++i) {
        const std::size_t cell = static_cast<std::size_t>(linked[i]);
        const std::int32_t* around = &neighbors[cell * 6];
        std::int32_t touching = 0;
        for (std::int32_t j = 0; j < 6; ++j) {
            const std::int32_t n = around[j];
            if (n < 0) continue;
            std::uint8_t& mark = marks[static_cast<std::size_t>(n)];
            if ((mark & UnlinkMark::kState) == UnlinkMark::kNone || (mark & UnlinkMark::kBlocked)) continue;
            if ((mark & UnlinkMark::kState) == UnlinkMark::kUnlink) {
                // Swaps the state and keeps the flags: 17 (Stay flag and Unlink) & ~3 is 16, and
                // with kLink it becomes 18. The new state also keeps the cell from being queued
                // twice.
                mark = static_cast<std::uint8_t>((mark & ~UnlinkMark::kState) | UnlinkMark::kLink);
                linked.push_back(n);
            }
            // Linked and matched neighbours count too, so a roped bubble beside a matched one
            // stays linked.
            ++touching;
        }
        // A roped anchor with nothing around it falls.
        if (touching == 0 && (marks[cell] & UnlinkMark::kRoped))
            marks[cell] = static_cast<std::uint8_t>((marks[cell] & ~UnlinkMark::kState) | UnlinkMark::kUnlink);
    }
    // Empties the list but keeps its storage for the next call.
    linked.clear();
    // Sweep, over the cells of the marking's rows in scan order (the grid has not changed):
    // linked and unlinked widgets end in Stay (a widget in Stay already is not touched),
    // matched ones keep their state.
    for (std::size_t index = 0; index < scannedCells; ++index) {
        const std::uint8_t mark = marks[index];
        const std::uint8_t state = mark & UnlinkMark::kState;
        if (state == UnlinkMark::kNone || state == UnlinkMark::kKeep) continue;
        BubbleWidget* w = widgets[index];
        // Unlinked widgets go to the caller in scan order and end in Stay like the linked ones, so
        // the list, not the state, tells that they came loose.
        if (state == UnlinkMark::kUnlink) unLinklist.Add(w);
        if (!(mark & UnlinkMark::kStay)) w->mBubbleState = BubbleState::Stay;
    }
}

// Gives six slots per cell: cell 14 owns slots 84 to 89. The contents hold until the board size or
// geometry changes and a later call refills the table.
const std::vector<std::int32_t>& CrossBoard::NeighborCells() const {
    const Coordinate& geometry = BubblesFooter::coordinate;
    const std::size_t cells = static_cast<std::size_t>(mBoardWidth) * static_cast<std::size_t>(mBoardHeight);
    // The table holds for one board size and one geometry (its width and row parity).
    const std::array<std::int32_t, 4> key{mBoardWidth, mBoardHeight, geometry.width(), geometry.IsFullRow(0) ? 1 : 0};
    if (mNeighborKey == key && mNeighborCells.size() == cells * 6) return mNeighborCells;
    // Unused slots stay at -1, which the flood skips.
    mNeighborCells.assign(cells * 6, -1);
    mNeighborKey = key;
    BlockPoint around[6];
    for (std::int32_t y = 0; y < mBoardHeight; ++y)
        for (std::int32_t x = 0; x < mBoardWidth; ++x) {
            const std::int32_t count = BubblesFooter::GetNeighborPoints(BlockPoint(x, y), around);
            // Neighbours that pass the test are packed at the front of the cell's six slots, in
            // the order GetNeighborPoints gives them; out moves on just when one is kept.
            std::int32_t* out = &mNeighborCells[Index(x, y) * 6];
            for (std::int32_t j = 0; j < count; ++j)
                if (IsValidPoint(around[j]) && around[j].x < mBoardWidth) *out++ = static_cast<std::int32_t>(Index(around[j].x, around[j].y));
        }
    return mNeighborCells;
}
