// tarvel gives the root component the content's fade overlay template at start.
#include <gtest/gtest.h>

#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::Result;
using e2e::RunTarvel;

class FadeTemplateRun : public e2e::ScratchRun {};

TEST_F(FadeTemplateRun, TheRootGetsTheOverlayTemplateAtStart) {
    // Two frames are enough, since the template is expected at start and no later scene or input
    // has to be reached.
    const Result r = RunTarvel({"--frames", "2", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("[tarvel] fade template templates/camerafade set on the root"), std::string::npos)
        << r.output;
    // Finding the success line does not rule out a complaint elsewhere in the log, so this text
    // and the quoted template name must both be absent from the whole output.
    EXPECT_EQ(r.output.find("no fade template"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Template 'camerafade'"), std::string::npos) << r.output;
}

}  // namespace
