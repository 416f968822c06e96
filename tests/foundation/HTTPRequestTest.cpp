/*
 * Sends single requests to a loopback server and checks how each one ends: finished with a status,
 * failed on the size cap, or aborted. A test sets up the server, creates a request from its
 * address, sends it and then polls HTTPClient on the test thread until the request reaches a final
 * state. The waits are bounded in real time, so a request that never ends shows up as a failed
 * expectation and not as a hang.
 */
#include "foundation/HTTPRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "HTTPTestServer.h"
#include "foundation/HTTPClient.h"
#include "support/TestSupport.h"

using Plumo::HTTPClient;
using Plumo::HTTPMethods;
using Plumo::HTTPRequest;
using Plumo::HTTPRequestStates;
using testsupport::HTTPTestServer;

namespace {

class HTTPRequestTest : public ::testing::Test {
protected:
    // Both spellings are set so that a proxy from the environment does not take the loopback
    // requests away from the test server.
    HTTPRequestTest() {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }

    // Sends and drains the client's completions until the request has ended.
    int SendAndWait(const std::shared_ptr<HTTPRequest>& request) {
        int calls = 0;
        // Replaces a callback set earlier. The count lets a test prove that a request completes
        // exactly once.
        request->Callback = [&calls](const std::shared_ptr<HTTPRequest>&, const Plumo::HTTPResponse*) { ++calls; };
        request->Send();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!request->IsFinalState() && std::chrono::steady_clock::now() < until) {
            HTTPClient::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return calls;
    }

    testsupport::LogCapture log;
};

TEST_F(HTTPRequestTest, AnyAnswerIsAFinishedResponseWithItsStatus) {
    HTTPTestServer server(HTTPTestServer::Mode::Reply);
    server.SetReply(404, "not here");
    auto request = HTTPRequest::Create(server.Url("/missing"));
    EXPECT_EQ(SendAndWait(request), 1);
    // Finished describes the transfer, not the status: a 404 ends here too, and IsSuccess() tells
    // the two apart.
    EXPECT_EQ(request->State(), HTTPRequestStates::Finished);
    ASSERT_NE(request->Response(), nullptr);
    EXPECT_EQ(request->Response()->StatusCode, 404);
    EXPECT_FALSE(request->Response()->IsSuccess());
    EXPECT_EQ(request->Response()->DataAsText(), "not here");

    // Disposing drops the answer; a disposed request is not sent again.
    request->Dispose();
    EXPECT_EQ(request->Response(), nullptr);
    request->Send();
    EXPECT_EQ(request->State(), HTTPRequestStates::Finished);
    EXPECT_EQ(server.Accepts(), 1);
}

TEST_F(HTTPRequestTest, AResponseOverTheSizeCapIsAnError) {
    HTTPTestServer server(HTTPTestServer::Mode::Reply);
    const std::string body(5000, 'x');
    // With the header the size is announced before the body; without it the excess only shows as
    // bytes arrive. Both ways must end in the same error.
    for (bool sendLength : {true, false}) {
        SCOPED_TRACE(sendLength ? "with Content-Length" : "without Content-Length");
        server.SetReply(200, body, {}, sendLength);
        auto capped = HTTPRequest::Create(server.Url("/big"));
        capped->MaxResponseBytes = 1000;
        EXPECT_EQ(SendAndWait(capped), 1);
        EXPECT_EQ(capped->State(), HTTPRequestStates::Error);
        EXPECT_EQ(capped->Response(), nullptr);
        EXPECT_NE(capped->ErrorText().find("larger than 1000 bytes"), std::string::npos) << capped->ErrorText();

        auto roomy = HTTPRequest::Create(server.Url("/big"));
        // The cap is inclusive: a body of 5000 bytes passes a cap of 5000.
        roomy->MaxResponseBytes = 5000;
        SendAndWait(roomy);
        ASSERT_EQ(roomy->State(), HTTPRequestStates::Finished);
        EXPECT_EQ(roomy->Response()->Data.size(), body.size());
    }
    EXPECT_EQ(HTTPRequest::DefaultMaxResponseBytes, 64LL * 1024 * 1024);
}

TEST_F(HTTPRequestTest, AbortEndsTheSendAtOnceAndNothingArrivesAfterIt) {
    HTTPTestServer server(HTTPTestServer::Mode::Silent);
    auto request = HTTPRequest::Create(server.Url("/slow"), HTTPMethods::Post);
    int calls = 0;
    HTTPRequestStates seen = HTTPRequestStates::Initial;
    request->Callback = [&](const std::shared_ptr<HTTPRequest>& r, const Plumo::HTTPResponse*) {
        ++calls;
        seen = r->State();
    };
    request->Send();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // No Poll() here: the transfer has to reach the server without help from the test thread.
    while (server.Requests().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    request->Abort();
    // No Poll() has run since the send, so the completion came from Abort() itself.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, HTTPRequestStates::Aborted);
    while (server.ClosedByClient() == 0 && std::chrono::steady_clock::now() < until) {
        HTTPClient::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(server.ClosedByClient(), 1);
    // One more drain would deliver a late second completion; the count has to stay at 1.
    HTTPClient::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->State(), HTTPRequestStates::Aborted);
}

}  // namespace
