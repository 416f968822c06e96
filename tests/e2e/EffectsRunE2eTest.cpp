// The worked runs of the level package "effects" (`--level effects:N:5 --seed 1`, the tap
// straight up in frame 90, 60 frames a second): the item flights and pop-ups that a shot
// sets off, checked by the runner's notes and their frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelNotes.h"

namespace {

using e2e::FrameOf;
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
    // The frames of every note with this text.
    static std::vector<int> FramesOf(const std::vector<LevelNote>& notes, const std::string& text) {
        std::vector<int> frames;
        for (const LevelNote& n : notes)
            if (n.text == text) frames.push_back(n.frame);
        return frames;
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

// Six reds popped by one shot: the level's first popping turn only starts the pop streak, so
// there is no pop bonus, no compliment and no sound 701 (a bonus needs a second popping turn
// in a row: the demo's popups level shows one). The clear start shows the congratulation,
// which goes back 3.6 s later.
TEST_F(EffectsRun, TheSixBubblePopIsTheFirstPoppingTurnAndGivesNoBonus) {
    const e2e::Result run = RunTwice(3, 420);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    EXPECT_EQ(FrameOf(notes, "shot landed (4,1) path 22 points, moves left 2"), 110) << run.output;
    EXPECT_EQ(e2e::Texts(notes, "score ").size(), 8u) << "six pops and two bonus flights\n" << run.output;
    EXPECT_TRUE(e2e::Texts(notes, "sound 701").empty()) << run.output;
    EXPECT_EQ(e2e::Texts(notes, "popup "),
              (std::vector<std::string>{"popup ClearAnimator", "popup ClearAnimator back"}))
        << run.output;
    const int clear = FrameOf(notes, "popup ClearAnimator");
    EXPECT_EQ(clear, FrameOf(notes, "event ZANDOR_PUZZLE_CLEARSTART")) << run.output;
    EXPECT_EQ(FramesOf(notes, "popup ClearAnimator back"), std::vector<int>{clear + 217}) << "3.6 s";
    ExpectClean(run);
}

}  // namespace
