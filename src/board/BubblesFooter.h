// The static board metrics and the cell geometry of the hex-offset board: the six
// neighbours of a cell in their fixed order and in clockwise order, rings of neighbours, the
// cells of a row, and the extra cells that a multi-cell piece covers (two- and three-cell
// wood, diamond and triangle ice); also segment intersection and point-to-segment distance
// for the aim path and the collision tests.
//
// Every cell function reads the width and the row parity from the shared `coordinate`.
// With w its width, a full row holds columns 0 to w - 1 and a short row columns 0 to w - 2,
// drawn half a cell to the right: in a full row the cells above and below column x are
// columns x - 1 and x of the neighbouring short rows; in a short row they are columns x and
// x + 1 of the neighbouring full rows. Row 0 is the ceiling and y grows downward.
//
// The list functions append to the caller's pooled list and never clear it, except
// GetNeighbor2Points, which clears its list first. Bounds are tested against column 0, the
// row's width and row 0 only, as each function says: a cell below the last row, and the
// slot column w - 1 of a short row, can be appended; the board's getters reject them with
// its validity test, so callers read the board only through those getters. Nothing here
// allocates in steady play.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "board/BlockPoint.h"
#include "board/Coordinate.h"
#include "engine/Math.h"
#include "foundation/SharedList.h"

class BubblesFooter {
public:
    BubblesFooter() = delete;

    using PointList = SharedList<BlockPoint>;

    // Radius of a flying bubble in UI units; the aim path keeps this far (times zoom) from
    // the side walls.
    static inline float PixelBall = 32.0f;
    // Row count used when the board is placed on screen; the screen adaptation sets 6 or 8.
    static inline std::int32_t rows = 5;
    // Scale of the cell pitch and of every bubble object; nothing changes it after start.
    static inline float zoom = 1.0f;
    // Extra scale of the shooter bubbles and the sleepy spike's picture (0.866 or 1).
    static inline float zoomTree = 1.0f;
    // Scale of particle effects and of the shooter figure: 1280 / the UI root's height.
    static inline float PixSpriteScale = 1.0f;
    // Screen width / height, set by the screen adaptation.
    static inline float PixWideRatio = 1.0f;
    // Half the UI root's active height, set by the screen adaptation.
    static inline float Pix2ScrHeight = 640.0f;
    // Size of a bubble picture in UI units.
    static inline float PixelSizeF = 64.0f;
    // Column pitch before zoom; the row pitch is PixelF x 0.866.
    static inline float PixelF = 60.0f;
    // The values the board placement computed, kept so that a script switch can go back.
    static inline float k_PixelSizeF = 64.0f;
    static inline float k_PixelF = 60.0f;
    // The one shared board geometry.
    static inline Coordinate coordinate{10, 100};

    static constexpr float T_PixelSizeF = 64.0f;
    static constexpr float T_PixelF = 60.0f;

    // What GetDistancePointToLine gives when the point's projection misses the segment.
    static constexpr float kNoDistance = 999.0f;

    // ---- Neighbours --------------------------------------------------------------------

    // Appends the six neighbours in the order left, right, lower left, lower right, upper
    // left, upper right, each only when its bound holds. Full row: (x-1, y) if x-1 >= 0;
    // (x+1, y) if x+1 < w; (x-1, y+1) if x-1 >= 0; (x, y+1) if x >= 0; (x-1, y-1) if
    // x-1 >= 0 and y-1 >= 0; (x, y-1) if y-1 >= 0. Short row: (x-1, y) if x-1 >= 0;
    // (x+1, y) if x+1 < w-1; (x, y+1) if x >= 0; (x+1, y+1) if x+1 < w; (x, y-1) if
    // y-1 >= 0; (x+1, y-1) if y-1 >= 0 and x+1 < w.
    static void GetNeighborPoints(BlockPoint point, PointList& list);
    // The same six cells into a caller's array; the count written.
    static std::int32_t GetNeighborPoints(BlockPoint point, BlockPoint (&out)[6]);

    // Appends the same six cells, with the same bounds, clockwise from the upper left:
    // upper left, upper right, right, lower right, lower left, left.
    static void GetClockwisePoints(BlockPoint point, PointList& list);

    // Clears the list, then fills it with the cells within `count` rings of the point: the
    // six neighbours first, then count - 1 passes that each expand every cell listed at the
    // start of the pass, in order, appending the neighbours not yet listed. From two rings
    // on the centre itself is among them. `count` 1 or less gives the six neighbours.
    static void GetNeighbor2Points(PointList& NeighborPoints, BlockPoint point, std::int32_t count);

    // ---- Rows --------------------------------------------------------------------------

    // Appends (i, y) for i = 0 to w - 1 for the point's row, full or short (on a short row
    // the last one is the slot past the row's end).
    static void GetSameLinePoints(BlockPoint point, PointList& list);

    // w on a full row, w - 1 on a short row.
    static std::int32_t GetWidthSameLine(BlockPoint point);

    // ---- Footprints of multi-cell pieces (the extra cells around the anchor) -----------

    // Two-cell wood: (x+1, y) if x+1 < w.
    static void GetWoodTwoPoints(PointList& list, BlockPoint point);
    // Three-cell wood, the two cells above, only when y-1 >= 0: full row (x-1, y-1) if
    // x-1 >= 0, then (x, y-1) if x >= 0; short row (x, y-1) if x >= 0, then (x+1, y-1) if
    // x+1 < w.
    static void GetWoodTriPoints(PointList& list, BlockPoint point);
    // Diamond ice, the cells to the right, upper right and lower right: full row (x+1, y) if
    // x+1 < w, then, when x >= 0, (x, y-1) if y-1 >= 0 and (x, y+1); short row, each only
    // when x+1 < w: (x+1, y), (x+1, y-1) if y-1 >= 0, (x+1, y+1).
    static void GetIceCubeDimondPoints(PointList& list, BlockPoint point);
    // Triangle ice, the two cells below: full row (x, y+1) if x >= 0, then (x-1, y+1) if
    // x-1 >= 0; short row (x, y+1) if x >= 0, then (x+1, y+1) if x+1 < w.
    static void GetIceCubeTriPoints(PointList& list, BlockPoint point);

    // ---- Plain 2D geometry -------------------------------------------------------------

    // Where segment AP1-AP2 crosses segment BP1-BP2, z 0; the zero vector when they are
    // parallel, when the crossing lies outside either segment, or when the two share the
    // crossing as the start of both (both numerators 0).
    static engine::Vector3 GetIntersectPoint(engine::Vector2 AP1, engine::Vector2 AP2, engine::Vector2 BP1,
                                             engine::Vector2 BP2);

    // The distance from vPoint to the segment vStart-vEnd; 999 when the point's projection
    // falls outside the segment. A segment whose ends coincide (or lie too close for their
    // squared length to be told from 0) has no projection: 999 as well, never not a number.
    static float GetDistancePointToLine(engine::Vector2 vPoint, engine::Vector2 vStart, engine::Vector2 vEnd);
};
