// The board component: every bubble, cover and creator of a level in three parallel grids
// of cells, with side lists of the special kinds the puzzle turn visits every move.
//
// Grids: `grid` (bubbles and the placeholder cells of multi-cell pieces), `gridCover`
// (Rope, Leaves, RotaryWheel, WaterFog) and `gridCreator` (Bee, Ladybird), all
// mBoardWidth x mBoardHeight, addressed [column, row], each one flat array. There are no
// grids before Init; Init makes them 10 x 100, and they grow by 50 rows at a time, up to
// kMaxRows. Cells and side lists hold pooled handles: a widget that went back to its pool
// reads as none.
//
// Cells: operations accept columns 0 to 9 (the grid's width) and rows from 0; anything else
// is logged and nothing is written. A short row's last column is a slot the validity test
// rejects: only a piece's footprint fills it (a Create there is skipped with a warning).
//
// Overwrites: when Create, CreateBoxingItem, BossAIBubble_CreateNormal or CreateFogCover
// put a widget on a cell that holds another one, the new one wins and the displaced one
// leaves every side list and goes back to its pool, with a warning. The Set family
// overwrites without recycling (a displaced disabled ghost is remembered by Set).
//
// The running puzzle registers itself as the puzzle context (PC). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "board/BlockPoint.h"
#include "board/Bubble.h"
#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/IBubbleEffects.h"
#include "board/IPuzzleContext.h"
#include "engine/Component.h"
#include "engine/FieldTable.h"
#include "engine/Math.h"
#include "engine/PooledRef.h"
#include "engine/SceneObject.h"
#include "engine/UiWidget.h"
#include "foundation/SharedList.h"

namespace engine {
class UiSpriteAnimation;
}

// An integer rectangle: the lower-left corner and the size.
struct BoardRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

// One transform of a parent chain as it stood when the board's space maps were made.
struct BoardSpaceLink {
    const engine::Transform* transform = nullptr;
    engine::Vector3 position{0, 0, 0};
    engine::Quaternion rotation;
    engine::Vector3 scale{1, 1, 1};
};

// An affine map between two spaces: the image of the origin and of the three unit vectors.
struct BoardSpaceMap {
    engine::Vector3 origin{0, 0, 0}, ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
    engine::Vector3 Apply(engine::Vector3 p) const { return origin + ex * p.x + ey * p.y + ez * p.z; }
};

class CrossBoard : public engine::Component {
public:
    static constexpr const char* kTypeName = "CrossBoard";
    using WidgetRef = engine::PooledRef<BubbleWidget>;
    using WidgetList = std::vector<WidgetRef>;
    // The caller's pooled lists the queries append to.
    using BubbleList = SharedList<BubbleWidget*>;
    using ColorList = SharedList<std::int32_t>;
    using PointList = SharedList<BlockPoint>;

    static constexpr std::int32_t kInitRows = 100;
    static constexpr std::int32_t kGrowRows = 50;
    static constexpr std::int32_t kMaxRows = 10000;

    // Creature atlases by type - 2000 (BlackCat 2000 to Eagle 2010).
    static constexpr const char* ATLAS_BossAI[11] = {
        "addons/atlas/CAT",  "addons/atlas/DOG",           "addons/atlas/WORM",  "addons/atlas/BIRD",
        "addons/atlas/TREE2", "addons/atlas/OWL",          "addons/atlas/FIREFLY-idle", "addons/atlas/SNAKE",
        "addons/atlas/SPIDER", "addons/atlas/CAT",         "addons/atlas/CAT",
    };

