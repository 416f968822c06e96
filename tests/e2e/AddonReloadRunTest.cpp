// Runs tarvel in Develop mode with a replacement file of the core add-on in the res
// directory. A file that was there at the start is the version that ran: it is not
// "modified", whatever its write time says against the virtual clock. A file the run writes
// itself later is noticed once and run again once, on the virtual and on the real clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

class AddonReloadRun : public e2e::ScratchRun {
protected:
    std::filesystem::path CoreFile() const { return mDir / "data/res/lua/src/core/main.bytes"; }
    void WriteCore(const std::string& code) const {
        std::filesystem::create_directories(CoreFile().parent_path());
        std::ofstream(CoreFile()) << code;
    }
};

using e2e::Count;

TEST_F(AddonReloadRun, AReplacementFileRunAtTheStartIsNotModified) {
    WriteCore("print('[res] lua_core from the res directory')\n");
    e2e::Result run = e2e::RunTarvel({"--frames", "600", "--data", Data(), "--log"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "[res] lua_core from the res directory"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "is modified"), 0u) << run.output;
    EXPECT_EQ(Count(run.output, "reloaded, "), 0u) << run.output;
    EXPECT_NE(run.output.find("[tarvel] ran 600 frames"), std::string::npos) << run.output;
}

// The first version writes the second one (through a temporary file and a rename) from a
// frame timer at its 30th frame; the second one only prints.
TEST_F(AddonReloadRun, AFileWrittenDuringTheRunIsReloadedOnceOnEitherClock) {
    for (bool realtime : {false, true}) {
        SCOPED_TRACE(realtime ? "real clock" : "virtual clock");
        std::filesystem::remove_all(mDir / "data");
        const std::string path = CoreFile().string();
        WriteCore("print('[res] core v1')\n"
                  "local frames = 0\n"
                  "Tarvel._Internal_CreateTimer(function()\n"
                  "    frames = frames + 1\n"
                  "    if frames < 30 then return true end\n"
                  "    local f = assert(io.open([[" + path + ".tmp]], 'w'))\n"
                  "    f:write(\"print('[res] core v2')\\n\")\n"
                  "    f:close()\n"
                  "    assert(os.rename([[" + path + ".tmp]], [[" + path + "]]))\n"
                  "    print('[res] v2 written')\n"
                  "    return false\n"
                  "end, 'writer', 0)\n");
        // On the real clock 480 frames take 8 s: the write after 0.5 s, the sighting within
        // 1.6 s of it (a watch pass every 400 ms over a quarter of the add-ons) and the reload
        // a little over 2 s after that.
        e2e::Result run =
            realtime ? e2e::RunTarvel({"--frames", "480", "--realtime", "--data", Data(), "--log"})
                     : e2e::RunTarvel({"--frames", "600", "--data", Data(), "--log"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(Count(run.output, "[res] core v1"), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "[res] v2 written"), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "Addon [lua_core] is modified. wait 2 seconds."), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "addon [lua_core] reloaded, "), 1u) << run.output;
        EXPECT_EQ(Count(run.output, "[res] core v2"), 1u) << run.output;
        EXPECT_TRUE(e2e::LinesInOrder(run.output, {"[res] core v1", "[res] v2 written", "is modified", "[res] core v2",
                                                   "reloaded, "}));
    }
}

}  // namespace
