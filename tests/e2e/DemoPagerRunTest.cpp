// The demo's pager frame in a run: ten slots over a hundred items; one scripted touch drag
// to the left recycles the slots that leave the clip area (each one told its new item once),
// then the frame's add-on jumps to item 98 and the slots hold items 90 to 99; two runs give
// the same log.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RunTarvel.h"

namespace {

class DemoPagerRun : public e2e::ScratchRun {
protected:
    // A fast drag from the right edge of the pager strip (screen y 1190) to its left edge in
    // eight frames; the glide after the release carries the row further.
    std::string Input() {
        const auto file = mDir / "pager-input.txt";
        std::ofstream out(file);
        out << "300 touch 0 began 700 1190\n";
        for (int i = 1; i <= 8; ++i) out << 300 + i << " touch 0 moved " << 700 - 85 * i << " 1190\n";
        out << "309 touch 0 ended 20 1190\n";
        return file.string();
    }
    std::vector<std::string> Args(const std::string& data) {
        return {"--frames", "700", "--data", data, "--log", "--input", Input()};
    }
    // The lines of the frame's and the slots' add-ons, without the log prefix.
    static std::vector<std::string> PagerLines(const std::string& output) {
        std::vector<std::string> lines;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);)
            for (const char* tag : {"[demo_pager] ", "[demo_slot] "})
                if (const auto at = line.find(tag); at != std::string::npos) lines.push_back(line.substr(at));
        return lines;
    }
};

TEST_F(DemoPagerRun, ADragRecyclesTheSlotsAndTheJumpShowsTheLastItems) {
    const e2e::Result a = e2e::RunTarvel(Args(Data()));
    ASSERT_EQ(a.status, 0) << a.output;
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {"[demo_pager] capacity 100, tab 0 1 2 3 4 5 6 7 8 9",
                                             "[appload] DemoPager created true"}));
    const std::vector<std::string> lines = PagerLines(a.output);
    // The drag: the head goes behind the tail again and again, one slot at a time in slot
    // order, each with the item after the tail's.
    std::size_t at = 0;
    std::vector<std::string> recycled;
    for (; at < lines.size() && lines[at].rfind("[demo_pager] after the drag", 0) != 0; ++at)
        if (lines[at].find(" item ") != std::string::npos) recycled.push_back(lines[at]);
    ASSERT_GE(recycled.size(), 2u) << a.output;
    for (std::size_t i = 0; i < recycled.size(); ++i)
        EXPECT_EQ(recycled[i], "[demo_slot] Scroll-" + std::to_string(i) + " item " + std::to_string(10 + i));
    EXPECT_TRUE(e2e::LinesInOrder(a.output, {"[demo_slot] Scroll-0 nearest", "[demo_slot] Scroll-1 nearest"}));
    // The jump: items 90 to 99 in the slots' cyclic order from the head, each slot told once
    // in the one late frame after it.
    ASSERT_LT(at, lines.size()) << a.output;
    const std::string& jump = lines[at];
    EXPECT_NE(jump.find("RestrainScroll(98): tab "), std::string::npos) << jump;
    std::map<std::string, int> told;
    std::set<int> items;
    for (++at; at < lines.size(); ++at) {
        const auto item = lines[at].find(" item ");
        if (item == std::string::npos) continue;
        ++told[lines[at].substr(12, item - 12)];
        items.insert(std::stoi(lines[at].substr(item + 6)));
    }
    EXPECT_EQ(told.size(), 10u) << a.output;
    for (const auto& [slot, n] : told) EXPECT_EQ(n, 1) << slot;
    std::set<int> last;
    for (int i = 90; i < 100; ++i) last.insert(i);
    EXPECT_EQ(items, last);
    EXPECT_EQ(a.output.find("[Error]"), std::string::npos) << a.output;

    EXPECT_TRUE(RunsAlikeOnFreshData(Args(Data()), a));
}

}  // namespace