    // ---- Fields, in their declared order --------------------------------------------
    bool mIsEditorBoard = false;
    std::int32_t mBoardLastCols = 0;
    WidgetList mBossAIBubbles;
    engine::Ref<engine::SceneObject> bottomPosition;
    engine::Ref<engine::SceneObject> topPosition;
    engine::Ref<engine::SceneObject> leftPosition;
    engine::Ref<engine::SceneObject> Container;
    engine::Ref<engine::SceneObject> TopSticker;
    engine::Ref<engine::SceneObject> drawBoard;
    engine::Ref<engine::SceneObject> editorBoard;
    engine::Transform* mTrans = nullptr;
    engine::Ref<engine::UiWidget> mEditControl;
    engine::Ref<engine::Component> mScroll;   // the board's scrolled object list, may be absent
    engine::Ref<engine::Component> mSticker;  // the stretched sticker of Container
    std::int32_t mDrawWidth = 0;
    std::int32_t mDrawHeight = 0;
    std::int32_t mDrawTop3 = 0;
    std::int32_t mDrawFirstY = 0;
    BoardRect mDrawArea;
    engine::Vector3 mDrawParentOrigPosition{0, 0, 0};
    engine::Vector3 mDrawOrigOffset{0, 0, 0};
    std::vector<WidgetRef> grid;
    std::vector<WidgetRef> gridCover;
    std::vector<WidgetRef> gridCreator;
    WidgetList mCloudBubbles;
    WidgetList mGhostBubbles;
    WidgetList mSpikeBubbles;
    WidgetList mRotaryWheels;
    WidgetList mWaterBombBubbles;
    WidgetList mCopyBubbles;
    std::int32_t mBoardWidth = 0;
    std::int32_t mBoardHeight = 0;
    WidgetRef mRemainGhostBubble;

    // ---- Filling ---------------------------------------------------------------------
    // Recycles every widget of the grids (and a remembered ghost no grid holds), then makes
    // three empty grids of the geometry's width x 100, the mark 0, the side lists empty.
    void Init();
    // Recycles every widget of the grids, then destroys every other child of drawBoard.
    void ClearRecycleBubble();
    // Places a copy of the record at its column and board row `row`; the widget, or none
    // (a cell outside the columns or a negative row, logged; the slot past a short row's
    // end, logged; no grids; no widget).
    BubbleWidget* Create(const BubbleData::Bubble& record, std::span<const std::int32_t> colors, bool isEvent,
                         std::int32_t depth, std::int32_t row);
    // A placeholder of `type` for the anchor's piece at `cell`; the caller files it.
    BubbleWidget* CreateBoxingItem(BubbleWidget* anchor, BlockPoint cell, std::int32_t type);
    void Set(BlockPoint point, BubbleWidget* widget);
    void SetCover(BlockPoint point, BubbleWidget* widget);
    void SetRotaryToWheel(BlockPoint point, BubbleWidget* widget);
    void SetRotaryCoverToWheel(BlockPoint point, BubbleWidget* widget);
    void SetRemainGhost();
    // Adds 50 rows to the three grids; false (logged) when that would pass kMaxRows.
    bool ExtendGrid();

    // ---- Taking out ------------------------------------------------------------------
    void Destroy(std::int32_t x, std::int32_t y, bool isDrop);
    void DestroyCover(std::int32_t x, std::int32_t y);
    void DestroyCreator(std::int32_t x, std::int32_t y);
    void RemoveCloud(BubbleWidget* widget) { Remove(mCloudBubbles, widget); }
    void RemoveWaterBomb(BubbleWidget* widget) { Remove(mWaterBombBubbles, widget); }
    void RemoveCopy(BubbleWidget* widget) { Remove(mCopyBubbles, widget); }
    void RemoveSpike(BubbleWidget* widget) { Remove(mSpikeBubbles, widget); }
    void RemoveGhost(BubbleWidget* widget) { Remove(mGhostBubbles, widget); }
    void RemoveRotaryWheel(BubbleWidget* widget) { Remove(mRotaryWheels, widget); }
    void RemoveBossAI(BubbleWidget* widget) { Remove(mBossAIBubbles, widget); }

    // ---- For the creatures -----------------------------------------------------------
    void CreateVaryBubble(BubbleWidget* widget, std::int32_t color);
    void CreateCopyBubble(BubbleWidget* widget);
    BubbleWidget* BossAIBubble_CreateNormal(BlockPoint cell, std::int32_t color);
    BubbleWidget* CreateFogCover(BlockPoint cell, std::int32_t type, std::int32_t depth);
    std::int32_t GetLastCols() const { return mBoardLastCols; }

    // ---- Cells -----------------------------------------------------------------------
    bool IsValidPoint(std::int32_t x, std::int32_t y) const;
    bool IsValidPoint(BlockPoint p) const { return IsValidPoint(p.x, p.y); }
    BubbleWidget* Get(std::int32_t x, std::int32_t y) const { return Read(grid, x, y); }
    BubbleWidget* Get(BlockPoint p) const { return Get(p.x, p.y); }
    BubbleWidget* GetCover(std::int32_t x, std::int32_t y) const { return Read(gridCover, x, y); }
    BubbleWidget* GetCover(BlockPoint p) const { return GetCover(p.x, p.y); }
    BubbleWidget* GetCreator(std::int32_t x, std::int32_t y) const { return Read(gridCreator, x, y); }
    BubbleWidget* GetCreator(BlockPoint p) const { return GetCreator(p.x, p.y); }
    // The widget filed at the cell whatever the validity test says (the short rows' slot
    // included); none outside the grids.
    BubbleWidget* GetSlot(const std::vector<WidgetRef>& cells, std::int32_t x, std::int32_t y) const;

