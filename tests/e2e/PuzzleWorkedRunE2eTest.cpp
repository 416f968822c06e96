// The worked runs of the demo levels with scripted touches (720x1280 screen, origin bottom
// left): the shooter sits at screen x 360, so a tap there shoots straight up. The taps come
// at frame 90, once the opening slide has ended and row 0 lies at y 418 of the board-top
// frame. Each run is checked by the runner's notes ("[tarvel] level: frame N: text"): the
// exact texts in their order, the whole list of UI events, and the frames where the timing
// is the point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LevelNotes.h"

namespace {

using e2e::FrameOf;
using e2e::LevelNote;
using e2e::Notes;
using e2e::NotesInOrder;
using e2e::Texts;

class PuzzleWorkedRun : public e2e::LevelRun {};

const std::vector<std::string>& kTapStraightUp = e2e::kTapStraightUp;

TEST_F(PuzzleWorkedRun, LevelOneShotStraightUpPopsThreeScoresThirtyAndClearsAt1030) {
    const e2e::Result run = Run(1, kTapStraightUp, 360);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    // The shot: launch 643, the match sound, the landing with the whole path; then the three
    // pops of 10 each, and the bonus flights of the two moves left at 500 each.
    EXPECT_TRUE(NotesInOrder(notes,
                             {
                                 "event ZANDOR_PUZZLE_READY 700",
                                 "GameStart",
                                 "state PLAY, shooter Stay",
                                 "state PLAY, shooter Move",
                                 "sound 643",
                                 "state PLAY, shooter None",
                                 "state PLAY, shooter Park",
                                 "sound 601",
                                 "shot landed (4,1) path 23 points, moves left 2",
                                 "score 10 (+10)",
                                 "score 20 (+10)",
                                 "score 30 (+10)",
                                 "state PLAY, shooter Stay",
                                 "event ZANDOR_PUZZLE_CLEARSTART",
                                 "sound 608",
                                 "state FINAL, shooter Stay",
                                 "score 530 (+500)",
                                 "event ZANDOR_PUZZLE_CLEARED",
                                 "score 1030 (+500)",
                                 "end: state FINAL, moves 0, score 1030 \"1,030\"",
                             },
                             run.output));
    EXPECT_EQ(Texts(notes, "event ZANDOR_"), (std::vector<std::string>{
                                                 "event ZANDOR_PUZZLE_READY 700",
                                                 "event ZANDOR_GAINSTAR 1 (score 10)",
                                                 "event ZANDOR_GAINSTAR 1 (score 20)",
                                                 "event ZANDOR_GAINSTAR 2 (score 20)",
                                                 "event ZANDOR_GAINSTAR 1 (score 30)",
                                                 "event ZANDOR_GAINSTAR 2 (score 30)",
                                                 "event ZANDOR_GAINSTAR 3 (score 30)",
                                                 "event ZANDOR_PUZZLE_CLEARSTART",
                                                 "event ZANDOR_GAINSTAR 1 (score 530)",
                                                 "event ZANDOR_GAINSTAR 2 (score 530)",
                                                 "event ZANDOR_GAINSTAR 3 (score 530)",
                                                 "event ZANDOR_GAINSTAR 1 (score 1030)",
                                                 "event ZANDOR_GAINSTAR 2 (score 1030)",
                                                 "event ZANDOR_GAINSTAR 3 (score 1030)",
                                                 "event ZANDOR_PUZZLE_CLEARED",
                                             }))
        << run.output;
    EXPECT_EQ(Texts(notes, "shot landed"), std::vector<std::string>{"shot landed (4,1) path 23 points, moves left 2"});
    EXPECT_EQ(Texts(notes, "sound 643").size(), 1u) << run.output;
    // The release in frame 92 is shot by the dispatch of the next frame.
    EXPECT_EQ(FrameOf(notes, "state PLAY, shooter Move"), 93) << run.output;
    // The clear start holds 1 s for its congratulation pop-up before the bonus show.
    EXPECT_EQ(FrameOf(notes, "event ZANDOR_PUZZLE_CLEARSTART"), 131) << run.output;
    EXPECT_EQ(FrameOf(notes, "event ZANDOR_PUZZLE_CLEARED"), 305) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
}

TEST_F(PuzzleWorkedRun, TwoIdenticalRunsGiveTheSameBytes) {
    const e2e::Result a = Run(1, kTapStraightUp);
    const e2e::Result b = Run(1, kTapStraightUp);
    ASSERT_EQ(a.status, 0) << a.output;
    ASSERT_EQ(b.status, 0) << b.output;
    EXPECT_NE(a.output.find("shot landed (4,1)"), std::string::npos) << a.output;
    EXPECT_EQ(a.output, b.output);
}

TEST_F(PuzzleWorkedRun, EachFirstStarFliesWithATrailAndBurstsAtItsMarker) {
    // At 60 frames a second: the trail plays 0.5 s after the star is reached and goes back
    // 4 s later; the burst plays at 1.2 s with the star's sound and goes back 2 s later.
    // The demo widgets' coin flight of frame 6 trails its star flow, back 4 s after its
    // 0.8 s path.
    const e2e::Result run = Run(1, kTapStraightUp, 420);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    const std::vector<std::pair<std::string, int>> expected{
        {"particles StarFlow play", 6},
        {"sound 685", 112},  {"sound 685", 115},  {"sound 685", 121},
        {"particles PS_StarABTrail play", 142}, {"particles PS_StarABTrail play", 145},
        {"particles PS_StarABTrail play", 151}, {"sound 616", 184}, {"particles StarExplosion play", 184},
        {"sound 617", 187}, {"particles StarExplosion play", 187}, {"sound 618", 193},
        {"particles StarExplosion play", 193}, {"particles StarFlow back", 293}, {"particles StarExplosion back", 304},
        {"particles StarExplosion back", 307}, {"particles StarExplosion back", 313},
        {"particles PS_StarABTrail back", 382}, {"particles PS_StarABTrail back", 385},
        {"particles PS_StarABTrail back", 391},
    };
    std::vector<std::pair<std::string, int>> got;
    for (const LevelNote& n : notes)
        if (n.text.rfind("particles ", 0) == 0 || n.text == "sound 685" || n.text.rfind("sound 61", 0) == 0)
            got.emplace_back(n.text, n.frame);
    EXPECT_EQ(got, expected) << run.output;
    // The bursts change no event and no score.
    EXPECT_EQ(Texts(notes, "score ").back(), "score 1030 (+500)") << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
    const e2e::Result again = Run(1, kTapStraightUp, 420);
    EXPECT_EQ(run.output, again.output);
}

TEST_F(PuzzleWorkedRun, AFlickFiresNothingAndANearFlickFiresAlongTheEarlierAim) {
    // Up, then 38 degrees to the right and released within 0.15 s: cancelled.
    const e2e::Result flick = Run(1,
                                  {"90 touch 0 began 360 900", "92 touch 0 moved 360 900", "94 touch 0 moved 600 700",
                                   "95 touch 0 ended 600 700"},
                                  200);
    ASSERT_EQ(flick.status, 0) << flick.output;
    const std::vector<LevelNote> cancelled = Notes(flick.output);
    EXPECT_TRUE(Texts(cancelled, "sound 643").empty()) << flick.output;
    EXPECT_TRUE(Texts(cancelled, "shot landed").empty()) << flick.output;
    EXPECT_TRUE(Texts(cancelled, "state PLAY, shooter Move").empty()) << flick.output;
    EXPECT_TRUE(NotesInOrder(cancelled, {"state PLAY, shooter Stay", "end: state PLAY, moves 3, score 0 \"0\""},
                             flick.output));

    // The same end point tapped on its own fires there ...
    const e2e::Result aimed = Run(1, {"90 touch 0 began 600 700", "92 touch 0 ended 600 700"}, 200);
    ASSERT_EQ(aimed.status, 0) << aimed.output;
    EXPECT_EQ(Texts(Notes(aimed.output), "shot landed"),
              std::vector<std::string>{"shot landed (7,0) path 29 points, moves left 2"})
        << aimed.output;

    // ... and a quick turn of 10 degrees fires along the earlier, straight-up aim.
    const e2e::Result near = Run(1,
                                 {"90 touch 0 began 360 900", "92 touch 0 moved 360 900", "94 touch 0 moved 450 900",
                                  "95 touch 0 ended 450 900"},
                                 200);
    ASSERT_EQ(near.status, 0) << near.output;
    EXPECT_EQ(Texts(Notes(near.output), "shot landed"),
              std::vector<std::string>{"shot landed (4,1) path 23 points, moves left 2"})
        << near.output;
}

TEST_F(PuzzleWorkedRun, LevelTwoMissesWithItsOneMoveAndFails) {
    // A shot to the left wall lands at (8,0), away from the reds: no match, no move left.
    const e2e::Result run = Run(2, {"90 touch 0 began 100 560", "92 touch 0 ended 100 560"});
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    EXPECT_TRUE(NotesInOrder(notes,
                             {
                                 "event ZANDOR_PUZZLE_READY 700",
                                 "sound 643",
                                 "sound 627",
                                 "shot landed (8,0) path 36 points, moves left 0",
                                 "sound 702",
                                 "event ZANDOR_PUZZLE_FAIL",
                                 "state OVER, shooter Stay",
                                 "end: state OVER, moves 0, score 0 \"0\"",
                             },
                             run.output));
    EXPECT_EQ(Texts(notes, "event ZANDOR_"),
              (std::vector<std::string>{"event ZANDOR_PUZZLE_READY 700", "event ZANDOR_PUZZLE_FAIL"}))
        << run.output;
    EXPECT_TRUE(Texts(notes, "score ").empty()) << run.output;
    // "Game Over !!!" before the fail sound and event; the loop ends in the next frame.
    const std::size_t over = run.output.find("Game Over !!!");
    ASSERT_NE(over, std::string::npos) << run.output;
    EXPECT_LT(over, run.output.find("level: frame " + std::to_string(FrameOf(notes, "sound 702")) + ": sound 702"));
    EXPECT_EQ(FrameOf(notes, "state OVER, shooter Stay"), FrameOf(notes, "event ZANDOR_PUZZLE_FAIL") + 1)
        << run.output;
}

TEST_F(PuzzleWorkedRun, LevelThreePopsThreeDropsFiveAndWaitsWithOneMoveLeft) {
    const e2e::Result run = Run(3, kTapStraightUp);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    // The three reds pop (601 with the match), the five greens lose their hold and fall:
    // the fall's count sound 601 once they are down, 20 points each, the first star reached
    // by the fourth fall (110) and raised again by the fifth (130).
    EXPECT_TRUE(NotesInOrder(notes,
                             {
                                 "sound 643",
                                 "sound 601",
                                 "shot landed (4,1) path 23 points, moves left 1",
                                 "score 10 (+10)",
                                 "score 20 (+10)",
                                 "score 30 (+10)",
                                 "state PLAY, shooter Stay",
                                 "sound 601",
                                 "event ZANDOR_GAINSTAR 1 (score 110)",
                                 "event ZANDOR_GAINSTAR 1 (score 130)",
                                 "end: state PLAY, moves 1, score 130 \"130\"",
                             },
                             run.output));
    EXPECT_EQ(Texts(notes, "event ZANDOR_"),
              (std::vector<std::string>{"event ZANDOR_PUZZLE_READY 700", "event ZANDOR_GAINSTAR 1 (score 110)",
                                        "event ZANDOR_GAINSTAR 1 (score 130)"}))
        << run.output;
    EXPECT_EQ(Texts(notes, "sound 601").size(), 2u) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
}

// The package "elements", level 1: a pair of the shot's colour at (4,0) and (5,0) of the
// ceiling row, and two winged balloons at (3,1) and (5,1) hanging only from it. The opening
// slide of this two-row board has ended by frame 66; the tap at frame 90 shoots straight up
// between the balloons to (4,1).
TEST_F(PuzzleWorkedRun, ElementsLevelOnePopsThePairAndTheLooseWingsFlyWithOneSound) {
    const e2e::Result run = Run(1, kTapStraightUp, 300, "elements");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    EXPECT_TRUE(NotesInOrder(notes,
                             {
                                 "package elements: 3 levels",
                                 "event ZANDOR_PUZZLE_READY 700",
                                 "sound 643",
                                 "sound 601",
                                 "shot landed (4,1) path 22 points, moves left 2",
                                 "score 10 (+10)",
                                 "score 20 (+10)",
                                 "score 30 (+10)",
                                 "sound 684",
                                 "state PLAY, shooter Stay",
                                 "end: state PLAY, moves 2, score 30 \"30\"",
                             },
                             run.output));
    // The wings fly instead of falling: one flight sound, no fall's count sound, no score.
    EXPECT_EQ(Texts(notes, "sound 684").size(), 1u) << run.output;
    EXPECT_EQ(Texts(notes, "sound 601").size(), 1u) << run.output;
    EXPECT_GE(FrameOf(notes, "sound 684"), FrameOf(notes, "score 30 (+10)")) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
    const e2e::Result again = Run(1, kTapStraightUp, 300, "elements");
    EXPECT_EQ(run.output, again.output);
}

// The package "elements", level 2: the showcase board, with every special kind's look (the
// looks, layers and multi-cell pieces of the whole type list, the covers over the lower
// rows) and one move. The tap at frame 90 parks the red shot below the blue lower row with no
// match, so the level fails at once; nothing on the way lacks a template, a child or a sprite.
TEST_F(PuzzleWorkedRun, ElementsLevelTwoShowsEveryLookAndFailsAfterItsOneMove) {
    const e2e::Result run = Run(2, kTapStraightUp, 300, "elements");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    EXPECT_TRUE(NotesInOrder(notes,
                             {
                                 "package elements: 3 levels",
                                 "level 2 (index 5)",
                                 "event ZANDOR_PUZZLE_READY 700",
                                 "sound 643",
                                 "shot landed (4,12) path 13 points, moves left 0",
                                 "event ZANDOR_PUZZLE_FAIL",
                                 "state OVER, shooter Stay",
                                 "end: state OVER, moves 0, score 0 \"0\"",
                             },
                             run.output));
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
    const e2e::Result again = Run(2, kTapStraightUp, 300, "elements");
    EXPECT_EQ(run.output, again.output);
}

// The package "elements", level 3: a red pair at (4,0) and (5,0) of the ceiling row beside a
// two-colour bubble 12 (red and blue) at (3,0) and a blue one at (2,0); a colour bottle at
// (3,1) and a green colour mine at (5,1) beside the landing cell, with two greens at (7,0)
// and (8,0); a spike at (3,2) hanging only from the bottle and a gold coin at (6,2) only from
// the mine. The red shot straight up lands at (4,1): the pair pops, the bottle and the mine
// burst (the mine takes the greens), the two-colour bubble keeps its blue, the coin comes
// loose and is collected, flying 0.8 s to the coins before they are credited, the spike
// falls with its sound. The blue shot aimed left lands at (3,1), pops the blues and clears
// the level with one move left; the congratulation holds the clear show 1 s.
TEST_F(PuzzleWorkedRun, ElementsLevelThreeBurstsTheBottleAndTheMineAndClearsInTwoShots) {
    const std::vector<std::string> taps{"90 touch 0 began 360 900", "92 touch 0 ended 360 900",
                                        "160 touch 0 began 310 900", "162 touch 0 ended 310 900"};
    const e2e::Result run = Run(3, taps, 400, "elements");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = Notes(run.output);
    EXPECT_TRUE(NotesInOrder(notes,
                             {
                                 "package elements: 3 levels",
                                 "level 3 (index 5)",
                                 "event ZANDOR_PUZZLE_READY 700",
                                 "sound 643",
                                 "shot landed (4,1) path 23 points, moves left 2",
                                 "sound 621",
                                 "sound 636",
                                 "sound 628",
                                 "board: (2,0) t0 c2, (3,0) t0 c2",
                                 "sound 643",
                                 "shot landed (3,1) path 23 points, moves left 1",
                                 "event ZANDOR_ADD_COINS",
                                 "board:",
                                 "event ZANDOR_PUZZLE_CLEARSTART",
                                 "sound 692",
                                 "sound 601",
                                 "event ZANDOR_PUZZLE_CLEARED",
                                 "score 640 (+500)",
                                 "end: state FINAL, moves 0, score 640 \"640\"",
                             },
                             run.output));
    // The frames of the first run: the bursts with the landing, the coin's collection, the
    // spike's fall (its only fall sound: the Normals fall silently), the clear show's flight.
    const std::vector<std::pair<std::string, int>> expected{
        {"sound 621", 112}, {"sound 636", 112}, {"sound 628", 139}, {"event ZANDOR_ADD_COINS", 187},
        {"sound 692", 209}, {"event ZANDOR_PUZZLE_CLEARSTART", 203}, {"score 640 (+500)", 370},
    };
    for (const auto& [text, frame] : expected) EXPECT_EQ(FrameOf(notes, text), frame) << text << "\n" << run.output;
    EXPECT_EQ(Texts(notes, "sound 692").size(), 1u) << run.output;
    EXPECT_EQ(Texts(notes, "event ZANDOR_ADD_COINS").size(), 1u) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[Warning]"), std::string::npos) << run.output;
    const e2e::Result again = Run(3, taps, 400, "elements");
    EXPECT_EQ(run.output, again.output);
}

}  // namespace
