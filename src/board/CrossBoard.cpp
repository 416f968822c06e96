/*
 * Builds and edits the hex board's contents, held in three parallel flat grids of widget
 * references: bubbles, covers and creators. Init has to run first, because AcceptCell refuses
 * cells while the grids are empty. New pieces go from a record through MakeWidget to Store, which
 * recycles whatever they displace; widgets that already exist go through PutOnCell, which only
 * overwrites the slot. Some kinds are also filed on side lists, which have to be kept in step when
 * a widget leaves its cell. The grids grow downward in steps as deeper rows are needed.
 */
#include "board/CrossBoard.h"

#include <algorithm>
#include <utility>

#include "assets/TemplatePoolExtensions.h"
#include "board/BrokenState.h"
#include "board/BubbleColor.h"
#include "board/BubbleState.h"
#include "board/BubbleType.h"
#include "board/BubblesFooter.h"
#include "board/ScopedList.h"
#include "engine/FieldTable.h"
#include "engine/OwnedRegistration.h"
#include "engine/Random.h"
#include "foundation/GCOptimize.h"
#include "foundation/SharedList.h"
#include "foundation/log/FWDebugUtil.h"

namespace {

engine::OwnedRegistration<IPuzzleContext>& Registration() {
    // A function-local static is built on first use, so registering works even while other static
    // objects are still being constructed.
    static engine::OwnedRegistration<IPuzzleContext> registration;
    return registration;
}

// Returns a reference to the pointer, so the getter and the setter share this one slot; it reads
// null until something is registered.
IBubbleEffects*& EffectsRegistration() {
    static IBubbleEffects* effects = nullptr;
    return effects;
}

// "[x,y]" for the log.
std::string CellText(std::int32_t x, std::int32_t y) { return BlockPoint(x, y).ToString(); }

}  // namespace

void CrossBoard::Register() { engine::FieldTable::RegisterComponent<CrossBoard>(kTypeName); }

void CrossBoard::RegisterFields(engine::FieldTable& table) {
    table.Add("mIsEditorBoard", &CrossBoard::mIsEditorBoard);
    table.Add("bottomPosition", &CrossBoard::bottomPosition);
    table.Add("topPosition", &CrossBoard::topPosition);
    table.Add("leftPosition", &CrossBoard::leftPosition);
    table.Add("Container", &CrossBoard::Container);
    table.Add("TopSticker", &CrossBoard::TopSticker);
    table.Add("drawBoard", &CrossBoard::drawBoard);
    table.Add("editorBoard", &CrossBoard::editorBoard);
}

// ---- The puzzle context ------------------------------------------------------------------

IPuzzleContext* CrossBoard::PC() { return Registration().Get(); }

void CrossBoard::RegisterPuzzleContext(IPuzzleContext* context, const engine::Object* owner) {
    Registration().Set(context, owner);
}

IBubbleEffects* CrossBoard::BE() { return EffectsRegistration(); }

// The pointer is kept without an owner, so it stays in place until the next call; passing null
// unregisters it.
void CrossBoard::RegisterBubbleEffects(IBubbleEffects* effects) { EffectsRegistration() = effects; }

// ---- Cells ------------------------------------------------------------------------------

std::vector<CrossBoard::WidgetRef>& CrossBoard::Cells(Layer layer) {
    switch (layer) {
        case Layer::Cover: return gridCover;
        case Layer::Creator: return gridCreator;
        case Layer::Bubble: break;
    }
    return grid;
}

// Passing this test does not mean the cell exists: y has no upper bound here, and the slot past a
// short row's end is let through. Callers must still compare y with mBoardHeight or call EnsureRow
// before they index a grid.
bool CrossBoard::AcceptCell(std::int32_t x, std::int32_t y, const char* what) const {
    // The common case first, so that the cell operations inline it.
    if (!grid.empty() && x >= 0 && x < mBoardWidth && y >= 0) [[likely]]
        return true;
    return RefuseCell(x, y, what);
}

