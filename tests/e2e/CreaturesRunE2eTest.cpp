// The creatures package played: the kill layout of the cat, the dog and the spider (levels
// 1-3: four shots next to the creature, each a hit, the fourth a kill) and the turn cycle
// of the same three (levels 7-9: seven shots that stack in column 4, away from the
// creature at (8,0)). 60 frames a second; a tap is a touch began and ended two frames
// later.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "LevelNotes.h"

namespace {

using e2e::LevelNote;

// Taps at screen y 900: (frame, x) each.
std::vector<std::string> Taps(const std::vector<std::pair<int, int>>& frameAndX) {
    std::vector<std::string> taps;
    for (const auto& [frame, x] : frameAndX)
        for (std::string& line : e2e::Tap(frame, x, 900)) taps.push_back(line);
    return taps;
}

// The taps of the kill layout: three straight up, the fourth a little to the right.
std::vector<std::string> KillTaps() { return Taps({{90, 360}, {150, 360}, {210, 360}, {270, 380}}); }

// Seven taps straight up from frame 90, 60 frames apart.
std::vector<std::string> CycleTaps() {
    std::vector<std::string> taps;
    for (int i = 0; i < 7; ++i)
        for (std::string& line : e2e::Tap(90 + 60 * i, 360, 900)) taps.push_back(line);
    return taps;
}

std::vector<int> Frames(const std::vector<LevelNote>& notes) {
    std::vector<int> frames;
    for (const LevelNote& n : notes) frames.push_back(n.frame);
    return frames;
}

// Sounds no creature of the kill runs may play: the jumps, the spells and the swap.
const std::vector<std::string> kQuietSounds{"sound 801", "sound 804", "sound 809", "sound 811", "sound 812", "sound 602"};

class CreaturesRun : public e2e::LevelRun {};

TEST_F(CreaturesRun, TheCatDogAndSpiderDieOfFourShotsLandingNextToThem) {
    struct Case {
        int level;
        std::string hitSound;
    };
    for (const Case& c : {Case{1, "sound 852"}, Case{2, "sound 853"}, Case{3, "sound 857"}}) {
        SCOPED_TRACE(c.level);
        const std::vector<std::string> args = Args("creatures", c.level, KillTaps(), 400);
        const e2e::Result run = Run(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<LevelNote> notes = e2e::Notes(run.output);
        EXPECT_TRUE(e2e::NotesInOrder(notes,
                                      {
                                          c.hitSound,
                                          "shot landed (4,1) path 26 points, moves left 5",
                                          "score 10 (+10)",
                                          "score 20 (+10)",
                                          "score 30 (+10)",
                                          c.hitSound,
                                          "shot landed (4,1) path 26 points, moves left 4",
                                          "score 40 (+10)",
                                          "score 50 (+10)",
                                          "score 60 (+10)",
                                          c.hitSound,
                                          "shot landed (4,1) path 27 points, moves left 3",
                                          c.hitSound,
                                          "shot landed (5,1) path 27 points, moves left 2",
                                          "sound 802",
                                          // The two shots left at (4,1) and (5,1) lose their hold and fall.
                                          "score 100 (+40)",
                                          "end: state PLAY, moves 2, score 100 \"100\"",
                                      },
                                      run.output));
        // Each hit sounds in the frame the shot parks, the one before its landing note.
        const std::vector<int> landed = Frames(e2e::NotesWith(notes, "shot landed "));
        ASSERT_EQ(landed, (std::vector<int>{112, 172, 233, 293}));
        EXPECT_EQ(e2e::FramesOf(notes, c.hitSound), (std::vector<int>{111, 171, 232, 292}));
        // The death sound 0.62 s after the fourth landing.
        const std::vector<int> dead = e2e::FramesOf(notes, "sound 802");
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_LE(std::abs(dead[0] - (landed[3] + 37)), 1) << dead[0];
        // Off screen the creature neither casts nor jumps.
        for (const std::string& quiet : kQuietSounds) EXPECT_TRUE(e2e::FramesOf(notes, quiet).empty()) << quiet;
        EXPECT_EQ(e2e::Count(run.output, "no behaviour yet"), 0u);
        if (c.level == 1) EXPECT_TRUE(RunsAlikeOnFreshData(args, run));
    }
}

TEST_F(CreaturesRun, TheCatDogAndSpiderCastEveryThirdCountedTurnAndTheDogJumpsAtTheSeventh) {
    struct Case {
        int level;
        std::string spell;
        std::string hitSound;
        std::vector<int> spellFrames;
        std::vector<int> jumpFrames;
    };
    // Turns end after the landings at 111, 170, 229, 291, 350, 409 and 471. The dog finds no
    // bubble of another colour (the board is one colour once the stack pops), so its spells
    // end at once and turn ends 3 and 6 cast, 7 jumps. The cat's and the spider's spells put
    // a cover on the board and last 1.12 s: the end of turn 4 comes while the spell still
    // runs and does not count, so they cast at turn ends 3 and 7 and do not jump.
    const Case cases[] = {
        {7, "sound 804", "sound 852", {258, 486}, {}},
        {8, "sound 811", "sound 853", {264, 444}, {474}},
        {9, "sound 812", "sound 857", {258, 486}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::vector<std::string> args = Args("creatures", c.level, CycleTaps(), 600);
        const e2e::Result run = Run(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<LevelNote> notes = e2e::Notes(run.output);
        EXPECT_EQ(Frames(e2e::NotesWith(notes, "shot landed ")),
                  (std::vector<int>{111, 170, 229, 291, 350, 409, 471}));
        EXPECT_TRUE(e2e::NotesInOrder(notes,
                                      {
                                          "shot landed (4,0) path 24 points, moves left 7",
                                          "shot landed (4,1) path 23 points, moves left 6",
                                          "shot landed (4,2) path 21 points, moves left 5",
                                          "score 30 (+10)",
                                          c.spell,
                                          "shot landed (4,0) path 24 points, moves left 4",
                                          "shot landed (4,2) path 21 points, moves left 2",
                                          "score 60 (+10)",
                                          "shot landed (4,0) path 24 points, moves left 1",
                                          "end: state PLAY, moves 1, score 60 \"60\"",
                                      },
                                      run.output));
        EXPECT_EQ(e2e::FramesOf(notes, c.spell), c.spellFrames);
        EXPECT_EQ(e2e::FramesOf(notes, "sound 801"), c.jumpFrames);
        EXPECT_TRUE(e2e::FramesOf(notes, c.hitSound).empty());
        EXPECT_TRUE(e2e::FramesOf(notes, "sound 802").empty());
        EXPECT_EQ(e2e::Count(run.output, "no behaviour yet"), 0u);
        if (c.level == 7) EXPECT_TRUE(RunsAlikeOnFreshData(args, run));
    }
}

// The kill layout of the sparrow and the firefly (levels 4 and 5) and the worm's board
// (level 6: the worm lies across the top two rows, four shots below it). The board is ten
// rows deep, so the creatures sit above the aiming zone and skip every turn end.
class CreaturesWingsRun : public e2e::LevelRun {};

TEST_F(CreaturesWingsRun, TheSparrowAndTheFireflyDieOfFourShotsLandingNextToThem) {
    const std::vector<std::string> taps = KillTaps();
    for (const auto& [level, hitSound] : {std::pair{4, std::string("sound 854")}, {5, std::string("sound 903")}}) {
        SCOPED_TRACE(level);
        const std::vector<std::string> args = Args("creatures", level, taps, 400);
        const e2e::Result run = Run(args);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<LevelNote> notes = e2e::Notes(run.output);
        EXPECT_TRUE(e2e::NotesInOrder(notes,
                                      {
                                          hitSound,
                                          "shot landed (4,1) path 26 points, moves left 5",
                                          "score 10 (+10)",
                                          "score 20 (+10)",
                                          "score 30 (+10)",
                                          hitSound,
                                          "shot landed (4,1) path 26 points, moves left 4",
                                          "score 40 (+10)",
                                          "score 50 (+10)",
                                          "score 60 (+10)",
                                          hitSound,
                                          "shot landed (4,1) path 27 points, moves left 3",
                                          hitSound,
                                          "shot landed (5,1) path 27 points, moves left 2",
                                          "sound 802",
                                          // The two shots left at (4,1) and (5,1) lose their hold and fall.
                                          "score 100 (+40)",
                                          "end: state PLAY, moves 2, score 100 \"100\"",
                                      },
                                      run.output));
        // Each hit sounds in the frame the shot parks, the one before its landing note.
        const std::vector<int> landed = Frames(e2e::NotesWith(notes, "shot landed "));
        ASSERT_EQ(landed, (std::vector<int>{112, 172, 233, 293}));
        EXPECT_EQ(e2e::FramesOf(notes, hitSound), (std::vector<int>{111, 171, 232, 292}));
        // The death sound 0.62 s after the fourth landing.
        const std::vector<int> dead = e2e::FramesOf(notes, "sound 802");
        ASSERT_EQ(dead.size(), 1u);
        EXPECT_LE(std::abs(dead[0] - (landed[3] + 37)), 1) << dead[0];
        for (const std::string& quiet : kQuietSounds) EXPECT_TRUE(e2e::FramesOf(notes, quiet).empty()) << quiet;
        // The firefly never swapped, so it tied nothing: no copy sound.
        EXPECT_TRUE(e2e::FramesOf(notes, "sound 681").empty());
        EXPECT_EQ(e2e::Count(run.output, "no behaviour yet"), 0u);
        if (level == 4) EXPECT_TRUE(RunsAlikeOnFreshData(args, run));
    }
}

// The worm at (4,0) fills rows 0 and 1 with its placeholders; the level has nothing else
// but the pillar. Every shot lands within two rings of the worm and hurts it (902). The
// third, at (5,2), joins the first (both colour 1) and pops the three of them with the
// placeholder between: 10, 20, 30. The fourth lands in the freed (3,2) and kills the worm:
// 802 0.62 s later, the match step holding 0.6 s for its death, and the level clears with
// the pillar falling.
TEST_F(CreaturesWingsRun, TheWormIsHurtByEveryShotWithinTwoRingsAndDiesOfTheFourth) {
    const std::vector<std::string> args =
        Args("creatures", 6, Taps({{90, 360}, {150, 330}, {210, 390}, {270, 300}}), 400);
    const e2e::Result run = Run(args);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<LevelNote> notes = e2e::Notes(run.output);
    EXPECT_TRUE(e2e::NotesInOrder(notes,
                                  {
                                      "sound 902",
                                      "shot landed (4,2) path 25 points, moves left 5",
                                      "sound 902",
                                      "shot landed (3,2) path 25 points, moves left 4",
                                      "sound 902",
                                      "shot landed (5,2) path 25 points, moves left 3",
                                      "score 10 (+10)",
                                      "score 20 (+10)",
                                      "score 30 (+10)",
                                      "sound 902",
                                      "shot landed (3,2) path 25 points, moves left 2",
                                      "sound 802",
                                      "event ZANDOR_PUZZLE_CLEARSTART",
                                      "end: state FINAL, moves 2, score 210 \"210\"",
                                  },
                                  run.output));
    EXPECT_EQ(Frames(e2e::NotesWith(notes, "shot landed ")), (std::vector<int>{112, 172, 232, 292}));
    EXPECT_EQ(e2e::FramesOf(notes, "sound 902"), (std::vector<int>{111, 171, 231, 291}));
    EXPECT_EQ(e2e::FramesOf(notes, "sound 802"), (std::vector<int>{329}));
    // The turn after the kill ends 54 frames after the landing (8 after an ordinary one):
    // the death's 0.6 s hold of the match step lies between.
    EXPECT_EQ(e2e::FramesOf(notes, "state PLAY, shooter Stay"), (std::vector<int>{56, 120, 180, 254, 346}));
    EXPECT_EQ(Frames(e2e::NotesWith(notes, "score ")),
              (std::vector<int>{235, 238, 246, 372, 373, 374, 376, 377, 379, 380, 381}));
    for (const std::string& quiet : kQuietSounds) EXPECT_TRUE(e2e::FramesOf(notes, quiet).empty()) << quiet;
    EXPECT_EQ(e2e::Count(run.output, "no behaviour yet"), 0u);
    EXPECT_TRUE(RunsAlikeOnFreshData(args, run));
}

}  // namespace