    // The side lists themselves.
    WidgetList& GetBossAIBubbles() { return mBossAIBubbles; }
    WidgetList& GetSpikeBubbles() { return mSpikeBubbles; }
    WidgetList& GetGhostBubbles() { return mGhostBubbles; }
    WidgetList& GetWaterBombBubbles() { return mWaterBombBubbles; }
    WidgetList& GetCopyBubbles() { return mCopyBubbles; }
    WidgetList& GetRotaryWheels() { return mRotaryWheels; }
    WidgetList& GetCloudBubbleList() { return mCloudBubbles; }

    // ---- Queries (CrossBoardQueries.cpp) ---------------------------------------------
    // Every list query appends to the caller's pooled list and never clears it. Row scans
    // run from row 0 (or, with isInScreen, from the first visible row) over every column,
    // the short rows' slot included, and stop at the first empty row at or past the
    // last-filled mark.
    void GetNeighborBubbles(BubbleList& list, std::int32_t x, std::int32_t y) const;
    void GetNeighborBubblesByState(BubbleList& list, std::int32_t x, std::int32_t y) const;
    static bool ContainPoint(const PointList& list, BlockPoint point) { return list.Contains(point); }
    static bool RoundAdjacent(const PointList& PointsList, BlockPoint P2) { return PointsList.Contains(P2); }
    std::int32_t GetHighY() const;
    std::int32_t GetRemainCount() const;
    std::int32_t GetRemainColorBubbleCount() const;
    bool IsRemainGateKeeper() const;
    std::int32_t GetGridAreaY() const;
    std::int32_t GetBoardAreaY() const;
    void GetRemainBubbles(BubbleList& list, std::int32_t offset, bool isInScreen) const;
    void GetAllDropBubbles(BubbleList& list);
    void GetRemainNormalBubbles(BubbleList& list, std::int32_t offset, std::int32_t excludeColor, bool isInScreen) const;
    void GetRemainCoverableBubbles(BubbleList& list, std::int32_t offset, bool isInScreen) const;
    void GetRemainReplacementBubbles(BubbleList& list, std::int32_t offset, bool isInScreen) const;
    void GetBubbles(BubbleList& list, std::int32_t ByType, bool isInScreen) const;
    void GetCovers(BubbleList& list, std::int32_t coverType, bool isInScreen) const;
    void GetCreators(BubbleList& list, std::int32_t creatorType) const;
    void GetCloudBubbles(BubbleList& list) const;
    void GetUnLinkCloud(BubbleList& list) const;
    // One widget of remainList below row Y, picked uniformly at random; none when no widget is.
    static BubbleWidget* GetBubbleBelowY(const BubbleList& remainList, std::int32_t Y);
    // Distinct colours of the standing colour bubbles near the bottom, in the order met.
    void GetRemainColor(ColorList& list, std::int32_t calculateColorLineCount) const;
    // Colours the shooter can make a group with, from the bubbles reachable from below.
    void GetEdgeColors(ColorList& list, std::int32_t calculateColorLineCount, bool isShooter) const;
    // Shot tests along a segment in TopSticker's local space.
    bool IsCollidingBubble(engine::Vector3 startPos, engine::Vector3 endPos) const;
    bool GetCollidingArea(BubbleList& list, engine::Vector3 startPos, engine::Vector3 endPos) const;
    // Free landing cells of the visible rows, bottom row first.
    void GetEdgeBubblePointsInScreen(PointList& list) const;
    // Bubbles no chain joins to an anchor; every widget not in play state Match and not
    // otherwise busy ends in Stay.
    void GetUnLinkBubble(BubbleList& unLinklist, std::int32_t parkingY);