bool CrossBoard::RefuseCell(std::int32_t x, std::int32_t y, const char* what) const {
    // Tested before the range, so that a call made before Init is reported as such and not as a
    // bad cell.
    if (grid.empty()) {
        FWDebugUtil::LogError("[CrossBoard] {0} {1}: the board has no grids before Init", what, CellText(x, y));
        return false;
    }
    if (x < 0 || x >= mBoardWidth || y < 0) {
        FWDebugUtil::LogError("[CrossBoard] {0} {1}: the cell lies outside the board", what, CellText(x, y));
        return false;
    }
    return true;
}

std::string CrossBoard::CellName(std::int32_t x, std::int32_t y) {
    std::string name = "bubble[";
    name += GCOptimize::X_IntToString(x);
    name += ',';
    name += GCOptimize::X_IntToString(y);
    name += ']';
    return name;
}

// ---- Growth -----------------------------------------------------------------------------

bool CrossBoard::ExtendGrid() {
    if (grid.empty()) {
        FWDebugUtil::LogError("[CrossBoard] ExtendGrid: the board has no grids before Init");
        return false;
    }
    // A step is all or nothing: if a full kGrowRows does not fit under the limit, nothing is
    // resized and the height stays as it was.
    if (mBoardHeight + kGrowRows > kMaxRows) {
        FWDebugUtil::LogError("[CrossBoard] ExtendGrid: the board keeps at most {0} rows", kMaxRows);
        return false;
    }
    // Rows follow one another in each flat array, so the new rows go at the end and every
    // reference keeps its cell.
    const std::size_t size = static_cast<std::size_t>(mBoardWidth) * static_cast<std::size_t>(mBoardHeight + kGrowRows);
    // The new cells hold empty references. Resizing can move the arrays, so a WidgetRef& taken
    // before a growth must not be used after it.
    for (std::vector<WidgetRef>* cells : {&grid, &gridCover, &gridCreator}) cells->resize(size);
    // Raised only after all three grids have their new size, so a row below mBoardHeight can be
    // indexed in each of them.
    mBoardHeight += kGrowRows;
    return true;
}

bool CrossBoard::EnsureRow(std::int32_t row) {
    // A negative row also passes here, so callers rule it out beforehand.
    if (row < mBoardHeight) return true;
    if (row >= kMaxRows) {
        FWDebugUtil::LogError("[CrossBoard] row {0} refused: the board keeps at most {1} rows", row, kMaxRows);
        return false;
    }
    // One step may not be enough. With a height of 20 and a step of 10, say, row 30 takes two
    // passes: the first gives height 30, which still does not contain row 30, and the second gives
    // 40.
    while (row >= mBoardHeight)
        if (!ExtendGrid()) return false;
    return true;
}

// ---- Init and clearing --------------------------------------------------------------------

void CrossBoard::RecycleGrids() {
    // Empties the cells but keeps the arrays' size and the height. Each placeholder of a
    // multi-cell piece is a widget of its own and goes back to the pool from its own cell.
    for (std::vector<WidgetRef>* cells : {&grid, &gridCover, &gridCreator})
        for (WidgetRef& cell : *cells) {
            if (BubbleWidget* widget = cell.Get()) TemplatePoolExtensions::GreenRecycle(&widget->sceneObject());
            cell = nullptr;
        }
}

void CrossBoard::Init() {
    // Has to come before the grids are reassigned below, since that drops the references through
    // which the old widgets are reached.
    RecycleGrids();
    // A remembered ghost that no grid held is still out of its pool.
    if (BubbleWidget* ghost = mRemainGhostBubble.Get()) TemplatePoolExtensions::GreenRecycle(&ghost->sceneObject());
    mBoardLastCols = 0;
    mBoardHeight = kInitRows;
    // The width is copied once per Init. If the shared coordinate's width changes later, cell
    // positions follow the new width while grid indexing keeps this one, until Init runs again.
    mBoardWidth = BubblesFooter::coordinate.width();
    const std::size_t size = static_cast<std::size_t>(mBoardWidth) * kInitRows;
    // Assigning replaces every element, where a resize would keep old ones at indexes that mean
    // other cells once the width differs.
    for (std::vector<WidgetRef>* cells : {&grid, &gridCover, &gridCreator}) cells->assign(size, WidgetRef());
    for (WidgetList* list : {&mGhostBubbles, &mCloudBubbles, &mSpikeBubbles, &mRotaryWheels, &mWaterBombBubbles,
                             &mCopyBubbles, &mBossAIBubbles})
        list->clear();
    mRemainGhostBubble = nullptr;
}

