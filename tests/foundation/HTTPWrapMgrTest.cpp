/*
 * Runs the request queue of HTTPWrapMgr frame by frame against a real loopback server and checks
 * order, stopping, resends, time-outs, entry reuse and teardown. The fixture replaces the queue
 * for each test; Queue() adds a request whose callbacks append to a shared event list, and
 * RunUntil() runs frames until that list or the server shows the awaited result. Nothing is sent
 * until frames run, so a test can queue and stop requests first and then compare the recorded
 * events with what the server saw.
 */
#include "foundation/HTTPWrapMgr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "HTTPTestServer.h"
#include "engine/Component.h"
#include "engine/Runtime.h"
#include "engine/Time.h"
#include "foundation/HTTPClient.h"
#include "support/TestSupport.h"

using Plumo::HTTPRequest;
using Plumo::HTTPRequestStates;
using Plumo::HTTPWrapMgr;
using testsupport::HTTPTestServer;

namespace {

// Adds nothing of its own; it only gives the queue a component to be created on.
struct RootHost : engine::Component {};

// What the callbacks saw, in order.
struct Event {
    std::string what;  // "begin" or "finish"
    // Taken from the reference object passed with the request, not from the handle the manager
    // returned.
    std::int32_t handle;
    // Lets a test compare the frame of a finish with that of the next begin.
    int frame;
    HTTPRequestStates state;
    int status;  // -1: no response
    // The body of the response or, when there is none, the error text of the request.
    std::string text;
};

class HTTPWrapMgrTest : public ::testing::Test {
protected:
    HTTPWrapMgrTest() {
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        // Drops a queue left by an earlier test, so that handles start from 0 again, as the tests
        // expect.
        HTTPWrapMgr::Release();
        root = engine::SceneObject::Create("GameApp")->AddComponent<RootHost>();
        HTTPWrapMgr::Create(root);
    }
    // Runs before the members are destroyed: the queued callbacks hold this fixture and write to
    // its event list.
    ~HTTPWrapMgrTest() override { HTTPWrapMgr::Release(); }

    // Queues a request whose callbacks record into `events`; `post` none makes a GET.
    std::int32_t Queue(const std::string& url, std::optional<std::vector<std::uint8_t>> post = std::nullopt) {
        // Makes one callback per label. The label is kept as a bare pointer, which works because
        // the callers pass string literals.
        auto record = [this](const char* what) {
            return [this, what](const std::shared_ptr<HTTPRequest>& request, const std::any& ref) {
                const auto* r = request->Response();
                // Everything is copied at once, because the request is disposed after its finish
                // callback and its response is gone then. The cast throws unless the reference
                // comes back as the same integer type, so it also checks that the manager hands it
                // through.
                events.push_back({what, std::any_cast<std::int32_t>(ref), engine::Time::frameCount(), request->State(),
                                  r ? r->StatusCode : -1, r ? r->DataAsText() : request->ErrorText()});
                // A request that begins and finishes is kept twice. Holding it lets a test look at
                // its state after the queue has let go of it.
                requests.push_back(request);
            };
        };
        const std::int32_t handle = HTTPWrapMgr::CreateHTTPRequest(url, std::move(post), std::any(nextRef++),
                                                                   record("begin"), record("finish"));
        return handle;
    }

    // Frames (with short real pauses for the network) until the condition holds or the
    // real-time bound passes.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        // Measured on the real clock and not in engine time, since the sockets run in real time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline, so one that already holds runs no frame at
        // all.
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            runtime.RunFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.RunFrame();
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Event& e : events) n += e.what == what;
        return n;
    }
    std::vector<std::string> Sequence() const {
        std::vector<std::string> seq;
        for (const Event& e : events) seq.push_back(e.what + " " + std::to_string(e.handle));
        return seq;
    }
    const Event* Find(const std::string& what, std::int32_t handle) const {
        // The pointer goes into the event list and is valid only until the next event is added.
        // Null means that no such event was recorded, so callers first wait for it with
        // RunUntil().
        for (const Event& e : events)
            if (e.what == what && e.handle == handle) return &e;
        return nullptr;
    }
    std::vector<std::string> RetryNotes() const {
        std::vector<std::string> notes;
        for (const std::string& t : log.Texts(engine::LogType::Log))
            if (t.rfind("HTTPRequest.Send retry", 0) == 0) notes.push_back(t);
        return notes;
    }

    // Declared before the runtime and so destroyed after it: log lines written while the runtime
    // shuts down are still captured.
    testsupport::LogCapture log;
    engine::Runtime runtime;
    RootHost* root = nullptr;
    // Equals the manager's handle only while each request of a test goes through Queue().
    std::int32_t nextRef = 0;  // the reference object is the queue position
    std::vector<Event> events;
    std::vector<std::shared_ptr<HTTPRequest>> requests;
};

