// tarvel on the demo content runs the add-on "demo.scriptapi": data files, the CONST
// property pair, a plain log line, sound, stopped HTTP requests and the network probe,
// with no script error, and two runs print the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using ScriptApiRun = e2e::ScratchRun;

TEST_F(ScriptApiRun, TheDemoPrintsItsLinesAndTwoRunsAgree) {
    const std::vector<std::string> args = {"--frames", "40", "--data", Data(), "--log"};
    const e2e::Result first = e2e::RunTarvel(args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(e2e::LinesInOrder(first.output, {
        "[appload] master data ready",
        "[demo.scriptapi] SaveDataText true, LoadDataText hello data",
        "[demo.scriptapi] scrambled hidden text, file length 12",
        "DeleteFileByType:" + Data() + "/demo/tmp/a.tmp",
        "[demo.scriptapi] DeleteFileByType true, a.tmp false, a.TMP true",
        "[Log] [LUA]x=3 y=(nil)",
        "[demo.scriptapi] FPS 60, then 30",
        "[demo.scriptapi] dataPath ends with /, platform Android, screen 720x1280",
        "[demo.scriptapi] Game_PlaySound(601) non-zero true, Game_PlayMusic(9999) 0",
        "[demo.scriptapi] NetWWWRequest handles 0 1, then 2",
        "[demo.scriptapi] NetGetPing nohost -1, StrIsIP true true false",
        "[demo.scriptapi] GetRandomName ''",
    }));
    EXPECT_EQ(first.output.find("[Error]"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("not available yet"), std::string::npos) << first.output;

    const e2e::Result second = e2e::RunTarvel(args);
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(first.output, second.output);
}

}  // namespace