void CrossBoard::ClearRecycleBubble() {
    // Grid widgets go to the pool first; the loop below then destroys whatever is still a child of
    // the drawing board. The side lists, the height and the row mark are left for Init to reset.
    RecycleGrids();
    engine::SceneObject* board = drawBoard.Get();
    if (!board) return;
    // The safe destroy detaches each child at once; one already being destroyed stays
    // where it is and is passed over.
    int index = 0;
    // Detaching a child moves the next one into its index, so the index advances only past a child
    // that stayed. With A, B, C and B already being destroyed: A goes, B stays at 0, the index
    // becomes 1, C goes, and the loop ends with one child left.
    while (index < board->childCount()) {
        const int before = board->childCount();
        engine::SceneObject::DestroyDetached(board->GetChild(index));
        if (board->childCount() == before) ++index;
    }
}

// ---- Making widgets -------------------------------------------------------------------------

BubbleWidget* CrossBoard::MakeWidget(std::shared_ptr<BubbleData::Bubble> record, std::int32_t depth) {
    BubbleWidget* widget = BubbleWidget::Create(drawBoard.Get());
    if (!widget) {
        FWDebugUtil::LogError("[CrossBoard] no bubble widget for {0}", CellText(record->x, record->y));
        return nullptr;
    }
    // Copied out now because the record is moved into SetData below and can no longer be read
    // through this pointer.
    const BlockPoint cell(record->x, record->y);
    widget->sceneObject().SetName(CellName(cell.x, cell.y));
    widget->SetData(std::move(record), 0, depth);
    engine::Transform& t = widget->transform();
    // Passing true makes rows run downward. With width 10, zoom 1, PixelF 60 and mIsEven clear,
    // cell (0,1) is on a short row: x = 60 * (0 - 5 + 0.5) + 30 = -240 and y = -51.96.
    engine::Vector3 position = BubblesFooter::coordinate.PuzzleToWorld(cell, true);
    position.z = 0;
    t.SetLocalPosition(position);
    // Rotation and scale are written outright, so the result does not depend on the state in which
    // Create hands the widget over.
    t.SetLocalRotation(engine::Quaternion());
    const float zoom = BubblesFooter::zoom;
    t.SetLocalScale({zoom, zoom, zoom});
    return widget;
}

// Does no range check: the caller has already accepted the cell and made sure that its row exists.
void CrossBoard::Store(Layer layer, BlockPoint cell, BubbleWidget* widget) {
    WidgetRef& slot = Cells(layer)[Index(cell.x, cell.y)];
    BubbleWidget* displaced = slot.Get();
    // Storing a widget again in the cell it already holds must not recycle it.
    if (displaced && displaced != widget) {
        FWDebugUtil::LogWarning("[CrossBoard] {0} replaces {1} at {2}; the displaced widget goes back to its pool",
                                widget ? widget->sceneObject().name() : std::string("none"),
                                displaced->sceneObject().name(), cell.ToString());
        // The lists are cleaned before recycling, creatures included, so that none of them goes on
        // referring to a widget that is back in its pool.
        RemoveFromSideLists(displaced, true);
        TemplatePoolExtensions::GreenRecycle(&displaced->sceneObject());
    }
    slot = widget;
}

