// tarvel builds the asset name index from its content at start and logs it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

class AssetIndexRun : public e2e::ScratchRun {
protected:
};

TEST_F(AssetIndexRun, TheDemoContentIsIndexedAtStart) {
    const Result r = RunTarvel({"--frames", "3", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[AssetBundleManager]init start"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("load inner jux3 : demo.jux3@"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[AssetBundleManager]init done"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[AssetBundleManager]index : "), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("[AssetBundleManager]index : 0 names"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("init assets error"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[PkgBundleMgr]free done"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::is_directory(mDir / "data" / "update"));
}

TEST_F(AssetIndexRun, ABadPackageOfTheUpdateDirectoryIsNamedAndTheRunGoesOn) {
    std::filesystem::create_directories(mDir / "data" / "update");
    FILE* f = std::fopen((mDir / "data" / "update" / "broken.jux3").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("JUX3 garbage", f);
    std::fclose(f);
    const Result r = RunTarvel({"--frames", "3", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("init assets error : fail jux3 : "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("broken.jux3"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("load inner jux3 : demo.jux3@"), std::string::npos) << r.output;
}

TEST_F(AssetIndexRun, BrowseModeBuildsNoIndex) {
    const Result r = RunTarvel({"--frames", "2", "--mode", "browse", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("[AssetBundleManager]init start"), std::string::npos) << r.output;
}

}  // namespace
