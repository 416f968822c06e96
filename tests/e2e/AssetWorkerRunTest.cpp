// tarvel starts the asset worker right after the asset index and notes its first requests.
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
    const std::size_t read = r.output.find("[tarvel] request readme done: raw asset of ");
    const std::size_t resource = r.output.find("[tarvel] request templates/demo done: engine::Template");
    ASSERT_NE(index, std::string::npos) << r.output;
    ASSERT_NE(read, std::string::npos) << r.output;
    ASSERT_NE(resource, std::string::npos) << r.output;
    EXPECT_LT(index, read);
    EXPECT_EQ(r.output.find("Commit null"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("[PkgBundleMgr]free done"), std::string::npos) << r.output;
}

}  // namespace