// The row argument decides where the piece goes; record.y is ignored. A null result means that
// nothing was stored.
BubbleWidget* CrossBoard::Create(const BubbleData::Bubble& record, std::span<const std::int32_t> colors, bool isEvent,
                                 std::int32_t depth, std::int32_t row) {
    const std::int32_t x = record.x;
    if (!AcceptCell(x, row, "Create")) return nullptr;
    // Growth comes before the validity test below, which turns down cells under the last row.
    if (!EnsureRow(row)) return nullptr;
    // No neighbour reaches the slot past a short row's end: a piece anchored there would
    // fall at the first unlink and leave its placeholders behind. Only a footprint puts a
    // placeholder there.
    if (!IsValidPoint(x, row)) {
        FWDebugUtil::LogWarning("[CrossBoard] Create {0}: the slot past a short row's end is not a cell; skipped",
                                CellText(x, row));
        return nullptr;
    }
    auto info = std::make_shared<BubbleData::Bubble>(x, row, record.c, isEvent ? BubbleType::Event : record.t);
    // Despite its name this counts rows: it is one more than the deepest row used, so a piece in
    // row 0 gives 1. Creating pieces only raises it; Init puts it back to 0.
    mBoardLastCols = std::max(mBoardLastCols, row + 1);
    if (info->c == BubbleColorValue::Random) {
        if (colors.empty()) {
            FWDebugUtil::LogWarning("[CrossBoard] Create {0}: random colour without a colour list, colour 0",
                                    CellText(x, row));
            info->c = 0;
        } else {
            info->c = colors[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(colors.size())))];
        }
    }
    // The shared pointer is copied, not moved, because the type and creature tests below still
    // read the record. A random colour is settled before this point, so the widget is set up with
    // the drawn one.
    BubbleWidget* widget = MakeWidget(info, depth);
    if (!widget) return nullptr;
    const std::int32_t t = info->t;
    switch (t) {
        case BubbleType::GhostEnable:
        case BubbleType::GhostDisable: mGhostBubbles.emplace_back(widget); break;
        case BubbleType::SpikeEnable:
        case BubbleType::SpikeDisable: mSpikeBubbles.emplace_back(widget); break;
        case BubbleType::Cloud: mCloudBubbles.emplace_back(widget); break;
        case BubbleType::Copy:
            widget->CoChangeFlowParticle(false);
            mCopyBubbles.emplace_back(widget);
            break;
        case BubbleType::WaterBomb:
            widget->CoChangeFlowParticle(false);
            mWaterBombBubbles.emplace_back(widget);
            break;
        case BubbleType::RotaryWheel: mRotaryWheels.emplace_back(widget); break;
        default:
            if (IsBossAIBubble(*info)) mBossAIBubbles.emplace_back(widget);
            break;
    }
    const BlockPoint cell(x, row);
    // The creator test comes first, so it wins for a type that both tests accept. Only pieces of
    // the bubble layer get a footprint.
    if (IsCreatorType(t)) {
        Store(Layer::Creator, cell, widget);
    } else if (IsCoverType(t)) {
        Store(Layer::Cover, cell, widget);
    } else {
        CreateFootprint(widget);
        Store(Layer::Bubble, cell, widget);
    }
    return widget;
}

