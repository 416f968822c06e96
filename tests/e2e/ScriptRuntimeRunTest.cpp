// Runs tarvel and checks that the script runtime starts on the demo content (and not in
// Browse mode) and runs the demo's runtime script, which calls registered program functions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/RunTarvel.h"

namespace {

using Outcome = e2e::Result;

Outcome RunProgram(const std::vector<std::string>& args) { return e2e::RunTarvel(args); }

class ScriptRuntimeRun : public e2e::ScratchRun {
protected:
};

// The whole line is compared, prefix included, so it matches only if the script ran to its print
// and got both values back: 2500000 shortened to 2.50M, and the JSON text.
constexpr const char* kDemoLine =
    "[Log] [demo] script runtime started: numunit.ToShortUnit(2500000) = 2.50M, {\"ok\":true}";

TEST_F(ScriptRuntimeRun, TheDemoScriptCallsRegisteredFunctions) {
    // The log switch is needed: the checks below look for log lines, which the program leaves out
    // of its output without it.
    Outcome run = RunProgram({"--frames", "4", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Perf [vorn start]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(kDemoLine), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[tarvel] ran 4 frames"), std::string::npos) << run.output;
}

// These checks look for absent text, so they rest on the test above, where the same two markers do
// appear without the browse option.
TEST_F(ScriptRuntimeRun, BrowseModeStartsNoScripts) {
    Outcome run = RunProgram({"--frames", "2", "--mode", "browse", "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[demo]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("vorn start"), std::string::npos) << run.output;
}

TEST_F(ScriptRuntimeRun, AScriptErrorIsLoggedAndTheRunGoesOn) {
    // Content whose "appload" requires a runtime script that fails; all of it built-in
    // resources of that content directory.
    std::filesystem::path content = mDir / "content";
    // Parent directories come first because fopen creates the file but no directories. A failed
    // ASSERT_NE returns from this lambda only, which is why it must return void; the test itself
    // carries on to the next call.
    auto write = [&](const std::string& name, const std::string& text) {
        std::filesystem::create_directories((content / name).parent_path());
        FILE* file = std::fopen((content / name).c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    };
    // The three files form a chain: the module list names appload without its extension, Load in
    // appload.bytes requires 'demo', and that resolves to lua/vorn/demo.bytes.
    write("Resources/lua/src/module.json", "{\"appload\": {\"files\": [\"lua/src/appload\"]}}\n");
    write("Resources/lua/src/appload.bytes", "function Load() require('demo') end\n");
    // Lua evaluates the argument before the call, so joining nil to 'x' raises the error and
    // ToShortUnit is never entered.
    write("Resources/lua/vorn/demo.bytes", "numunit.ToShortUnit(nil .. 'x')\n");
    e2e::AddVersionPackage(content);
    Outcome run =
        RunProgram({"--frames", "8", "--content", content.string(), "--data", (mDir / "data").string(), "--log"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[Error] failed call lua function : "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("attempt to concatenate a nil value"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[tarvel] ran 8 frames"), std::string::npos) << run.output;
}

}  // namespace
