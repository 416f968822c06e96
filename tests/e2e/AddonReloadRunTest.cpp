// Runs tarvel in Develop mode with a replacement file of the core add-on in the res
// directory, written after the start: the reloader notices it and runs it again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

class AddonReloadRun : public e2e::ScratchRun {};

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(AddonReloadRun, AReplacedCoreFileIsRunAgainInDevelopMode) {
    const std::filesystem::path file = mDir / "data/res/lua/src/core/main.bytes";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "print('[res] lua_core from the res directory')\n";
    // Written 100 ms after the virtual clock's start (the default start time).
    const std::chrono::sys_time<std::chrono::milliseconds> written{std::chrono::milliseconds(1767225600100LL)};
    std::filesystem::last_write_time(file, std::chrono::file_clock::from_sys(written));

    e2e::Result run = e2e::RunTarvel({"--frames", "300", "--data", Data(), "--log"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "[res] lua_core from the res directory"), 2u) << run.output;
    EXPECT_EQ(Count(run.output, "Addon [lua_core] is modified. wait 2 seconds."), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "addon [lua_core] reloaded, "), 1u) << run.output;
    EXPECT_LT(run.output.find("is modified"), run.output.find("reloaded, ")) << run.output;
}

}  // namespace
