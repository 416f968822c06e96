// tarvel loads the master data of its content at start and names a broken descriptor; the
// demo's add-on "demo.mb" reads the script tables of the start-up load and builds two more,
// the same in every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"
#include "support/HostileJson.h"
#include "support/TestSupport.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

TEST(MasterDataRun, TheDemoTablesLoadAtStart) {
    testsupport::TempDir dir("e2e-mb");
    const Result r = RunTarvel({"--frames", "3", "--data", (dir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The row counts below are tied to the demo content: adding a row to define or monster_list
    // breaks them. For sound_list just the table's name is checked, so its size may change freely.
    EXPECT_NE(r.output.find("Perf [MBLoadVerify] : "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[MBLoadAssistor] define : 10 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[MBLoadAssistor] monster_list : 9 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[MBLoadAssistor] sound_list : "), std::string::npos) << r.output;
    // These are fragments of error texts, searched for anywhere in the output. A new harmless log
    // line that happens to contain one, such as "MB : ", would fail the test too.
    for (const char* error : {"failed load table", "MB : ", "[MB] ", "MB err", "json to object error"})
        EXPECT_EQ(r.output.find(error), std::string::npos) << error << "\n" << r.output;
}

TEST(MasterDataRun, ABrokenDescriptorIsNamedWithItsLineAndTheRunGoesOn) {
    testsupport::TempDir dir("e2e-mb");
    const std::filesystem::path content = dir / "content";
    std::filesystem::create_directories(content);
    // The tables are copied into the scratch directory first, so that the descriptor can be
    // overwritten without touching the fixture that other tests read.
    std::filesystem::copy(std::filesystem::path(TARVEL_FIXTURES_DIR) / "masterdata" / "tables", content,
                          std::filesystem::copy_options::recursive);
    {
        // The block closes the stream, and so flushes the file, before the run starts and reads
        // it.
        std::ofstream broken(content / "Resources" / "mb" / "json" / "monster_list.json", std::ios::trunc);
        broken << "{\n  \"fields\": [\n    {\"name\": \"id\"},,\n  ],\n  \"files\": [\"monster_list\"]\n}\n";
    }
    e2e::AddVersionPackage(content);
    const Result r =
        RunTarvel({"--frames", "8", "--content", content.string(), "--data", (dir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("bad config file mb/json/monster_list"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("mb/json/monster_list.json: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("line 3, column"), std::string::npos) << r.output;
    // The damage stays with one table: define still loads its 10 rows and the verify step is still
    // reached.
    EXPECT_NE(r.output.find("[MBLoadAssistor] define : 10 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Perf [MBLoadVerify] : "), std::string::npos) << r.output;
}

// The list is placed under res in the data directory while the run keeps its default content. The
// error expected below shows that this copy is the one read.
TEST(MasterDataRun, ATableListWithoutFilesIsNamedAndLoadsNoTable) {
    testsupport::TempDir dir("e2e-mb");
    const std::filesystem::path list = dir / "data" / "res" / "mb" / "json" / "index_list.json";
    std::filesystem::create_directories(list.parent_path());
    // The key is "file" where the loader wants "files", so the JSON parses and the failure comes
    // from the missing member and not from syntax. The temporary stream closes at the end of the
    // statement, before the run.
    std::ofstream(list) << R"({"fields": [{"name": "file"}, {"name": "use"}], "file": ["index_list"]})";
    const Result r = RunTarvel({"--frames", "40", "--data", (dir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The first text holds a line break, so the reason must follow directly on the line that names
    // the table.
    EXPECT_TRUE(e2e::LinesInOrder(r.output, {"failed load table : mb/json/index_list\n"
                                             "mb/json/index_list.json: files is missing",
                                             "[MBLoadAssistor] failed load index_list"}));
    EXPECT_EQ(r.output.find("[MBLoadAssistor] define : "), std::string::npos) << r.output;
}

TEST(MasterDataRun, ADescriptorNestedTooDeepIsNamedAndTheRunGoesOn) {
    testsupport::TempDir dir("e2e-mb");
    const std::filesystem::path content = dir / "content";
    std::filesystem::create_directories(content);
    std::filesystem::copy(std::filesystem::path(TARVEL_FIXTURES_DIR) / "masterdata" / "tables", content,
                          std::filesystem::copy_options::recursive);
    // The + binds tighter than <<, so the three pieces are joined before they are written. The
    // depth asked for, 50000, is far beyond the 512 levels named in the expected message.
    std::ofstream(content / "Resources" / "mb" / "json" / "monster_list.json", std::ios::trunc)
        << R"({"fields": )" + testsupport::DeepArray(50000) + R"(, "files": ["monster_list"]})";
    e2e::AddVersionPackage(content);
    const Result r =
        RunTarvel({"--frames", "8", "--content", content.string(), "--data", (dir / "data").string(), "--log"});
    // Failure messages show at most the first 4000 characters, which keeps them readable if the
    // run prints a great deal; substr accepts shorter output as it is.
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("bad config file mb/json/monster_list"), std::string::npos) << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("mb/json/monster_list.json: [json.exception.parse_error.101]"), std::string::npos)
        << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("deeper than 512 levels"), std::string::npos) << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("[MBLoadAssistor] define : 10 rows"), std::string::npos) << r.output.substr(0, 4000);
}

// The output of a demo run with its data directory's path taken out.
std::string DemoRun(const std::filesystem::path& data) {
    const Result r = RunTarvel({"--frames", "40", "--data", data.string(), "--log"});
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // string. A failed run is reported and its output still handed back.
    EXPECT_EQ(r.status, 0) << r.output;
    std::string output = r.output;
    const std::string path = data.string();
    // The search resumes where the replacement begins, so it ends only because the path does not
    // occur inside "<data>" itself. A path that did would be found again forever.
    for (std::size_t at = output.find(path); at != std::string::npos; at = output.find(path, at))
        output.replace(at, path.size(), "<data>");
    return output;
}

TEST(MasterDataRun, TheDemoScriptReadsTheScriptTablesTheSameInEveryRun) {
    testsupport::TempDir dir("e2e-mb");
    const std::string first = DemoRun(dir / "data1");
    // The tables hold ids 3, 7 and 9, as the pairs line shows, so id 7 finds a row while 8, which
    // lies between two ids, and 0 give nil.
    for (const char* line : {
             "[demo.mb] define 502 value 200",
             "[demo.mb] script_demo rows 3, #id 3",
             "[demo.mb] id 7 -> row of id 7",
             "[demo.mb] id 8 -> nil",
             "[demo.mb] id 0 -> nil",
             "[demo.mb] pairs 3:10 7:11 9:12",
             "[demo.mb] shared array true MBArray#3#1,2,3 [0]=1",
             "[demo.mb] reward of id 7 MBArrayMulti:2:11,21 #2 [1]=21",
             "[demo.mb] bonus of id 9 0",
             "[demo.mb] Load rows 3, list of row 2 MBArray#2#4,5",
             "[demo.mb] LoadData rows 2, name of row 2 two",
         })
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
    for (const char* error : {"[Error]", "LuaToMB", "failed build table", "bad field", "bad multi array"})
        EXPECT_EQ(first.find(error), std::string::npos) << error << "\n" << first;
    // The second run has a directory of its own and starts as fresh as the first. The whole
    // outputs are compared, so any logged value that varies between runs, such as a real elapsed
    // time, would fail here.
    EXPECT_EQ(DemoRun(dir / "data2"), first);
}

}  // namespace