void CrossBoard::CreateFootprint(BubbleWidget* anchor) {
    const BubbleData::Bubble& record = *anchor->mBubbleInfo;
    const BlockPoint at(record.x, record.y);
    ScopedList<BlockPoint> cells;
    std::int32_t type = BubbleType::None;
    bool creature = false;
    switch (record.t) {
        // For ice the colour field selects the shape: 1 adds the two cells below, 2 the three
        // cells to the right, 3 the neighbours all round. With another value the list stays empty
        // and the piece covers its anchor only.
        case BubbleType::IceCube:
            type = BubbleType::BoxingIceCube;
            if (record.c == 1) BubblesFooter::GetIceCubeTriPoints(*cells, at);
            if (record.c == 2) BubblesFooter::GetIceCubeDimondPoints(*cells, at);
            if (record.c == 3) BubblesFooter::GetNeighborPoints(at, *cells);
            break;
        // Wood shapes are numbered by another scale than ice: 2 adds one cell, 3 two cells above,
        // 4 the neighbours. At width 10, wood with value 2 at (4,2) adds (5,2), while at (9,2) it
        // adds nothing.
        case BubbleType::Wood:
            type = BubbleType::BoxingWood;
            if (record.c == 2) BubblesFooter::GetWoodTwoPoints(*cells, at);
            if (record.c == 3) BubblesFooter::GetWoodTriPoints(*cells, at);
            if (record.c == 4) BubblesFooter::GetNeighborPoints(at, *cells);
            break;
        case BubbleType::LargeBalloon:
            type = BubbleType::BoxingLargeBalloon;
            BubblesFooter::GetNeighborPoints(at, *cells);
            break;
        case BubbleType::Tree:
        case BubbleType::Owl:
        case BubbleType::Snake:
            type = BubbleType::BoxingAI;
            creature = true;
            BubblesFooter::GetNeighborPoints(at, *cells);
            break;
        // Takes its own row and the rows above and below in full. At width 10 with mIsEven clear,
        // an anchor in row 3 lists 29 cells; the filter below drops slot (9,3) of the short row,
        // leaving 28 placeholders. In row 0 the cells of row -1 are skipped.
        case BubbleType::Worm:
            type = BubbleType::BoxingAI;
            creature = true;
            for (std::int32_t y = at.y - 1; y <= at.y + 1; ++y)
                for (std::int32_t x = 0; x < mBoardWidth; ++x)
                    if (y != at.y || x != at.x) (*cells).Add(BlockPoint(x, y));
            break;
        default: return;
    }
    // A footprint reaching past the last row grows the grids first, so the piece stays whole.
    std::int32_t deepest = -1;
    for (std::int32_t i = 0; i < (*cells).Count(); ++i) deepest = std::max(deepest, (*cells).Item(i).y);
    // If growth is refused, no placeholder is made, not even in rows that exist, and Create goes
    // on to store the anchor. An empty list leaves deepest at -1 and skips the growth.
    if (deepest >= 0 && !EnsureRow(deepest)) return;
    for (std::int32_t i = 0; i < (*cells).Count(); ++i) {
        const BlockPoint cell = (*cells).Item(i);
        if (cell.y >= mBoardHeight || cell.x < 0 || cell.x >= mBoardWidth || cell.y < 0) continue;
        // Creatures leave out the slot past a short row's end; other pieces keep a placeholder
        // there. At width 10 with mIsEven clear, an anchor at (9,2) lists (9,3), which is such a
        // slot: large ice fills it, a tree does not.
        if (creature && !IsValidPoint(cell)) continue;
        // Store recycles the previous occupant, so a footprint pushes out bubbles that were
        // already in its cells.
        if (BubbleWidget* boxing = CreateBoxingItem(anchor, cell, type)) Store(Layer::Bubble, cell, boxing);
    }
}

BubbleWidget* CrossBoard::CreateBoxingItem(BubbleWidget* anchor, BlockPoint cell, std::int32_t type) {
    if (!anchor) return nullptr;
    auto info = std::make_shared<BubbleData::Bubble>(cell.x, cell.y, anchor->mBubbleInfo->c, type);
    mBoardLastCols = std::max(mBoardLastCols, cell.y + 1);
    BubbleWidget* widget = MakeWidget(std::move(info), 0);
    if (!widget) return nullptr;
    // The link from a placeholder back to its piece: it holds the anchor's cell, while the
    // placeholder's own record holds the cell it covers.
    widget->mBoxingPoint = anchor->GetIsPoint();
    widget->mBrokenState = BrokenState::Boxing;
    return widget;
}

// ---- Putting widgets on cells -------------------------------------------------------------

void CrossBoard::PutOnCell(BlockPoint point, BubbleWidget* widget, Layer layer, bool grow, bool place,
                           std::optional<std::int32_t> depth, bool raiseMark, const char* what) {
    if (!AcceptCell(point.x, point.y, what)) return;
    if (!widget) {
        FWDebugUtil::LogError("[CrossBoard] {0} {1}: no widget", what, point.ToString());
        return;
    }
    // Checked after the widget, so a call without one cannot enlarge the board.
    if (grow) {
        if (!EnsureRow(point.y)) return;
    } else if (point.y >= mBoardHeight) {
        FWDebugUtil::LogError("[CrossBoard] {0} {1}: the row lies past the board", what, point.ToString());
        return;
    }
    // Reparenting comes before placing, because the position set below is local to the drawing
    // board.
    widget->sceneObject().SetParent(drawBoard.Get(), true);
    // The existing record is edited in place, so whoever shares it sees the new cell. The grid
    // slot the widget came from is not cleared here.
    widget->mBubbleInfo->x = point.x;
    widget->mBubbleInfo->y = point.y;
    widget->sceneObject().SetName(CellName(point.x, point.y));
    widget->mBubbleState = BubbleState::Stay;
    if (place) {
        engine::Vector3 position = BubblesFooter::coordinate.PuzzleToWorld(point, true);
        position.z = 0;
        widget->transform().SetLocalPosition(position);
    }
    if (depth) widget->SetDepthOffset(*depth);
    // The former occupant is overwritten without being recycled or taken off the side lists, which
    // is where this differs from Store.
    Cells(layer)[Index(point.x, point.y)] = widget;
    widget->ParentHasChanged();
    if (raiseMark) mBoardLastCols = std::max(mBoardLastCols, point.y + 1);
}

