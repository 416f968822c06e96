// The board the puzzle benchmarks search: a runtime, a board object with its draw board and
// grids for `rows` rows, a controller over it, bubble widgets made cell by cell, and the
// neighbour table of the plain baselines (each cell's six neighbour cells in the board's
// order, -1 outside the board).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "board/BubbleWidget.h"
#include "board/BubblesFooter.h"
#include "board/CrossBoard.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "foundation/SharedList.h"
#include "puzzle/BubblePuzzle.h"

class PuzzleBenchBoard {
public:
    explicit PuzzleBenchBoard(std::int32_t rows) : mRuntime(std::make_unique<engine::Runtime>()), mRows(rows) {
        engine::SceneObject* object = engine::SceneObject::Create("board");
        board = object->AddComponent<CrossBoard>();
        board->drawBoard = engine::SceneObject::Create("drawBoard", object);
        board->Init();
        while (board->mBoardHeight < rows) board->ExtendGrid();
        puzzle = engine::SceneObject::Create("puzzle")->AddComponent<BubblePuzzle>();
        puzzle->grid = board;
        width = BubblesFooter::coordinate.width();
    }
    ~PuzzleBenchBoard() {
        puzzle = nullptr;
        board = nullptr;
        mRuntime.reset();
    }

    // A bubble widget of colour c for cell (x, y), under the draw board; not placed on a cell.
    BubbleWidget* MakeWidget(std::int32_t x, std::int32_t y, std::int32_t c) const {
        engine::SceneObject* bubble = engine::SceneObject::Create("bubble", board->drawBoard.Get());
        BubbleWidget* widget = bubble->AddComponent<BubbleWidget>();
        widget->mBubbleInfo->x = x;
        widget->mBubbleInfo->y = y;
        widget->mBubbleInfo->c = c;
        return widget;
    }

    // Runs one frame of the runtime (the clocks advance by one frame step).
    void Frame() { mRuntime->RunFrame(); }

    std::size_t Cells() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(mRows); }
    std::size_t Index(std::int32_t x, std::int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }

    std::vector<std::int32_t> NeighborTable() const {
        const Coordinate& geometry = BubblesFooter::coordinate;
        std::vector<std::int32_t> table(Cells() * 6, -1);
        SharedList<BlockPoint>* list = SharedList<BlockPoint>::GetList();
        for (std::int32_t y = 0; y < mRows; ++y)
            for (std::int32_t x = 0; x < width; ++x) {
                list->Clear();
                BubblesFooter::GetNeighborPoints(BlockPoint(x, y), *list);
                for (std::int32_t k = 0; k < list->Count(); ++k) {
                    const BlockPoint n = list->Item(k);
                    if (geometry.Contains(n) && n.y < mRows)
                        table[Index(x, y) * 6 + static_cast<std::size_t>(k)] = static_cast<std::int32_t>(Index(n.x, n.y));
                }
            }
        SharedList<BlockPoint>::PutList(list);
        return table;
    }

    CrossBoard* board = nullptr;
    BubblePuzzle* puzzle = nullptr;
    std::int32_t width = 0;

private:
    std::unique_ptr<engine::Runtime> mRuntime;
    std::int32_t mRows;
};
