// The farm save across runs of the demo: a first run writes both files alike; a run ten
// days later is paid seven days of offline income; garbage in both files is kept aside and
// replaced; and runs killed while the fixture add-on (tests/fixtures/farm-writes) writes the
// save every frame leave both files whole, with at most one temp file beside them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"
#include "engine/Files.h"
#include "farm/save/LocalSave.h"

namespace {

using e2e::Count;
using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;
using Json = JsonMapper::Json;

constexpr const char* kStart = "1800000000";
constexpr const char* kTenDaysLater = "1800864000";

const std::vector<std::string> kMembers = {"Fruits",        "Machines",      "Parkings",     "JuicesLevel",
                                           "FruitsLevel",   "JuicesAdLevel", "FruitsAdLevel", "ParkingsLevel",
                                           "PackboxLevel",  "MachinesLevel", "Dollars",      "OfflineTick",
                                           "LevelSave",     "TaskSave",      "TaskFinish"};

class FarmSaveRun : public e2e::ScratchRun {
protected:
    std::filesystem::path Cfg() const { return mDir / "data" / "cfg"; }
    std::string Main() const { return (Cfg() / "RiroriSave.db").string(); }
    std::string Twin() const { return (Cfg() / "RiroriSaveTmp.db").string(); }
    static std::string Bytes(const std::string& path) { return engine::Files::ReadAll(path).value_or("<missing>"); }
    static Json Stored(const std::string& path) { return LocalSave::ReadJson(path).value_or(Json()); }

    static std::vector<std::string> Keys(const Json& document) {
        std::vector<std::string> keys;
        if (document.is_object())
            for (const auto& item : document.items()) keys.push_back(item.key());
        return keys;
    }

    Result Run(const char* startTime) {
        return RunTarvel({"--frames", "300", "--data", Data(), "--log", "--start-time", startTime});
    }

    // The dollars of the last write the run logged.
    static long long LastWrittenDollars(const std::string& output) {
        const std::string mark = "[RiroriSave] written: Dollars ";
        const std::size_t at = output.rfind(mark);
        return at == std::string::npos ? -1 : std::stoll(output.substr(at + mark.size()));
    }
};

TEST_F(FarmSaveRun, AFirstRunWritesBothFilesAlikeAndARunTenDaysLaterIsPaidSevenDays) {
    const Result first = Run(kStart);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(LinesInOrder(first.output, {"[LocalSave] farm save read from no file",
                                            "[LocalSave] offline 0 s at 24 per minute: 0",
                                            "[demo.farm] farm up",
                                            "[demo.farm] dollars 1000, offline money 0, cars 2/min, people 2/min, "
                                            "max ad levels 5/3",
                                            "[RiroriSave] written: Dollars 1000, OfflineTick "}));
    EXPECT_EQ(first.output.find("with the offline money"), std::string::npos) << first.output;
    EXPECT_EQ(Bytes(Main()), Bytes(Twin()));
    const Json stored = Stored(Main());
    EXPECT_EQ(Keys(stored), kMembers);

    // The active tasks: four, at most one each of kinds 1 to 3 (rows 1201xx, 1202xx, 1203xx).
    const Json tasks = Json::parse(stored["TaskSave"].get<std::string>());
    ASSERT_TRUE(tasks["keys"].is_array()) << tasks.dump();
    EXPECT_EQ(tasks["keys"].size(), 4u) << tasks.dump();
    for (int kind = 1; kind <= 3; ++kind) {
        int ofKind = 0;
        for (const Json& id : tasks["keys"])
            if (id.get<int>() / 100 == 1200 + kind) ++ofKind;
        EXPECT_LE(ofKind, 1) << "kind " << kind << ": " << tasks.dump();
    }

    const long long firstDollars = stored["Dollars"].get<long long>();
    const Result second = Run(kTenDaysLater);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_TRUE(LinesInOrder(second.output, {"[LocalSave] farm save read from RiroriSaveTmp.db",
                                             " at 24 per minute: 241920",
                                             "[demo.farm] dollars " + std::to_string(firstDollars) +
                                                 ", offline money 241920, cars 2/min",
                                             "[demo.farm] dollars " + std::to_string(firstDollars + 241920) +
                                                 " with the offline money"}));
    // The stand-in generators earn nothing yet, so run 2 ends on run 1's money and the 241920.
    EXPECT_EQ(LastWrittenDollars(second.output), firstDollars + 241920) << second.output;
    EXPECT_EQ(Stored(Main())["Dollars"], firstDollars + 241920);
    EXPECT_EQ(Bytes(Main()), Bytes(Twin()));
}

TEST_F(FarmSaveRun, GarbageInBothFilesIsKeptAsideAndANewSaveIsWritten) {
    const std::string twinGarbage = "\x07not a save\x01\x02\xfe";
    const std::string mainGarbage = "\x03{{{{";
    std::filesystem::create_directories(Cfg());
    std::ofstream(Twin(), std::ios::binary) << twinGarbage;
    std::ofstream(Main(), std::ios::binary) << mainGarbage;

    const Result r = Run(kStart);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Count(r.output, "ReadJson error : "), 2u) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {"[LocalSave] farm save read from no file",
                                        "[demo.farm] dollars 1000, offline money 0",
                                        "RiroriSave error : kept the damaged file as "}));
    EXPECT_EQ(Count(r.output, "RiroriSave error : kept the damaged file as "), 2u) << r.output;
    EXPECT_EQ(Bytes(Twin() + ".damaged.1"), twinGarbage);
    EXPECT_EQ(Bytes(Main() + ".damaged.1"), mainGarbage);
    EXPECT_EQ(Keys(Stored(Main())), kMembers);
    EXPECT_EQ(Bytes(Main()), Bytes(Twin()));
}