void CrossBoard::Set(BlockPoint point, BubbleWidget* widget) {
    // A disabled ghost the shot displaces waits to be put back (SetRemainGhost).
    BubbleWidget* there = widget ? GetSlot(grid, point.x, point.y) : nullptr;
    // Must run before PutOnCell overwrites the slot. Only one ghost is remembered, so a later one
    // replaces an earlier one.
    if (there && there != widget && there->mBubbleInfo->t == BubbleType::GhostDisable) mRemainGhostBubble = there;
    PutOnCell(point, widget, Layer::Bubble, true, true, 0, true, "Set");
}

void CrossBoard::SetRotaryToWheel(BlockPoint point, BubbleWidget* widget) {
    // No placing and no depth: the widget's position is not snapped to the cell and its depth
    // offset stays as it was.
    PutOnCell(point, widget, Layer::Bubble, true, false, std::nullopt, true, "SetRotaryToWheel");
}

void CrossBoard::SetCover(BlockPoint point, BubbleWidget* widget) {
    // Covers get depth offset 4 where Set gives bubbles 0. They neither grow the board nor raise
    // the row mark, so the row has to exist already.
    PutOnCell(point, widget, Layer::Cover, false, true, 4, false, "SetCover");
}

void CrossBoard::SetRotaryCoverToWheel(BlockPoint point, BubbleWidget* widget) {
    PutOnCell(point, widget, Layer::Cover, false, false, 4, false, "SetRotaryCoverToWheel");
}

void CrossBoard::SetRemainGhost() {
    BubbleWidget* ghost = mRemainGhostBubble.Get();
    // Forgotten before anything else, so a second call does nothing.
    mRemainGhostBubble = nullptr;
    if (!ghost) return;
    // Set rewrote the record of the widget it put in, not the ghost's, so the ghost still knows
    // the cell it was pushed out of.
    const BlockPoint cell = ghost->GetIsPoint();
    const bool inside = !grid.empty() && cell.x >= 0 && cell.x < mBoardWidth && cell.y >= 0 && cell.y < mBoardHeight;
    // Only the slot has to be restored, since Set changed nothing on the ghost itself. If another
    // widget holds the cell by now, the ghost goes to the pool instead.
    if (inside && !GetSlot(grid, cell.x, cell.y))
        grid[Index(cell.x, cell.y)] = ghost;
    else
        TemplatePoolExtensions::GreenRecycle(&ghost->sceneObject());
}

// ---- Taking widgets out -------------------------------------------------------------------

void CrossBoard::Remove(WidgetList& list, BubbleWidget* widget) {
    // Without this guard a null widget would match the first reference that reads none and erase
    // that entry.
    if (!widget) return;
    auto it = std::find_if(list.begin(), list.end(), [widget](const WidgetRef& r) { return r.Get() == widget; });
    if (it != list.end()) list.erase(it);
}

std::array<CrossBoard::WidgetList*, 6> CrossBoard::SideLists() {
    // mBossAIBubbles is left out on purpose of the callers: RemoveFromSideLists handles it
    // separately through its flag.
    return {&mCopyBubbles, &mCloudBubbles, &mGhostBubbles, &mWaterBombBubbles, &mSpikeBubbles, &mRotaryWheels};
}

void CrossBoard::RemoveFromSideLists(BubbleWidget* widget, bool creatures) {
    for (WidgetList* list : SideLists())
        if (!list->empty()) Remove(*list, widget);
    if (creatures) Remove(mBossAIBubbles, widget);
}

