// The farm's customers and juice machines in runs of the demo with --farm-trace (60 frames a
// second): on a fresh farm a customer walks in, is taken by machine 41001, drinks, pays 13
// and leaves while the machine refills; the next comes 30 s later. A farm without machines
// sends its customer off angry after 20 s. A tap on the panel's JUICER button places
// machine 41002, which takes the first customer. Each run is read from t0, the frame of the
// first customer, to its end between t0 + 45 s and t0 + 55 s, and repeats byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"
#include "farm/save/LocalSave.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;
using Json = JsonMapper::Json;

constexpr int kFps = 60;
constexpr const char* kFrames = "3300";

struct TraceLine {
    int frame = 0;
    std::string text;
};

// The trace's lines: "[tarvel] farm: frame N: TEXT".
std::vector<TraceLine> Trace(const std::string& output) {
    const std::string mark = "[tarvel] farm: frame ";
    std::vector<TraceLine> lines;
    for (std::size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        const std::size_t colon = output.find(": ", at + mark.size());
        const std::size_t end = output.find('\n', colon);
        lines.push_back({std::stoi(output.substr(at + mark.size(), colon - at - mark.size())),
                         output.substr(colon + 2, end - colon - 2)});
    }
    return lines;
}

class FarmCustomersRun : public e2e::ScratchRun {
protected:
    std::vector<std::string> Args(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> args{"--frames", kFrames, "--data", Data(), "--log", "--farm-trace"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Runs, reads the trace, checks the run repeats byte for byte (on the data it started
    // from, written by `prepare`).
    template <class Prepare>
    Result RunTwice(const std::vector<std::string>& args, Prepare prepare) {
        prepare();
        const Result first = RunTarvel(args);
        EXPECT_EQ(first.status, 0) << first.output;
        std::filesystem::remove_all(Data());
        prepare();
        const Result again = RunTarvel(args);
        EXPECT_EQ(again.output, first.output) << "two runs differ";
        mTrace = Trace(first.output);
        const std::optional<int> t0 = Frame("customer 1 (row 31001) state 1");
        EXPECT_TRUE(t0.has_value()) << first.output;
        mT0 = t0.value_or(0);
        const int last = std::stoi(kFrames);
        EXPECT_GE(last, mT0 + 45 * kFps);
        EXPECT_LE(last, mT0 + 55 * kFps);
        return first;
    }
    // The frame of the first trace line with this text at or after `from`.
    std::optional<int> Frame(const std::string& text, int from = 0) const {
        for (const TraceLine& line : mTrace)
            if (line.frame >= from && line.text == text) return line.frame;
        return std::nullopt;
    }
    // The index of the line, searching from `from`; -1 when missing.
    int Index(const std::string& text, int from = 0) const {
        for (std::size_t i = static_cast<std::size_t>(from); i < mTrace.size(); ++i)
            if (mTrace[i].text == text) return static_cast<int>(i);
        return -1;
    }
    int Seconds(int frame) const { return (frame - mT0) / kFps; }
    Json QuitSave() const { return LocalSave::ReadJson((mDir / "data" / "cfg" / "RiroriSave.db").string()).value_or(Json()); }

    std::vector<TraceLine> mTrace;
    int mT0 = 0;
};

TEST_F(FarmCustomersRun, AFreshFarmServesTwoCustomersAtMachine41001AndEarnsTwiceThirteen) {
    const Result r = RunTwice(Args(), [] {});
    // Customer 1: waiting 4 s after t0, taken in the same step.
    const int waiting = Frame("customer 1 (row 31001) state 2").value_or(-1);
    EXPECT_EQ(waiting, mT0 + 4 * kFps);
    const int taken = Index("machine 41001 takes customer 1");
    ASSERT_GE(taken, 0);
    EXPECT_EQ(mTrace[taken].frame, waiting);
    EXPECT_EQ(mTrace[taken - 1].text, "customer 1 (row 31001) state 3");
    // Drinks 6 s, pays 13, leaves.
    const int drinking = Frame("customer 1 (row 31001) state 4").value_or(-1);
    ASSERT_GT(drinking, waiting);
    EXPECT_LT(drinking - waiting, 5 * kFps) << "the walk to the machine";
    const int paid = Index("event RIRORI_ADD_DOLLARS");
    ASSERT_GE(paid, 0);
    EXPECT_NEAR(mTrace[paid].frame - drinking, 6 * kFps, 1);
    EXPECT_LT(mTrace[paid].frame, mT0 + 15 * kFps) << "paid within 15 s of being made";
    EXPECT_GE(Index("customer 1 (row 31001) state 5", paid), 0);
    EXPECT_GE(Index("money label +13", paid), 0);
    // The machine empties, refills over 10 s and shows its juice 0.12 s later (the next frame
    // after that wait).
    const int empty = Index("machine 41001 EMPTY", paid);
    ASSERT_GE(empty, 0);
    EXPECT_EQ(mTrace[empty + 1].text, "machine 41001 shows juicer-empty");
    const int full = Frame("machine 41001 FULL", mTrace[empty].frame).value_or(-1);
    EXPECT_NEAR(full - mTrace[empty].frame, 10 * kFps, 1);
    EXPECT_EQ(Frame("machine 41001 shows juicer-orange", full).value_or(-1), full + 8) << "0.12 s is 7.2 frames";
    EXPECT_TRUE(Frame("customer 1 gone").has_value());

    // Customer 2, 30 s later, served the same way.
    EXPECT_EQ(Frame("customer 2 (row 31001) state 1").value_or(-1), mT0 + 30 * kFps);
    EXPECT_EQ(Frame("machine 41001 takes customer 2").value_or(-1), mT0 + 34 * kFps);
    EXPECT_EQ(e2e::Count(r.output, "money label +13"), 2u);
    EXPECT_EQ(QuitSave().value("Dollars", -1LL), 1026) << r.output;
}

TEST_F(FarmCustomersRun, AFarmWithoutMachinesSendsItsCustomerOffAngryAfterTwentySeconds) {
    const Result r = RunTwice(Args(), [this] {
        std::filesystem::create_directories(mDir / "data" / "cfg");
        std::ofstream(mDir / "data" / "cfg" / "RiroriSave.db") << R"({"Machines":"{\"target\":[]}"})";
    });
    const int waiting = Frame("customer 1 (row 31001) state 2").value_or(-1);
    EXPECT_EQ(waiting, mT0 + 4 * kFps);
    const int angry = Index("customer 1 (row 31001) state 6");
    ASSERT_GE(angry, 0);
    EXPECT_EQ(mTrace[angry].frame - waiting, 20 * kFps);
    EXPECT_EQ(mTrace[angry - 1].text, "particles PS_AngryEmoji play");
    EXPECT_GT(Frame("customer 1 gone").value_or(-1), mTrace[angry].frame) << "at the end of the angry path";
    EXPECT_EQ(Index("event RIRORI_ADD_DOLLARS"), -1);
    EXPECT_EQ(r.output.find(" takes customer "), std::string::npos);
    EXPECT_EQ(QuitSave().value("Dollars", -1LL), 1000) << r.output;
}

TEST_F(FarmCustomersRun, ATapOnJuicerPlacesMachine41002WhichTakesTheFirstCustomer) {
    // t0 is frame 100 on the demo's default run; the tap comes 1 s later, on the button's
    // screen spot (120, 80).
    const auto input = mDir / "tap.txt";
    std::ofstream(input) << "160 touch 0 began 120 80\n161 touch 0 ended 120 80\n";
    const Result r = RunTwice(Args({"--input", input.string()}), [] {});
    ASSERT_EQ(mT0, 100) << "the tap's frames assume t0 at frame 100";
    const int placed = Index("machine 41002 placed as Machine-41002 at (-40, 40)");
    ASSERT_GE(placed, 0) << r.output;
    EXPECT_EQ(mTrace[placed].frame, mT0 + kFps + 1);
    EXPECT_EQ(mTrace[placed - 1].text, "event TASKPOPUP_IS_COMPLETION");
    // The button's event is traced, and the tap writes the save twice: the level, then the
    // unlocked machine's id in the list.
    EXPECT_EQ(Frame("event RIRORI_CLICK_FRUITJUICER").value_or(-1), mT0 + kFps + 1);
    EXPECT_TRUE(e2e::LinesInOrder(r.output, {"[demo_farm] JUICER", "[RiroriSave] written: Dollars 1000",
                                             "[RiroriSave] written: Dollars 1000",
                                             "[demo_farm] machines level 2, machines 2"}));
    EXPECT_EQ(Frame("machine 41002 takes customer 1").value_or(-1), mT0 + 4 * kFps);
    EXPECT_EQ(r.output.find("machine 41001 takes customer 1"), std::string::npos);
    const Json save = QuitSave();
    EXPECT_EQ(save.value("MachinesLevel", -1), 2);
    EXPECT_EQ(save.value("Machines", std::string()), R"({"target":[41001,41002]})");
    EXPECT_EQ(save.value("Dollars", -1LL), 1026);
}

}  // namespace