TEST_F(HTTPWrapMgrTest, RunsRequestsOneAtATimeInQueueOrder) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    EXPECT_EQ(Queue(server.Url("/a")), 0);
    EXPECT_EQ(Queue(server.Url("/b")), 1);
    EXPECT_EQ(Queue(server.Url("/c")), 2);
    EXPECT_TRUE(events.empty()) << "nothing is sent while queueing";

    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 3; }));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"begin 0", "finish 0", "begin 1", "finish 1", "begin 2", "finish 2"}));
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/a", "/b", "/c"}));
    for (std::int32_t h = 0; h < 3; ++h) {
        const Event* begin = Find("begin", h);
        const Event* finish = Find("finish", h);
        // The begin callback runs right after the send, before any answer.
        EXPECT_EQ(begin->state, HTTPRequestStates::Processing);
        EXPECT_EQ(begin->status, -1);
        EXPECT_EQ(finish->state, HTTPRequestStates::Finished);
        EXPECT_EQ(finish->status, 200);
        // The echo names the path, which ties each answer to its own request: handle 1 has to get
        // "GET /b\n".
        EXPECT_EQ(finish->text, std::string("GET /") + static_cast<char>('a' + h) + "\n");
        // The next request starts no earlier than the frame after the previous finish.
        if (h > 0) {
            EXPECT_GT(begin->frame, Find("finish", h - 1)->frame);
        }
    }
    // Every request was disposed after its finish callback.
    for (const auto& request : requests) EXPECT_TRUE(request->IsDisposed());
    EXPECT_EQ(HTTPWrapMgr::QueuedCount(), 0u);
}

TEST_F(HTTPWrapMgrTest, StoppedWaitingRequestIsNeverSentAndItsHandleIsNotReused) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    Queue(server.Url("/a"));
    const std::int32_t b = Queue(server.Url("/b"));
    Queue(server.Url("/c"));
    HTTPWrapMgr::StopHTTPRequest(b);
    HTTPWrapMgr::StopHTTPRequest(99);  // unknown: nothing changes
    EXPECT_EQ(HTTPWrapMgr::QueuedCount(), 2u);
    // Two requests are waiting, yet the new handle is 3: numbering goes on from the last one given
    // out, so an old handle cannot hit a newer request.
    EXPECT_EQ(Queue(server.Url("/d")), 3);

    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 3; }));
    // A few frames more, in which a stopped request that was sent after all would show up.
    Frames(5);
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"begin 0", "finish 0", "begin 2", "finish 2", "begin 3", "finish 3"}));
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/a", "/c", "/d"}));
}

TEST_F(HTTPWrapMgrTest, StoppingTheRunningRequestDoesNotCancelIt) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    const std::int32_t a = Queue(server.Url("/a"));
    Queue(server.Url("/b"));
    // Once the begin callback has run, the request has been sent and is no longer merely waiting.
    ASSERT_TRUE(RunUntil([&] { return Count("begin") == 1; }));
    HTTPWrapMgr::StopHTTPRequest(a);
    // Only /b is counted, although /a has not finished yet; its finish callback still comes below,
    // with the normal state.
    EXPECT_EQ(HTTPWrapMgr::QueuedCount(), 1u);

    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 2; }));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"begin 0", "finish 0", "begin 1", "finish 1"}));
    EXPECT_EQ(Find("finish", a)->state, HTTPRequestStates::Finished);
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/a", "/b"}));
}