// Only drops the reference: the widget is not recycled, so it remains in the caller's hands. A row
// past the board is ignored without a log, whereas a column outside it is reported.
void CrossBoard::ClearCell(Layer layer, std::int32_t x, std::int32_t y, const char* what) {
    if (!AcceptCell(x, y, what)) return;
    std::vector<WidgetRef>& cells = Cells(layer);
    if (y >= mBoardHeight || cells.empty()) return;
    WidgetRef& cell = cells[Index(x, y)];
    // Every side list: a widget's type may have changed since it was filed. With all of them
    // empty the widget need not be read: a cell that reads none reads none once cleared.
    const auto lists = SideLists();
    const bool listed = std::any_of(lists.begin(), lists.end(), [](const WidgetList* l) { return !l->empty(); });
    if (layer != Layer::Creator && listed) {
        BubbleWidget* widget = cell.Get();
        if (!widget) return;
        // Passing false keeps a creature on mBossAIBubbles after its cell is cleared; Store passes
        // true because there the widget is recycled.
        RemoveFromSideLists(widget, false);
    }
    cell = nullptr;
}

void CrossBoard::Destroy(std::int32_t x, std::int32_t y, bool /*isDrop*/) { ClearCell(Layer::Bubble, x, y, "Destroy"); }

void CrossBoard::DestroyCover(std::int32_t x, std::int32_t y) { ClearCell(Layer::Cover, x, y, "DestroyCover"); }

void CrossBoard::DestroyCreator(std::int32_t x, std::int32_t y) { ClearCell(Layer::Creator, x, y, "DestroyCreator"); }

// ---- For the creatures --------------------------------------------------------------------

void CrossBoard::CreateVaryBubble(BubbleWidget* widget, std::int32_t color) {
    if (!widget) return;
    const BlockPoint cell = widget->GetIsPoint();
    // The widget changes type where it stands, with its cell and depth kept. It is not refiled,
    // which is why ClearCell searches all the side lists and not just the one for the current
    // type.
    widget->SetData(std::make_shared<BubbleData::Bubble>(cell.x, cell.y, color, BubbleType::Normal), 0,
                    widget->mDepthOffset);
}

void CrossBoard::CreateCopyBubble(BubbleWidget* widget) {
    if (!widget) return;
    const BlockPoint cell = widget->GetIsPoint();
    widget->SetData(std::make_shared<BubbleData::Bubble>(cell.x, cell.y, 0, BubbleType::Copy), 0,
                    widget->mDepthOffset);
}

BubbleWidget* CrossBoard::BossAIBubble_CreateNormal(BlockPoint cell, std::int32_t color) {
    if (!AcceptCell(cell.x, cell.y, "BossAIBubble_CreateNormal")) return nullptr;
    // Works only within existing rows: it never grows the grids and leaves the row mark alone.
    if (cell.y >= mBoardHeight) {
        FWDebugUtil::LogError("[CrossBoard] BossAIBubble_CreateNormal {0}: the row lies past the board",
                              cell.ToString());
        return nullptr;
    }
    BubbleWidget* widget =
        MakeWidget(std::make_shared<BubbleData::Bubble>(cell.x, cell.y, color, BubbleType::Normal), 0);
    if (widget) Store(Layer::Bubble, cell, widget);
    return widget;
}

BubbleWidget* CrossBoard::CreateFogCover(BlockPoint cell, std::int32_t type, std::int32_t depth) {
    if (!AcceptCell(cell.x, cell.y, "CreateFogCover")) return nullptr;
    if (cell.y >= mBoardHeight) {
        FWDebugUtil::LogError("[CrossBoard] CreateFogCover {0}: the row lies past the board", cell.ToString());
        return nullptr;
    }
    BubbleWidget* widget = MakeWidget(std::make_shared<BubbleData::Bubble>(cell.x, cell.y, 0, type), depth);
    // Storing recycles a cover that already lies on the cell, while the bubble beneath it is in
    // another grid and is not touched.
    if (widget) Store(Layer::Cover, cell, widget);
    return widget;
}
