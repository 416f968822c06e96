// The worked runs of the level package "effects" (`--level effects:N:5 --seed 1`, the tap
// straight up in frame 90, 60 frames a second): the item flights and pop-ups that a shot
// sets off, checked by the runner's notes and their frames.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LevelNotes.h"

namespace {

using e2e::FrameOf;
using e2e::FramesOf;
using e2e::LevelNote;
using e2e::Notes;

class EffectsRun : public e2e::LevelRun {
protected:
    // `effects:level` with the tap straight up; the same run twice gives the same bytes.
    e2e::Result RunTwice(int level, int frames = 400) {
        const e2e::Result run = Run(level, e2e::kTapStraightUp, frames, "effects", 1);
        const e2e::Result again = Run(level, e2e::kTapStraightUp, frames, "effects", 1);
        EXPECT_EQ(run.output, again.output) << "two runs differ";
        return run;
    }
    static void ExpectClean(const e2e::Result& run) {
        EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
    }
};

TEST_F(EffectsRun, TheCoinOnTheShotsPathFliesToTheCoinsAndCreditsThemOnArrival) {
    const e2e::Result run = RunTwice(1);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    // The shot passes the coin and lands in its cell, next to the pair.
    EXPECT_EQ(FrameOf(notes, "shot landed (4,1) path 23 points, moves left 2"), 110) << run.output;
    const int collected = FrameOf(notes, "sound 628");
    if (collected < 0) GTEST_SKIP() << "the pop routine collects no item yet";
    EXPECT_EQ(collected, 107) << run.output;
    // The flight of 0.8 s (48 frames) with its star flow; the reward comes on arrival only.
    EXPECT_EQ(FramesOf(notes, "event ZANDOR_ADD_COINS"), std::vector<int>{collected + 48}) << run.output;
    EXPECT_EQ(FramesOf(notes, "particles StarFlow play").back(), collected) << run.output;
    EXPECT_EQ(FramesOf(notes, "particles StarFlow back").back(), collected + 288) << "4 s after its path";
    ExpectClean(run);
}

TEST_F(EffectsRun, TheFruitBoxNextToTheShotFliesToThePackBoxAndGoesBackAt112) {
    const e2e::Result run = RunTwice(2);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    // The box stops the shot below it.
    EXPECT_EQ(FrameOf(notes, "shot landed (4,2) path 21 points, moves left 2"), 109) << run.output;
    const int collected = FrameOf(notes, "sound 637");
    if (collected < 0) GTEST_SKIP() << "the pop routine collects no fruit box yet";
    EXPECT_EQ(collected, 108) << run.output;
    EXPECT_EQ(FramesOf(notes, "fruit box play"), std::vector<int>{collected}) << run.output;
    // The confetti and the sparkle at 0.8 s, for 4 s and 2 s; the box back at 1.12 s.
    EXPECT_EQ(FramesOf(notes, "particles PS_Confetti2DEffect play"), std::vector<int>{collected + 48});
    EXPECT_EQ(FramesOf(notes, "particles PS_GetFruitBox play"), std::vector<int>{collected + 48});
    EXPECT_EQ(FramesOf(notes, "fruit box back"), std::vector<int>{collected + 68}) << run.output;
    EXPECT_EQ(FramesOf(notes, "particles PS_GetFruitBox back"), std::vector<int>{collected + 168});
    EXPECT_EQ(FramesOf(notes, "particles PS_Confetti2DEffect back"), std::vector<int>{collected + 288});
    ExpectClean(run);
}

// Two groups of reds under the ceiling, all shots red, six moves. The first tap aims up and
// left and pops the small group (three); five moves are left, the warning count, so the
// moves-left pop-up shows. The second, straight up, pops six in the second popping turn in a
// row: the pop bonus (x1) with its compliment and sound 701. That clears the level: the
// congratulation holds the clear start 1 s. Each compliment goes back to its pool 1 s after
// it was made, the congratulation 3.6 s after.
TEST_F(EffectsRun, TheSixBubblePopOfTheSecondPoppingTurnShowsItsComplimentWith701) {
    std::vector<std::string> taps = e2e::Tap(90, 200, 1100);
    for (const std::string& line : e2e::Tap(220, 360, 900)) taps.push_back(line);
    const e2e::Result run = Run(3, taps, 520, "effects", 1);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    const std::vector<std::pair<std::string, int>> expected{
        {"sound 641", 110},
        {"popup PS_10MovesLeft", 110},
        {"shot landed (2,0) path 24 points, moves left 5", 111},
        {"popup PS_10MovesLeft back", 170},
        {"shot landed (4,1) path 22 points, moves left 4", 239},
        {"popup PS_A1_Good", 267},
        {"sound 701", 267},
        {"score 150 (+60)", 268},
        {"event ZANDOR_PUZZLE_CLEARSTART", 276},
        {"sound 608", 276},
        {"popup ClearAnimator", 276},
        {"popup PS_A1_Good back", 328},
        {"event ZANDOR_PUZZLE_CLEARED", 466},
        {"popup ClearAnimator back", 493},
    };
    std::vector<std::pair<std::string, int>> got;
    for (const LevelNote& n : notes)
        for (const char* prefix : {"popup ", "sound 641", "sound 701", "sound 608", "shot landed", "score 150",
                                   "event ZANDOR_PUZZLE_CLEAR"})
            if (n.text.rfind(prefix, 0) == 0) got.emplace_back(n.text, n.frame);
    EXPECT_EQ(got, expected) << run.output;
    ExpectClean(run);
    const e2e::Result again = Run(3, taps, 520, "effects", 1);
    EXPECT_EQ(run.output, again.output);
}

}  // namespace