TEST_F(HTTPWrapMgrTest, NoBodyIsAGetAndAnyBodyEvenEmptyIsAPost) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    // A zero byte, a byte above 127 and a line break would be lost or changed if the body were
    // handled as text.
    const std::vector<std::uint8_t> binary{'k', '=', 0, 0xFF, '\r', '\n', 'v'};
    Queue(server.Url("/none"));
    Queue(server.Url("/empty"), std::vector<std::uint8_t>{});
    Queue(server.Url("/bytes"), binary);
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 3; }));

    // Built from iterators, so the zero byte does not cut it short and all 7 bytes are compared.
    const std::string binaryText(binary.begin(), binary.end());
    struct Case {
        const char* method;
        const char* path;
        std::string body;
    };
    const std::vector<Case> cases{{"GET", "/none", ""}, {"POST", "/empty", ""}, {"POST", "/bytes", binaryText}};
    const auto seen = server.Requests();
    // Stops the test on a mismatch, because the loop indexes both lists with the same number.
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_EQ(seen[i].method, cases[i].method);
        EXPECT_EQ(seen[i].path, cases[i].path);
        EXPECT_EQ(seen[i].body, cases[i].body);
        // The answer comes back byte for byte.
        EXPECT_EQ(Find("finish", static_cast<std::int32_t>(i))->text,
                  std::string(cases[i].method) + " " + cases[i].path + "\n" + cases[i].body);
    }
}

TEST_F(HTTPWrapMgrTest, ATransportErrorIsResentThreeTimes) {
    HTTPTestServer server(HTTPTestServer::Mode::Reset);
    Queue(server.Url("/reset"));
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 1; }));
    // Runs on after the finish, so that a fifth send would still be caught by the count below.
    Frames(5);

    EXPECT_EQ(server.Accepts(), 4) << "the first send and three resends";
    EXPECT_EQ(RetryNotes(), (std::vector<std::string>{"HTTPRequest.Send retry 1", "HTTPRequest.Send retry 2",
                                                       "HTTPRequest.Send retry 3"}));
    // The resends stay hidden from the caller: four sends give one begin and one finish.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"begin 0", "finish 0"}));
    const Event* finish = Find("finish", 0);
    EXPECT_EQ(finish->state, HTTPRequestStates::Error);
    EXPECT_EQ(finish->status, -1);
    EXPECT_FALSE(finish->text.empty()) << "the error text tells what failed";
}

TEST_F(HTTPWrapMgrTest, ASilentServerEndsInTheTotalTimeOutWithoutResend) {
    HTTPTestServer server(HTTPTestServer::Mode::Silent);
    Queue(server.Url("/silent"));
    const auto start = std::chrono::steady_clock::now();
    // The bound lies above the 30 s limit checked below, so a late time-out fails there with its
    // measured time and not here.
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 1; }, 40));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(Find("finish", 0)->state, HTTPRequestStates::TimedOut);
    EXPECT_EQ(Count("begin"), 1);
    EXPECT_TRUE(RetryNotes().empty());
    EXPECT_EQ(server.Accepts(), 1);
    // The total time-out of 8 s, not the 4 s connect time-out (generous slack upwards).
    EXPECT_GE(seconds, 7.5);
    // Also rules out resends: four sends of 8 s each would take about 32 s.
    EXPECT_LT(seconds, 30.0);
}

TEST_F(HTTPWrapMgrTest, SpareEntriesAreReusedAndAtMostFiveKept) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    for (int i = 0; i < 3; ++i) {
        Queue(server.Url("/one-by-one"));
        EXPECT_EQ(HTTPWrapMgr::SpareCount(), 0u) << "the spare entry is taken again";
        ASSERT_TRUE(RunUntil([&] { return Count("finish") == i + 1; }));
        // The entry goes back to the spares once its request has finished, and the next round
        // takes it from there.
        EXPECT_EQ(HTTPWrapMgr::SpareCount(), 1u);
    }
    for (int i = 0; i < 6; ++i) Queue(server.Url("/six"));
    // Three from the loop and six from here. The six entries in use all come back, but only five
    // are kept and the sixth is dropped.
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 9; }));
    EXPECT_EQ(HTTPWrapMgr::SpareCount(), 5u);
}