// Starts tarvel with its output on a pipe, reads lines until `writes` lines of the fixture
// add-on have come (or the run ends) and kills it with SIGKILL. True when it was killed.
bool RunAndKill(const std::vector<std::string>& args, int writes, std::string& output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        std::vector<char*> argv;
        std::string binary = TARVEL_BINARY;
        argv.push_back(binary.data());
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(binary.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    FILE* in = ::fdopen(pipeFds[0], "r");
    char line[4096];
    int seen = 0;
    bool killed = false;
    while (std::fgets(line, sizeof line, in)) {
        output += line;
        if (std::string(line).find("[farm-writes] frame ") != std::string::npos && ++seen >= writes) {
            ::kill(child, SIGKILL);
            killed = true;
            break;
        }
    }
    std::fclose(in);
    int status = 0;
    ::waitpid(child, &status, 0);
    return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(FarmSaveRun, RunsKilledWhileTheSaveIsWrittenEveryFrameLeaveBothFilesWhole) {
    const std::filesystem::path addon = mDir / "data" / "res" / "lua" / "src" / "app" / "farm.bytes";
    std::filesystem::create_directories(addon.parent_path());
    std::filesystem::copy_file(std::filesystem::path(TARVEL_FIXTURES_DIR) / "farm-writes" / "farm.bytes", addon);
    // Older than the virtual clock's start, so the add-on reloader takes it as it is.
    std::filesystem::last_write_time(
        addon, std::chrono::file_clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{1735689600}}));

    std::mt19937 random(20260);
    std::uniform_int_distribution<int> writes(1, 40);
    long long lastDollars = 0;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::string output;
        ASSERT_TRUE(RunAndKill({"--frames", "100000", "--data", Data(), "--log"}, writes(random), output)) << output;
        for (const std::string& file : {Main(), Twin()}) {
            const Json stored = Stored(file);
            EXPECT_EQ(Keys(stored), kMembers) << file;
        }
        // The money only grows: no kill loses a write that both files had.
        const long long dollars = Stored(Twin())["Dollars"].get<long long>();
        EXPECT_GE(dollars, lastDollars);
        lastDollars = dollars;
        std::size_t temps = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Cfg()))
            if (entry.path().filename().string().find(".tmp.") != std::string::npos) ++temps;
        EXPECT_LE(temps, 1u);
        EXPECT_FALSE(std::filesystem::exists(Main() + ".damaged.1"));
    }
}

}  // namespace
