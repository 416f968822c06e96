// Runs tarvel with a replacement root manifest in the data directory's res folder that
// names itself, names a cycle of two manifests, or starts a chain of 100: the manifest met
// again (or past the depth limit) is skipped with an error naming the chain, and the
// program starts with the demo's add-ons as usual.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/RunTarvel.h"

namespace {

class AddonManifestRun : public e2e::ScratchRun {};

// The demo's own manifests, which every replacement root lists first.
constexpr const char* kDemoManifests =
    R"("lua/src/core/module", "lua/src/app/module", "lua/src/glue/module", "lua/src/hud/module")";

TEST_F(AddonManifestRun, ACycleOrAChainPastTheDepthLimitIsSkippedAndTheRestLoads) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> manifests;  // res-relative path (no ".json") to text
        std::string error;
    };
    Case cases[] = {
        {"self",
         {{"lua/src/module", std::string(R"(["lua/src/module", )") + kDemoManifests + "]"}},
         "addon manifest cycle, lua/src/module skipped : lua/src/module -> lua/src/module"},
        {"two",
         {{"lua/src/module", std::string("[") + kDemoManifests + R"(, "lua/src/x/a"])"},
          {"lua/src/x/a", R"(["lua/src/x/b"])"},
          {"lua/src/x/b", R"(["lua/src/x/a"])"}},
         "addon manifest cycle, lua/src/x/a skipped : lua/src/module -> lua/src/x/a -> lua/src/x/b -> lua/src/x/a"},
        {"chain", {{"lua/src/module", std::string("[") + kDemoManifests + R"(, "lua/src/chain/c1"])"}}, ""},
    };
    // c1 .. c99 each name the next; c100 holds an add-on that is never reached. The root is
    // the first of 64, so c64 is the first one skipped.
    std::string chain = "lua/src/module";
    for (int i = 1; i <= 100; ++i) {
        const std::string path = "lua/src/chain/c" + std::to_string(i);
        cases[2].manifests[path] = i < 100 ? "[\"lua/src/chain/c" + std::to_string(i + 1) + "\"]"
                                           : R"({"deep": {"files": []}})";
        chain += " -> " + path;
        if (i == 64) cases[2].error = "addon manifest chain deeper than 64, " + path + " skipped : " + chain;
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path data = mDir / c.name;
        for (const auto& [path, text] : c.manifests) {
            const std::filesystem::path file = data / "res" / (path + ".json");
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
        const e2e::Result run = e2e::RunTarvel({"--frames", "120", "--data", data.string(), "--log"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("[Error] " + c.error + "\n"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("failed load lua_core"), std::string::npos) << run.output;
        EXPECT_TRUE(e2e::LinesInOrder(run.output, {"[appload] Load posted 2 requests", "[tarvel] ran 120 frames"}));
    }
}

}  // namespace
