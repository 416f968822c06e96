// The match tests' controller over the board fixture (BoardPuzzleFixture), its drawing area
// tall enough for every row the tests fill. Cells are placed by board row, as the
// controller's set-up places them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "puzzle/PuzzleFixture.h"
#include "board/BubbleType.h"
#include "puzzle/BubblePuzzle.h"

namespace puzzle_test {

class MatchFixture : public BoardPuzzleFixture {
protected:
    void SetUp() override {
        BoardPuzzleFixture::SetUp();
        mBoard->mDrawArea.height = 2000;  // every row the tests fill is on screen
        mPc->mShooterState = ShooterState::Park;
    }

    // A bubble of type t and colour c on column x, board row `row`.
    BubbleWidget* At(std::int32_t x, std::int32_t row, std::int32_t c, std::int32_t t = BubbleType::Normal) {
        return Put(x, row, c, t);
    }
    // The shot placed on its landing cell as the landing does: a Normal bubble of colour c.
    BubbleWidget* Land(std::int32_t x, std::int32_t row, std::int32_t c, std::int32_t t = BubbleType::Normal) {
        BubbleWidget* shot = Put(x, row, c, t);
        mPc->moveShooter = shot;
        return shot;
    }
    // Runs frames until the turn's bursts have all reported (at most `limit` frames); the
    // frames run.
    int RunUntilStable(int limit = 200) {
        int frames = 0;
        while (!mPc->IsAllBubbleStable() && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // Whether the bubble lost its hold: a key of the match step's drop map.
    bool Falls(const BubbleWidget* bubble) const {
        const puzzle::DropMap& map = mPc->mMatchPump->mDropBubbles;
        return std::any_of(map.begin(), map.end(), [bubble](const auto& entry) { return entry.first.Get() == bubble; });
    }
    bool Has(std::int32_t id) const { return std::find(mSounds.begin(), mSounds.end(), id) != mSounds.end(); }
};

}  // namespace puzzle_test
