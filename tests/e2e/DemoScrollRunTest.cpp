// The demo's scroll frame in a run: its stickers measure the screen (720 x 1280 by default,
// 640 x 1280 on a 1080 x 2160 screen), the label sits at the top right, the object list is
// stacked and the grid laid out; a scripted touch drag and a wheel step over the view move
// the list by whole units and it springs back inside; two runs give the same log.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

class DemoScrollRun : public e2e::ScratchRun {
protected:
    // The drag: up by 150 pixels over the view (its centre is the pixel (140, 865) on the
    // default screen), then the mouse over it and a wheel step down.
    std::string Input() {
        const auto file = mDir / "scroll-input.txt";
        std::ofstream(file) << "100 touch 0 began 140 865\n"
                               "101 touch 0 moved 140 890\n"
                               "102 touch 0 moved 140 915\n"
                               "103 touch 0 moved 140 940\n"
                               "104 touch 0 moved 140 965\n"
                               "105 touch 0 moved 140 990\n"
                               "106 touch 0 moved 140 1015\n"
                               "107 touch 0 ended 140 1015\n"
                               "250 mouse 0 moved 140 865\n"
                               "251 wheel 6\n";
        return file.string();
    }
    std::vector<std::string> Args(const std::string& data, const std::string& screen = "") {
        std::vector<std::string> args{"--frames", "420", "--data", data, "--log", "--input", Input()};
        if (!screen.empty()) args.insert(args.end(), {"--screen", screen});
        return args;
    }
    // The "[ScrollNote] ..." lines of a run, without their prefix.
    static std::vector<std::string> Notes(const std::string& output) {
        std::vector<std::string> notes;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            if (const auto at = line.find("[ScrollNote] "); at != std::string::npos) notes.push_back(line.substr(at + 13));
        return notes;
    }
    // The y of "...: list at (0, Y)".
    static float ListY(const std::string& note) {
        const auto at = note.find("list at (0, ");
        return at == std::string::npos ? NAN : std::stof(note.substr(at + 12));
    }
};

TEST_F(DemoScrollRun, TheFrameIsLaidOutAndItsListScrollsAndSpringsBack) {
    const e2e::Result a = e2e::RunTarvel(Args(Data()));
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {"[demo_scroll] loaded", "[appload] DemoScroll created true"}));
    const std::vector<std::string> notes = Notes(a.output);
    ASSERT_GE(notes.size(), 9u) << a.output;
    EXPECT_EQ(notes[0], "sticker 720 x 1280, pixel size 1");
    EXPECT_EQ(notes[1], "label at (340, 610)");
    EXPECT_EQ(notes[2], "items item1 (0, 0) item2 (0, -90) item3 (0, -170) item4 (0, -250) item5 (0, -330)");
    EXPECT_EQ(notes[3], "list after layout: list at (0, 150)");
    EXPECT_EQ(notes[4],
              "grid g1 (0, 0) g2 (80, 0) g3 (160, 0) g4 (0, -80) g5 (80, -80) g6 (160, -80) g7 (0, -160)");
    // The drag: from the list's place, up past the clip area's top (halved there), then
    // sprung back until its top item touches the area's top edge (221 less 30).
    EXPECT_EQ(notes[5], "drag start: list at (0, 150)");
    EXPECT_EQ(notes[6], "drag finish: list at (0, 237)");  // 50 up, then halved outside
    EXPECT_EQ(notes[7], "at rest: list at (0, 191)");
    // The wheel: down by whole units and back inside.
    ASSERT_EQ(notes[8].rfind("at rest: list at (0, ", 0), 0u) << notes[8];
    const float wheel = ListY(notes[8]);
    EXPECT_EQ(wheel, std::floor(wheel));
    EXPECT_LT(wheel, 191);
    EXPECT_EQ(notes.size(), 9u) << a.output;
    EXPECT_EQ(a.output.find("[Error]"), std::string::npos) << a.output;

    EXPECT_TRUE(RunsAlikeOnFreshData(Args(Data()), a));
}

TEST_F(DemoScrollRun, OnATallScreenTheStickerMeasures640By1280) {
    const e2e::Result r = e2e::RunTarvel(Args(Data(), "1080x2160"));
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<std::string> notes = Notes(r.output);
    ASSERT_GE(notes.size(), 2u) << r.output;
    EXPECT_EQ(notes[0], "sticker 640 x 1280, pixel size 0.59");
    EXPECT_EQ(notes[1], "label at (300, 610)");
    EXPECT_EQ(r.output.find("[Error]"), std::string::npos) << r.output;
}

}  // namespace
