// HTTP requests for scripts against a local test server: the URL and body rules, the order
// of the queue, stopped requests, the members of the request class and callback errors.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "engine/Component.h"
#include "foundation/HTTPTestServer.h"
#include "foundation/HTTPWrapMgr.h"
#include "scriptapi/LuaToHttpRequest.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;
using testsupport::HTTPTestServer;

// An empty component is enough here: SetUp attaches one to the scene root and hands it to
// HTTPWrapMgr::Create as its host.
struct QueueHost : engine::Component {};

// Script callbacks append to the global table log through note(), and the C++ side runs frames
// until log has the expected number of entries. Requests go to a loopback server, so the waits use
// real time.
class TarvelHttpTest : public TarvelFixture {
protected:
    // Both spellings are set, overwriting inherited values, because HTTP clients differ in which
    // one they read; a proxy in the environment would otherwise catch the loopback requests.
    void SetUp() override {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        TarvelFixture::SetUp();
        // Release before Create gives the test a queue of its own. The base SetUp has to come
        // first, since mRoot is used here.
        Plumo::HTTPWrapMgr::Release();
        Plumo::HTTPWrapMgr::Create(mRoot->AddComponent<QueueHost>());
        ASSERT_EQ(Run("log = {} function note(text) log[#log + 1] = text end"), "");
    }
    void TearDown() override {
        Plumo::HTTPWrapMgr::Release();
        TarvelFixture::TearDown();
    }
    // Frames, with short real pauses for the network, until the condition holds.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the first frame, so one that already holds costs no frame
        // and no pause.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            mRuntime->RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The match is exact and made between frames. A callback that notes twice moves the count by
    // two, so waiting for a number in the middle would run into the timeout.
    bool UntilLog(const std::string& count) {
        return RunUntil([&] { return Eval("#log") == count; });
    }
    std::string Log() { return Eval("table.concat(log, ';')"); }
};

TEST_F(TarvelHttpTest, UrlAndBodyRules) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    const std::string hostPort = server.Url("").substr(7);  // "127.0.0.1:<port>"
    // An empty body gives a GET and a non-empty one a POST. The doubled backslashes let Lua decode
    // the escapes, so the body holds the bytes 0 and 255.
    ASSERT_EQ(Run("Tarvel.NetWWWRequest('" + hostPort + "/get', '', nil, function(r) note(r.dataAsText) end) "
                  "Tarvel.NetWWWRequest('" + server.Url("/post") + "', 'a=1&b=\\0\\255', nil, "
                  "function(r) note(r.dataAsText) note(#r.bytes) end)"),
              "");
    ASSERT_TRUE(UntilLog("3")) << Log();
    EXPECT_EQ(Eval("log[1]"), "GET /get\n");
    EXPECT_EQ(Eval("log[2] == 'POST /post\\na=1&b=\\0\\255'"), "true");
    // "POST /post" and its newline are 11 bytes, and 11 + 8 = 19.
    EXPECT_EQ(Eval("log[3]"), "19");  // the echoed line and the 8 body bytes
    ASSERT_EQ(server.Requests().size(), 2u);
    // The length is given because a string built from the bare literal would end at the zero byte.
    EXPECT_EQ(server.Requests()[1].body, std::string("a=1&b=\0\xff", 8));
    EXPECT_EQ(LuaToHttpRequest::RequestUrl("https://x/y"), "https://x/y");
    // An ftp scheme is not recognised as one: the prefix is added as it is for a bare host.
    EXPECT_EQ(LuaToHttpRequest::RequestUrl("ftp://x"), "http://ftp://x");
}

TEST_F(TarvelHttpTest, RequestsRunInOrderAndStoppedOnesCallNothing) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    const std::string url = server.Url("/");
    // All four requests and the stop run in one chunk with no frame between them, so b is stopped
    // before the queue can advance. Its handle is still used up, which keeps the differences at 1.
    ASSERT_EQ(Run("local function req(name) return Tarvel.NetWWWRequest('" + url + "' .. name, '', "
                  "function(r) note('begin ' .. name .. ' ' .. tostring(r.error)) end, "
                  "function(r) note('end ' .. name .. ' ' .. tostring(r.error)) end) end "
                  "h1 = req('a') h2 = req('b') h3 = req('c') Tarvel.NetStopWWWRequest(h2) h4 = req('d')"),
              "");
    EXPECT_EQ(Eval("h2 - h1"), "1");
    EXPECT_EQ(Eval("h3 - h2"), "1");
    EXPECT_EQ(Eval("h4 - h3"), "1");
    // Three surviving requests with a begin and an end callback each make 6 entries.
    ASSERT_TRUE(UntilLog("6")) << Log();
    EXPECT_EQ(Log(), "begin a No Exception;end a nil;begin c No Exception;end c nil;begin d No Exception;end d nil");
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/a", "/c", "/d"}));
}

TEST_F(TarvelHttpTest, ErrorGivesTheStatusCode) {
    HTTPTestServer server(HTTPTestServer::Mode::Reply);
    server.SetReply(404, "missing");
    // The callback stores the request in a global so that it can be examined after the queue is
    // done with it.
    ASSERT_EQ(Run("Tarvel.NetWWWRequest('" + server.Url("/x") + "', '', nil, "
                  "function(r) note(tostring(r.error)) note(r.dataAsText) kept = r end)"),
              "");
    ASSERT_TRUE(UntilLog("2")) << Log();
    EXPECT_EQ(Log(), "404;missing");
    // The queue disposed the request; the script still holds it, and its members raise.
    for (const char* member : {"error", "dataAsText", "bytes"})
        EXPECT_NE(ErrorOf(std::string("return kept.") + member).find("the request is disposed"), std::string::npos)
            << member;
    // Dispose may be repeated, even on a request that the queue has already disposed.
    ASSERT_EQ(Run("kept:Dispose() kept:Dispose()"), "");
    // Members of something that is no request.
    EXPECT_EQ(ErrorOf("return HTTPRequest.error({})"), "unknown member name error");
}

TEST_F(TarvelHttpTest, ARaisingCallbackIsLoggedAndTheQueueGoesOn) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.NetWWWRequest('" + server.Url("/1") + "', '', nil, function(r) error('cb boom') end) "
                  "Tarvel.NetWWWRequest('" + server.Url("/2") + "', '', nil, function(r) note(r.dataAsText) end)"),
              "");
    // Only the second callback notes anything, so a count of 1 proves that the queue got past the
    // error.
    ASSERT_TRUE(UntilLog("1")) << Log();
    EXPECT_EQ(Eval("log[1]"), "GET /2\n");
    EXPECT_TRUE(log.Contains("cb boom"));
}

TEST_F(TarvelHttpTest, PingOfAHostWithoutPortIsMinusOne) {
    EXPECT_EQ(Eval("Tarvel.NetGetPing('nohost', 100)"), "-1");
}

}  // namespace
