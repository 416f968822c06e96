// The program with callback texts of the stand-in activity (--activity).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

using e2e::LinesInOrder;
using e2e::Result;
using e2e::RunTarvel;

using ActivityRun = e2e::ScratchRun;

// Scripts a share result through an activity file, runs the program for 60 frames and checks in
// the log that the result leads on to sharing the link.
TEST_F(ActivityRun, AShareResultOfTwoSharesTheLinkOfTheRouteSection) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    std::ofstream(mDir / "act.txt") << "41 share_rst 2\n";
    Result r = RunTarvel({"--frames", "60", "--data", Data(), "--activity", (mDir / "act.txt").string(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(LinesInOrder(r.output, {"[Log] FB share ok.", "[Log] share_rst 2",
                                        "[Log] [tarvel] social share of the link https://tarvel.example/get\n",
                                        "[Log] [tarvel] ran 60 frames"}));
    EXPECT_EQ(r.output.find("no route"), std::string::npos) << r.output;
}

}  // namespace
