// Shared by the board geometry tests: printing of cells, a pooled cell list that goes back
// to its pool, and a fixture that starts every test from the default metrics (pitch 60,
// zoom 1, width 10, row 0 a full row) and restores what it found afterwards.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "board/BlockPoint.h"
#include "board/BubblesFooter.h"
#include "board/Coordinate.h"
#include "board/ScopedList.h"
#include "foundation/SharedList.h"

inline void PrintTo(const BlockPoint& p, std::ostream* os) { *os << p.ToString(); }

namespace board_test {

// A list taken from the pool for one test and given back at its end.
class PooledPoints : public ScopedList<BlockPoint> {
public:
    std::vector<BlockPoint> Items() const {
        std::vector<BlockPoint> out;
        for (int i = 0; i < (*this)->Count(); ++i) out.push_back((*this)->Item(i));
        return out;
    }
};

class BoardGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSavedPixelF = BubblesFooter::PixelF;
        mSavedZoom = BubblesFooter::zoom;
        mSavedCoordinate = BubblesFooter::coordinate;
        BubblesFooter::PixelF = 60.0f;
        BubblesFooter::zoom = 1.0f;
        BubblesFooter::coordinate = Coordinate(10, 100);
    }
    void TearDown() override {
        BubblesFooter::PixelF = mSavedPixelF;
        BubblesFooter::zoom = mSavedZoom;
        BubblesFooter::coordinate = mSavedCoordinate;
    }

    static Coordinate& Geometry() { return BubblesFooter::coordinate; }

private:
    float mSavedPixelF = 0;
    float mSavedZoom = 0;
    Coordinate mSavedCoordinate;
};

}  // namespace board_test
