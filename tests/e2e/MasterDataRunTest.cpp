// tarvel loads the master data of its content at start and names a broken descriptor.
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
    EXPECT_NE(r.output.find("Perf [MBLoadVerify] : "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[MBLoadAssistor] define : 10 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[MBLoadAssistor] monster_list : 9 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[MBLoadAssistor] sound_list : "), std::string::npos) << r.output;
    for (const char* error : {"failed load table", "MB : ", "[MB] ", "MB err", "json to object error"})
        EXPECT_EQ(r.output.find(error), std::string::npos) << error << "\n" << r.output;
}

TEST(MasterDataRun, ABrokenDescriptorIsNamedWithItsLineAndTheRunGoesOn) {
    testsupport::TempDir dir("e2e-mb");
    const std::filesystem::path content = dir / "content";
    std::filesystem::create_directories(content);
    std::filesystem::copy(std::filesystem::path(TARVEL_FIXTURES_DIR) / "masterdata" / "tables", content,
                          std::filesystem::copy_options::recursive);
    {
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
    EXPECT_NE(r.output.find("[MBLoadAssistor] define : 10 rows"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Perf [MBLoadVerify] : "), std::string::npos) << r.output;
}

TEST(MasterDataRun, ATableListWithoutFilesIsNamedAndLoadsNoTable) {
    testsupport::TempDir dir("e2e-mb");
    const std::filesystem::path list = dir / "data" / "res" / "mb" / "json" / "index_list.json";
    std::filesystem::create_directories(list.parent_path());
    std::ofstream(list) << R"({"fields": [{"name": "file"}, {"name": "use"}], "file": ["index_list"]})";
    const Result r = RunTarvel({"--frames", "40", "--data", (dir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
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
    std::ofstream(content / "Resources" / "mb" / "json" / "monster_list.json", std::ios::trunc)
        << R"({"fields": )" + testsupport::DeepArray(50000) + R"(, "files": ["monster_list"]})";
    e2e::AddVersionPackage(content);
    const Result r =
        RunTarvel({"--frames", "8", "--content", content.string(), "--data", (dir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("bad config file mb/json/monster_list"), std::string::npos) << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("mb/json/monster_list.json: [json.exception.parse_error.101]"), std::string::npos)
        << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("deeper than 512 levels"), std::string::npos) << r.output.substr(0, 4000);
    EXPECT_NE(r.output.find("[MBLoadAssistor] define : 10 rows"), std::string::npos) << r.output.substr(0, 4000);
}

}  // namespace
