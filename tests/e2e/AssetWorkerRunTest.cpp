// The load sequence starts the asset worker right after the asset index; the loading
// script's two requests (a package entry read on a load thread and a built-in resource)
// complete before the game starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

using AssetWorkerRun = e2e::ScratchRun;

TEST_F(AssetWorkerRun, ThePackageReadAndTheResourceRequestOfTheStartAreNotedWhenTheyComplete) {
    const Result r = RunTarvel({"--frames", "10", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    const std::size_t index = r.output.find("[AssetBundleManager]init done");
    const std::size_t read = r.output.find("[appload] Load posted 2 requests");
    const std::size_t resource = r.output.find("[appload] 2 requests done");
    ASSERT_NE(index, std::string::npos) << r.output;
    ASSERT_NE(read, std::string::npos) << r.output;
    ASSERT_NE(resource, std::string::npos) << r.output;
    EXPECT_LT(index, read);
    EXPECT_LT(read, resource);
    EXPECT_EQ(r.output.find("Commit null"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[PkgBundleMgr]free done"), std::string::npos) << r.output;
}

}  // namespace