    // ---- Creature hooks (CrossBoardHooks.cpp) -----------------------------------------
    // The handler on a creature bubble's attached object, or none.
    static EntityAIHandler* BossAIHandler(const BubbleWidget* bubble);
    static void BossAIBubble_SpellCast(BubbleWidget* bubble);
    static void BossAIBubble_SkipCast(BubbleWidget* bubble);
    static void BossAIBubble_InitBoard(BubbleWidget* bubble);
    static void BossAIBubble_HideLifeBar(BubbleWidget* bubble);
    static bool BossAIBubble_IsDead(BubbleWidget* bubble);
    static bool BossAIBubble_Hitted(BubbleWidget* bubble);
    void BossAIBubble_CheckHitted(BubbleWidget* shooter);
    // The idle face of a creature (BossType 2000 to 2010) on a panel sprite.
    static void BossAIBubble_TutoFace(engine::UiSprite* FACE, std::int32_t BossType);
    static void BossAIBubble_PlayAnimation(engine::UiSpriteAnimation* animCtrl, const std::string& prefix,
                                           bool isLoop, std::int32_t fps);
    static void BossAIBubble_LockFrame(engine::UiSpriteAnimation* animCtrl);
    // The damage of one hit on a creature; installed by the program (the game's define
    // table), 0 while none is installed.
    using AttackSpinSource = std::int32_t (*)();
    static void SetAttackSpinSource(AttackSpinSource source);
    static std::int32_t AttackSpin();

    // ---- Placement on screen (CrossBoardSticker.cpp) ----------------------------------
    // Finds the components and runs or schedules the layout; runs when the object is created.
    void InitPlacement();
    void DoSticker();

    // ---- Type predicates -------------------------------------------------------------
    static bool IsNormalType(std::int32_t type);
    static bool IsBoxingBubble(std::int32_t type);
    static bool IsGateKeeperType(std::int32_t type);
    static bool IsLargeGridBalloon(const BubbleData::Bubble& bubble);
    static bool IsWingBalloon(const BubbleData::Bubble& bubble);
    static bool IsGhostType(const BubbleData::Bubble& bubble);
    static bool IsCoverFixedType(const BubbleWidget* cover);
    static bool IsOvergoType(const BubbleWidget* cover, const BubbleWidget* bubble);
    static bool IsReplaceableType(const BubbleWidget* cover, const BubbleWidget* bubble);
    static bool IsCoverType(std::int32_t type);
    static bool IsColorType(std::int32_t type);
    static bool IsCreatorType(std::int32_t type);
    static bool IsBossAIBubble(const BubbleData::Bubble& bubble);
    static bool IsItemAVE(const BubbleData::Bubble& bubble);
    static bool IsCoverableColorType(std::int32_t type);
    static bool IsReplacementType(std::int32_t type);
    static bool IsTreeGrabType(const BubbleWidget* widget);

    // ---- The puzzle context ----------------------------------------------------------
    // The registered context while its owner lives, else none.
    static IPuzzleContext* PC();
    // Registers the running puzzle; `owner` is the object whose life bounds it. None clears.
    static void RegisterPuzzleContext(IPuzzleContext* context, const engine::Object* owner);
    // The registered burst effects, or none (IBubbleEffects.h).
    static IBubbleEffects* BE();
    // Registers the burst effects; none clears.
    static void RegisterBubbleEffects(IBubbleEffects* effects);

    // Registers the component by its type name, with its editor-set references as
    // template fields.
    static void Register();
    static void RegisterFields(engine::FieldTable& table);

protected:
    void Awake() override;

private:
    enum class Layer { Bubble, Cover, Creator };