TEST_F(HTTPWrapMgrTest, OnlyHttpAndHttpsAreRequestedAlsoOnRedirects) {
    HTTPTestServer server(HTTPTestServer::Mode::Reply);
    // A scheme other than http(s) never reaches the network.
    const std::string ftp = "ftp://127.0.0.1:" + server.Url().substr(std::string("http://127.0.0.1:").size());
    Queue("file:///etc/hostname");
    // Points at the port of the running server, so a connection attempt would show up in its
    // accept count.
    Queue(ftp);
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 2; }));
    EXPECT_EQ(server.Accepts(), 0);
    for (std::int32_t h = 0; h < 2; ++h) {
        EXPECT_EQ(Find("finish", h)->state, HTTPRequestStates::Error);
        EXPECT_EQ(Find("finish", h)->status, -1);
    }

    // A redirect to another scheme is refused: each of the four sends stops at the server.
    server.SetReply(302, "", {"Location: file:///etc/hostname"});
    Queue(server.Url("/to-file"));
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 3; }));
    EXPECT_EQ(Find("finish", 2)->state, HTTPRequestStates::Error);
    // The two refused addresses added nothing, so the 4 are the first send and three resends of
    // this request.
    EXPECT_EQ(server.Accepts(), 4);

    // Redirects are limited in number.
    server.SetReply(302, "", {"Location: " + server.Url("/loop")});
    Queue(server.Url("/loop"));
    // Given 30 s because many connections are made one after the other.
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 4; }, 30));
    EXPECT_EQ(Find("finish", 3)->state, HTTPRequestStates::Error);
    // The server closes after each answer, so each hop is a new accept. One send makes the first
    // request plus MaxRedirects followed ones, and there are four sends on top of the 4 accepts
    // from before. With a limit of 5 that would be 4 + 4 * 6 = 28.
    EXPECT_EQ(server.Accepts(), 4 + 4 * static_cast<int>(HTTPRequest::MaxRedirects + 1));
}

TEST_F(HTTPWrapMgrTest, DestroyAbortsTheRequestInFlightAndNoCallbackRunsAfterIt) {
    HTTPTestServer silent(HTTPTestServer::Mode::Silent);
    Queue(silent.Url("/in-flight"));
    Queue(silent.Url("/waiting"));
    // Waits for both sides: the callback has recorded the request, which the next line relies on,
    // and the server has read it, so the transfer is truly under way.
    ASSERT_TRUE(RunUntil([&] { return Count("begin") == 1 && silent.Requests().size() == 1; }));
    std::shared_ptr<HTTPRequest> inFlight = requests.at(0);

    // Cleared so that the message found below can only come from this Destroy().
    log.Clear();
    HTTPWrapMgr::Destroy();
    EXPECT_TRUE(log.Contains("[HTTPWrapMgr] destroy..."));
    EXPECT_EQ(HTTPWrapMgr::QueuedCount(), 0u);
    // Checked before another frame runs: the abort takes effect inside Destroy(), while closing
    // the connection may take some frames more.
    EXPECT_EQ(inFlight->State(), HTTPRequestStates::Aborted);
    // The transfer is cancelled: the client closes the connection.
    ASSERT_TRUE(RunUntil([&] { return silent.ClosedByClient() == 1; }));
    EXPECT_TRUE(RunUntil([&] { return Plumo::HTTPClient::Shared()->ActiveCount() == 0; }));
    Frames(30);
    // The aborted request gets no finish callback, and the waiting one not even a begin.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"begin 0"}));
    EXPECT_EQ(silent.Accepts(), 1) << "the waiting request is never sent";

    // The queue stays and serves new requests.
    HTTPTestServer echo(HTTPTestServer::Mode::Echo);
    // Destroy() empties the queue but does not restart the numbering: 0 and 1 were used above.
    EXPECT_EQ(Queue(echo.Url("/after")), 2);
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 1; }));
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"begin 0", "begin 2", "finish 2"}));
}

TEST_F(HTTPWrapMgrTest, ACallbackThatThrowsIsLoggedAndTheQueueGoesOn) {
    HTTPTestServer server(HTTPTestServer::Mode::Echo);
    auto thrower = [](const std::shared_ptr<HTTPRequest>&, const std::any&) { throw std::runtime_error("boom"); };
    // Made without Queue(), so it leaves no events, and the one finish awaited below belongs to
    // /next. That request has handle 1 but reference 0.
    HTTPWrapMgr::CreateHTTPRequest(server.Url("/throws"), std::nullopt, {}, thrower, thrower);
    Queue(server.Url("/next"));
    ASSERT_TRUE(RunUntil([&] { return Count("finish") == 1; }));
    EXPECT_EQ(server.Paths(), (std::vector<std::string>{"/throws", "/next"}));
    // One error per callback: a throw in begin does not keep the finish callback of the same
    // request from running.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.Contains("boom"));
}

}  // namespace
