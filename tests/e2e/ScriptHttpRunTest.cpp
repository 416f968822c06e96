// tarvel sends a script's HTTP request to a local server: the add-on "demo.scriptapi" is
// replaced through the data directory's res folder by one that asks the server, and its
// callbacks print what they see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/RunTarvel.h"
#include "foundation/HTTPTestServer.h"

namespace {

using ScriptHttpRun = e2e::ScratchRun;

TEST_F(ScriptHttpRun, AScriptRequestReachesTheLocalServer) {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    testsupport::HTTPTestServer server(testsupport::HTTPTestServer::Mode::Echo);
    const std::string hostPort = server.Url("").substr(7);
    const std::filesystem::path addon = mDir / "data/res/lua/src/app/scriptapi.bytes";
    std::filesystem::create_directories(addon.parent_path());
    std::ofstream(addon) << "function Run()\n"
                            "  Tarvel.NetWWWRequest('" + hostPort + "/hello', 'ping', "
                            "function(r) print('[http] begin ' .. tostring(r.error)) end, "
                            "function(r) print('[http] complete ' .. tostring(r.error) .. ' ' .. "
                            "r.dataAsText:gsub('\\n', '|')) end)\n"
                            "end\n";
    const e2e::Result r = e2e::RunTarvel({"--frames", "180", "--realtime", "--data", Data(), "--log"});
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(e2e::LinesInOrder(r.output, {"[http] begin No Exception", "[http] complete nil POST /hello|ping"}));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "ping");
}

}  // namespace