    // The row scan over `cells`: calls visit(widget) for every filed widget from row
    // `start`, stopping after a row once the next row is past the board, or the row was
    // empty and lies at or past `limit`.
    template <class F>
    void ScanRows(const std::vector<WidgetRef>& cells, std::int32_t start, std::int32_t limit, F&& visit) const;
    // The same scan calling visit(widget or none, cell index) for every cell of the rows.
    template <class F>
    void ScanRowsAt(const std::vector<WidgetRef>& cells, std::int32_t start, std::int32_t limit, F&& visit) const;
    // The first row of a scan limited to the visible rows.
    std::int32_t ScreenStartRow(std::int32_t offset) const;
    // Per-query visited marks: a stamp per cell, a fresh epoch per query.
    std::uint32_t NewVisitEpoch(std::vector<std::uint32_t>& stamps) const;
    // The segment test shared by IsCollidingBubble and GetCollidingArea: calls
    // hit(widget, cell) for each candidate within reach in play state Stay or Fly, in
    // candidate order, until it returns true.
    template <class F>
    bool ForEachTouched(engine::Vector3 startPos, engine::Vector3 endPos, F&& hit) const;
    // A cell of `cells` through the validity test (inlined where the queries run).
    BubbleWidget* At(const std::vector<WidgetRef>& cells, BlockPoint p) const;
    // The maps between TopSticker's space and the board's, kept while no transform on
    // their parent chains changes.
    void UpdateSpaceMaps(const engine::Transform* top, const engine::Transform* draw) const;
    mutable std::vector<BoardSpaceLink> mSpaceLinks;
    mutable BoardSpaceMap mTopToBoard;
    mutable BoardSpaceMap mDrawToTop;
    // The unlink flood's scratch, kept from call to call: the cells to expand, each scanned
    // cell's widget and its flood code.
    mutable std::vector<std::int32_t> mFlood;
    mutable std::vector<BubbleWidget*> mCellCache;
    mutable std::vector<std::uint8_t> mUnlinkMarks;
    // Six cell indices per cell (-1 past the last neighbour): the neighbours that pass the
    // validity test, in GetNeighborPoints order; made again when the board or the geometry
    // changes (the key: board width and height, geometry width, whether row 0 is full).
    const std::vector<std::int32_t>& NeighborCells() const;
    mutable std::vector<std::int32_t> mNeighborCells;
    mutable std::array<std::int32_t, 4> mNeighborKey{};
    mutable std::vector<std::uint32_t> mVisitStamps;
    mutable std::vector<std::uint32_t> mListedStamps;
    mutable std::uint32_t mVisitEpoch = 0;

    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(mBoardWidth) + static_cast<std::size_t>(x);
    }
    std::vector<WidgetRef>& Cells(Layer layer);
    BubbleWidget* Read(const std::vector<WidgetRef>& cells, std::int32_t x, std::int32_t y) const;
    // Logs and refuses a column outside the grid's width, a negative row or a missing grid.
    bool AcceptCell(std::int32_t x, std::int32_t y, const char* what) const;
    // AcceptCell's refusal: logs why, false.
    [[gnu::cold, gnu::noinline]] bool RefuseCell(std::int32_t x, std::int32_t y, const char* what) const;
    // Grows until `row` fits; false (logged) when it cannot.
    bool EnsureRow(std::int32_t row);
    // Recycles every widget of the grids.
    void RecycleGrids();
    // A pooled widget under drawBoard bound to `record`, named and placed on its cell.
    BubbleWidget* MakeWidget(std::shared_ptr<BubbleData::Bubble> record, std::int32_t depth);
    // Files `widget` at the cell; a different widget there is displaced (see above).
    void Store(Layer layer, BlockPoint cell, BubbleWidget* widget);
    // The placeholders of a multi-cell anchor.
    void CreateFootprint(BubbleWidget* anchor);
    // The Set family: grow first, set the local position, the depth offset (none: kept),
    // raise the mark.
    void PutOnCell(BlockPoint point, BubbleWidget* widget, Layer layer, bool grow, bool place,
                   std::optional<std::int32_t> depth, bool raiseMark, const char* what);
    // Destroy and its siblings: the cell cleared, a bubble or cover out of the side lists
    // (the creature list excepted).
    void ClearCell(Layer layer, std::int32_t x, std::int32_t y, const char* what);
    void RemoveFromSideLists(BubbleWidget* widget, bool creatures);
    // The side lists every bubble or cover leaves when its cell is cleared.
    std::array<WidgetList*, 6> SideLists();
    static void Remove(WidgetList& list, BubbleWidget* widget);
    static std::string CellName(std::int32_t x, std::int32_t y);
};

// The cell getters, inline: the board's queries and the puzzle's turn read cells in loops.
inline bool CrossBoard::IsValidPoint(std::int32_t x, std::int32_t y) const {
    return x >= 0 && y >= 0 && y < mBoardHeight && x < BubblesFooter::coordinate.RowWidth(y);
}

inline BubbleWidget* CrossBoard::GetSlot(const std::vector<WidgetRef>& cells, std::int32_t x, std::int32_t y) const {
    if (x < 0 || x >= mBoardWidth || y < 0 || y >= mBoardHeight || cells.empty()) return nullptr;
    return cells[Index(x, y)].Get();
}

inline BubbleWidget* CrossBoard::Read(const std::vector<WidgetRef>& cells, std::int32_t x, std::int32_t y) const {
    return IsValidPoint(x, y) ? GetSlot(cells, x, y) : nullptr;
}
