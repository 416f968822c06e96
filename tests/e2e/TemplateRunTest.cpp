// tarvel instantiates the demo content's template at start and logs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

class TemplateRun : public e2e::ScratchRun {
protected:
};

TEST_F(TemplateRun, TheDemoTemplateIsInstantiatedAtStartWithItsComponentsAwake) {
    const Result r = RunTarvel({"--frames", "3", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    // The components woke inside the instantiation, in tree order, with their references
    // bound into the copy; the inactive child's did not.
    const std::size_t first = r.output.find("[AwakeNote] demo template at root/demo -> root/demo/board/cannon");
    const std::size_t second = r.output.find("[AwakeNote] cannon at root/demo/board/cannon -> root/demo");
    const std::size_t done = r.output.find("[tarvel] template demo instantiated as root/demo");
    ASSERT_NE(first, std::string::npos) << r.output;
    ASSERT_NE(second, std::string::npos) << r.output;
    ASSERT_NE(done, std::string::npos) << r.output;
    EXPECT_LT(first, second);
    EXPECT_LT(second, done);
    EXPECT_EQ(r.output.find("[AwakeNote] hidden"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Template 'demo'"), std::string::npos) << r.output;
}

}  // namespace
