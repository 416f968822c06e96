/*
 * Runs the debug client against a server on a loopback address. RunFrame moves the client on and
 * Poll moves the server on, so the tests alternate the two. The client comes into being with the
 * root object and takes its address from a settings file, which therefore has to be written before
 * MakeRoot. Log lines and statistics travel to the server as frames, compared here by their JSON
 * text. The instance and the settings are static state; ResetConfig makes the next load read the
 * file again.
 */
#include "app/TcpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DebugServer.h"
#include "app/GameAppFixture.h"
#include "app/LogTool.h"
#include "engine/Files.h"
#include "engine/SystemInfo.h"
#include "support/HostileJson.h"

namespace {

using GM_TOOL::TcpClient;
using testsupport::DebugServer;

// Each test has a server address of its own (see DebugServer.h).
class TcpClientTest : public testsupport::GameAppFixture {
protected:
    // Writes the file directly, past SaveConfig. A test that may already have loaded settings
    // calls ResetConfig as well, so that the new content is read. The temporary stream closes with
    // the statement, so the file is complete on return.
    void WriteSettings(const std::string& json) {
        std::filesystem::create_directories(mTemp / "data" / "gh");
        std::ofstream(mTemp / "data" / "gh" / "GMTool.json", std::ios::binary) << json;
    }
    // The address goes into the JSON unescaped, so it must not contain quotes or backslashes.
    void UseServer(const std::string& address) { WriteSettings(R"({"server_ip":")" + address + R"("})"); }
    // The marker keeps a file that cannot be read apart from an empty one.
    std::string SettingsText() { return engine::Files::ReadAll(mTemp / "data" / "gh" / "GMTool.json").value_or("<none>"); }

    // Runs frames, stepping the server after each, until the condition holds.
    bool Step(DebugServer& server, const std::function<bool()>& condition, int frames = 3000) {
        // The server is polled before the condition is checked, so the condition sees what the
        // last frame sent. The poll after the loop does the same for the final frame, and the
        // condition then gets one last chance.
        for (int i = 0; i < frames; ++i) {
            server.Poll();
            if (condition()) return true;
            runtime->RunFrame();
        }
        server.Poll();
        return condition();
    }
    // Connects a root's client to the server and waits for the first two frames.
    void Connect(DebugServer& server) {
        // Fatal assertions need a function that returns void, so this helper reports failure only
        // through the test framework.
        ASSERT_TRUE(server.listening());
        UseServer(server.address());
        MakeRoot();
        // Both opening frames are awaited, so that a test can tell its own frames from those of
        // the connection.
        ASSERT_TRUE(Step(server, [&] { return server.connectionCount() == 1 && server.frames().size() >= 2; }));
        ASSERT_TRUE(TcpClient::Connected());
    }
    // Searches for a part of the text in any frame received so far, which also makes it fit for
    // showing that something was not sent.
    static bool HasText(DebugServer& server, std::string_view part) {
        const auto& frames = server.frames();
        return std::any_of(frames.begin(), frames.end(),
                           [&](const DebugServer::Frame& f) { return f.text.find(part) != std::string::npos; });
    }
    // Needs the whole text to match and returns a copy of the first such frame, which stays valid
    // when more frames arrive.
    static std::optional<DebugServer::Frame> FrameWith(DebugServer& server, std::string_view text) {
        for (const auto& f : server.frames())
            if (f.text == text) return f;
        return std::nullopt;
    }
};

TEST_F(TcpClientTest, AfterConnectingTheServerGetsTheConnectedLogThenSystemInfo) {
    DebugServer server("127.0.0.11");
    Connect(server);
    const auto& frames = server.frames();
    EXPECT_EQ(frames[0].text, R"({"event":"log","type":"Warning","text":"GMTool client connected"})");
    EXPECT_EQ(frames[0].dataSize, 0);
    std::vector<std::string> keys;
    // The key order is part of the check: event comes first although a sorted object would put the
    // capital E of Engine before it. The parsed object therefore has to keep the order in which
    // the keys were sent.
    auto info = frames[1].Json();
    for (auto& [key, value] : info.items()) {
        keys.push_back(key);
        // Numbers are sent as text too, which is why the processor count is compared with a
        // to_string result below.
        EXPECT_TRUE(value.is_string()) << key;
    }
    const std::vector<std::string> expected{
        "event",
        "Engine.SystemInfo.deviceModel",
        "Engine.SystemInfo.deviceName",
        "Engine.SystemInfo.deviceType",
        "Engine.SystemInfo.deviceUniqueIdentifier",
        "Engine.SystemInfo.graphicsDeviceName",
        "Engine.SystemInfo.graphicsDeviceVendor",
        "Engine.SystemInfo.graphicsDeviceVersion",
        "Engine.SystemInfo.graphicsMemorySize",
        "Engine.SystemInfo.graphicsShaderLevel",
        "Engine.SystemInfo.operatingSystem",
        "Engine.SystemInfo.processorCount",
        "Engine.SystemInfo.processorType",
        "Engine.SystemInfo.systemMemorySize",
    };
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(info["event"], "SystemInfo");
    EXPECT_EQ(info["Engine.SystemInfo.processorCount"], std::to_string(engine::SystemInfo::processorCount()));
    EXPECT_TRUE(GM_TOOL::LogTool::IsRegistered());
}

// Covers both sources of log frames, FWDebugUtil and the engine log, whose lines arrive with a
// Verbose type, and then the binary record that goes with a StatInfo frame.
TEST_F(TcpClientTest, LogLinesAndStatisticsAreForwardedWhileConnected) {
    DebugServer server("127.0.0.12");
    Connect(server);
    FWDebugUtil::LogWarning("coins {0}", 5);
    // No arguments are given, so the braces stay as they are instead of being taken for a
    // placeholder.
    FWDebugUtil::LogError("braces {0} stay");
    // 0xFF can never occur in UTF-8, and JSON text has to be valid. The byte arrives as U+FFFD,
    // the three bytes EF BF BD.
    FWDebugUtil::LogNote("bad \xFF byte");
    {
        testsupport::LogCapture quiet(false);
        engine::Log::Write(engine::LogType::Exception, "boom");
        engine::Log::Write(engine::LogType::Warning, "careful");
    }
    // Two figures lie above 32 bits to show that the record keeps only the low half: 2^32 + 5
    // arrives as 5 and 2^33 + 8 as 8.
    LowMemoryManager::SetMemoryProbe([] {
        return LowMemoryManager::MemoryFigures{(std::int64_t{1} << 32) + 5, 6, 7, (std::int64_t{1} << 33) + 8};
    });
    LowMemoryManager* manager = LowMemoryManager::instance.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->OnUnsafeUpdate(), 1);

    // StatInfo was produced last and the connection keeps its order, so once it is here the log
    // frames before it can be checked without further waiting.
    ASSERT_TRUE(Step(server, [&] { return FrameWith(server, R"({"event":"StatInfo"})").has_value(); }));
    for (const char* text : {
             R"({"event":"log","type":"Warning","text":"coins 5"})",
             R"({"event":"log","type":"Error","text":"braces {0} stay"})",
             "{\"event\":\"log\",\"type\":\"Note\",\"text\":\"bad \xEF\xBF\xBD byte\"}",
             R"({"event":"log","type":"VerboseError","text":"<UncaughtException>: boom\nStackTrack:\n"})",
             R"({"event":"log","type":"VerboseWarning","text":"careful"})",
         })
        EXPECT_TRUE(FrameWith(server, text)) << text;

    DebugServer::Frame stat = *FrameWith(server, R"({"event":"StatInfo"})");
    ASSERT_EQ(stat.dataSize, 48);
    std::vector<std::uint32_t> record;
    // The 48 data bytes are read as twelve 4-byte numbers. The first is the count that
    // OnUnsafeUpdate returned, then come the four memory figures, the last two of them once more,
    // and zeros.
    for (int i = 0; i < 12; ++i) record.push_back(static_cast<std::uint32_t>(DebugServer::Get(stat.data.data() + 4 * i)));
    EXPECT_EQ(record, (std::vector<std::uint32_t>{1, 5, 6, 7, 8, 7, 8, 0, 0, 0, 0, 0}));
    // The record begins at offset 28 and takes 48 bytes, which makes 76 in total.
    EXPECT_EQ(manager->statData.size(), 76u);
    EXPECT_EQ(manager->statOffset, 28);
}

// Reporting a failed send over the same link could fail again and feed itself, so the link's own
// error must not come back as a frame.
TEST_F(TcpClientTest, TheLinksOwnFailureIsNotForwardedAndTheLinkGoesOn) {
    DebugServer server("127.0.0.13");
    Connect(server);
    FWDebugUtil::LogError(std::string(600000, 'x'));  // over the text limit: the send fails
    FWDebugUtil::LogNote("after");
    // The quotes match the complete JSON value. Once this later line has arrived, the absence of
    // the long one is meaningful.
    ASSERT_TRUE(Step(server, [&] { return HasText(server, "\"after\""); }));
    EXPECT_FALSE(HasText(server, "xxxx"));
    EXPECT_FALSE(HasText(server, "fprintf error"));
    EXPECT_TRUE(TcpClient::Connected());
}

// Covers both ways a stream can cut frames: several in one piece, and one spread over many pieces.
TEST_F(TcpClientTest, FramesFromTheServerAreReadAndDiscarded) {
    DebugServer server("127.0.0.14");
    Connect(server);
    TcpClient* client = TcpClient::instance.Get();
    std::vector<std::uint8_t> three;
    // Three complete frames are joined into one send, so the client has to find the borders by
    // itself.
    for (const char* text : {R"({"cmd":"a"})", R"({"cmd":"b"})", R"({"cmd":"c"})"}) {
        auto frame = DebugServer::MakeFrame(text);
        three.insert(three.end(), frame.begin(), frame.end());
    }
    server.Send(0, three);
    std::vector<std::uint8_t> big = DebugServer::MakeFrame("big", std::vector<std::uint8_t>(1000000, 0x5A));
    // About a million bytes go out in pieces of 65536, sixteen in all with a shorter last one. A
    // frame and a poll after each piece let the client read while the server is still sending.
    for (std::size_t at = 0; at < big.size(); at += 65536) {
        server.Send(0, std::span<const std::uint8_t>(big).subspan(at, std::min<std::size_t>(65536, big.size() - at)));
        RunFrames(1);
        server.Poll();
    }
    // Waits until the server has nothing left to send; the frames after that let the client take
    // in what has already arrived.
    ASSERT_TRUE(Step(server, [&] { return !server.SendPending(0); }));
    RunFrames(3);
    EXPECT_TRUE(TcpClient::Connected());
    // The same component as before, so the link was kept and not replaced by a new one.
    EXPECT_EQ(TcpClient::instance.Get(), client);
    // Nothing of the frames is left behind, neither queued nor as a partly read remainder.
    EXPECT_EQ(client->stream()->queuedCount(), 0u);
    EXPECT_EQ(client->stream()->shadowSize(), 0u);
    FWDebugUtil::LogNote("still here");
    EXPECT_TRUE(Step(server, [&] { return HasText(server, "still here"); }));
}

// A client made with the root does not retry after losing its link, whichever side ends it. The
// component stays in place, but idle.
TEST_F(TcpClientTest, ALostConnectionLeavesTheClientIdle) {
    struct Case {
        const char* name;
        const char* address;
        bool zeroHeader;  // else the server closes
    };
    for (const Case c : {Case{"server closes", "127.0.0.15", false}, Case{"text length 0", "127.0.0.16", true}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a new runtime and reads its settings again, since the address differs
        // from case to case.
        StartRuntime({});
        GM_TOOL::TcpClient::ResetConfig();
        DebugServer server(c.address);
        Connect(server);
        TcpClient* client = TcpClient::instance.Get();
        // A header with text length 0 makes the client itself give up the link; in the other case
        // the server closes it.
        if (c.zeroHeader)
            server.Send(0, DebugServer::Header(0, 0));
        else
            server.Close(0);
        ASSERT_TRUE(Step(server, [&] { return !TcpClient::Connected(); }));
        RunFrames(400);  // more than 5 s
        server.Poll();
        // Still one connection after more than the retry interval, so no second attempt was made.
        EXPECT_EQ(server.connectionCount(), 1u);
        EXPECT_TRUE(server.connection(0).closed);
        EXPECT_EQ(TcpClient::instance.Get(), client);
        EXPECT_FALSE(client->IsConnecting());
    }
}

TEST_F(TcpClientTest, TheFirstClientTriesTheDefaultOnceAndFailsSilently) {
    EXPECT_EQ(mDefaultAddress, "127.0.0.1");  // the built-in default
    for (const char* settings : {"", R"({"server_ip":""})"}) {
        SCOPED_TRACE(settings);
        StartRuntime({});
        GM_TOOL::TcpClient::ResetConfig();
        if (*settings) WriteSettings(settings);
        testsupport::LogCapture log;
        MakeRoot();
        TcpClient* client = TcpClient::instance.Get();
        ASSERT_NE(client, nullptr);
        // With no usable address in the settings, the client takes the default, which is the
        // unused address here, so the attempt finds no server.
        EXPECT_EQ(client->ServerIP, mUnusedAddress);
        RunFrames(400);
        EXPECT_EQ(TcpClient::instance.Get(), client);
        EXPECT_FALSE(client->IsConnecting());
        EXPECT_FALSE(TcpClient::Connected());
        // The failed attempt leaves no message: a game without a debug server must not fill its
        // log.
        EXPECT_FALSE(log.Contains("GMTool"));
        // The default is used but not saved, so the settings stay as they were.
        EXPECT_EQ(SettingsText(), *settings ? settings : "<none>");
    }
}

// ReconnectServer makes no attempt at once but waits five seconds, and again after each failure.
// The server begins to listen at 7 s, between the attempts at 5 s and 10 s, so the first fails and
// the second succeeds.
TEST_F(TcpClientTest, AScriptMadeClientRetriesEveryFiveSeconds) {
    DebugServer server("127.0.0.17", false);
    MakeRoot();  // the first client: the unused default, silently
    RunFrames(2);
    double start = engine::Time::realtimeSinceStartupAsDouble();
    // Each attempt is made by a new component, so the number of different instance IDs counts the
    // attempts.
    std::set<int> clients{TcpClient::instance->GetInstanceID()};
    TcpClient::ReconnectServer(server.address());
    double acceptedAt = -1;
    while (engine::Time::realtimeSinceStartupAsDouble() - start < 12) {
        runtime->RunFrame();
        if (TcpClient* c = TcpClient::instance.Get()) clients.insert(c->GetInstanceID());
        double t = engine::Time::realtimeSinceStartupAsDouble() - start;
        if (t >= 7 && !server.listening()) {
            ASSERT_TRUE(server.Listen());
        }
        server.Poll();
        // Only the first acceptance is noted; later rounds must not move the time.
        if (acceptedAt < 0 && server.connectionCount() > 0) acceptedAt = t;
    }
    // Attempts at 5 s (refused) and at 10 s (the server listens since 7 s).
    EXPECT_GE(acceptedAt, 10.0);
    EXPECT_LT(acceptedAt, 10.5);
    EXPECT_EQ(clients.size(), 3u);  // the first one, and one for each retry
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_TRUE(TcpClient::Connected());
    EXPECT_TRUE(HasText(server, "GMTool client connected"));
}

TEST_F(TcpClientTest, ReconnectAndDisconnect) {
    DebugServer first("127.0.0.18");
    DebugServer second("127.0.0.19");
    Connect(first);
    double at = engine::Time::realtimeSinceStartupAsDouble();
    // The old link is closed right away, while the new one comes only after the five-second wait.
    TcpClient::ReconnectServer(second.address());
    EXPECT_FALSE(TcpClient::Connected());
    // The server learns of the close only when it is polled.
    first.Poll();
    EXPECT_TRUE(first.connection(0).closed);
    ASSERT_TRUE(Step(second, [&] { return second.frames().size() >= 2; }));
    double took = engine::Time::realtimeSinceStartupAsDouble() - at;
    EXPECT_GE(took, 5.0);
    EXPECT_LT(took, 5.2);
    EXPECT_TRUE(TcpClient::Connected());

    TcpClient::DisconnectServer();
    // The static reference is cleared at once, but the component leaves the root object only when
    // a frame has run, hence the frame before GetComponent.
    EXPECT_FALSE(TcpClient::instance);
    EXPECT_FALSE(TcpClient::Connected());
    RunFrames(1);
    second.Poll();
    EXPECT_TRUE(second.connection(0).closed);
    EXPECT_EQ(GameApp::GetSceneObject()->GetComponent<TcpClient>(), nullptr);
    FWDebugUtil::LogNote("nobody listens");  // no client: dropped
}

// A client replaced in one frame closes its link at once and goes at the frame's end; by
// then the new client may have connected and attached the engine log, which stays its own.
TEST_F(TcpClientTest, AClientReplacedInOneFrameLeavesTheEngineLogWithTheNewOne) {
    DebugServer server("127.0.0.20");
    Connect(server);
    engine::SceneObject* root = GameApp::GetSceneObject();
    ASSERT_NE(root, nullptr);
    // Two ways to put a new client in place: directly on the root, or through the delayed
    // reconnect.
    const std::vector<std::pair<const char*, std::function<void()>>> replacements = {
        {"load", [&] { TcpClient::Load(root); }},
        {"reconnect", [&] { TcpClient::ReconnectServer(server.address()); }},
    };
    // Index of the link under test. Number 0 belongs to Connect, and each replacement opens the
    // next one.
    std::size_t connection = 0;
    for (const auto& [name, replace] : replacements) {
        SCOPED_TRACE(name);
        // No frame runs between the disconnect and the replacement, so the old component still
        // exists when the new client is made.
        TcpClient::DisconnectServer();
        replace();
        ++connection;
        ASSERT_TRUE(Step(server, [&] { return server.frames(connection).size() >= 2; }));
        RunFrames(2);  // the old component is gone
        EXPECT_TRUE(TcpClient::Connected());
        EXPECT_TRUE(GM_TOOL::LogTool::IsRegistered());
        // The name makes the line differ in each round.
        const std::string line = std::string("engine line after ") + name;
        {
            testsupport::LogCapture quiet(false);
            engine::Log::Write(engine::LogType::Log, line);
        }
        const std::string sent = R"({"event":"log","type":"Verbose","text":")" + line + R"("})";
        ASSERT_TRUE(Step(server, [&] {
            const auto& frames = server.frames(connection);
            return std::any_of(frames.begin(), frames.end(), [&](const DebugServer::Frame& f) { return f.text == sent; });
        }));
    }
    // The client that holds the engine log detaches it.
    TcpClient::DisconnectServer();
    EXPECT_FALSE(GM_TOOL::LogTool::IsRegistered());
}

// Each save adds to what is already stored. An empty text is kept in the file but reads as no
// value, while saving nullopt removes the key.
TEST_F(TcpClientTest, SettingsAreKeptInTheSettingsFile) {
    EXPECT_TRUE(TcpClient::SaveConfig("theme", std::string("dark")));
    EXPECT_TRUE(TcpClient::SaveIP("127.0.0.9"));
    EXPECT_TRUE(TcpClient::SaveConfig("empty", std::string()));
    // Parsed values are compared, so spacing and key order in the file do not matter.
    EXPECT_EQ(nlohmann::json::parse(SettingsText()),
              nlohmann::json::parse(R"({"theme":"dark","server_ip":"127.0.0.9","empty":""})"));
    // From here on the values have to come from the file and not from memory.
    TcpClient::ResetConfig();
    EXPECT_EQ(TcpClient::LoadConfig("theme"), "dark");
    EXPECT_EQ(TcpClient::LoadIP(), "127.0.0.9");
    EXPECT_EQ(TcpClient::LoadConfig("empty"), std::nullopt);
    EXPECT_EQ(TcpClient::LoadConfig("missing"), std::nullopt);
    EXPECT_TRUE(TcpClient::SaveConfig("theme", std::nullopt));
    EXPECT_EQ(nlohmann::json::parse(SettingsText()), nlohmann::json::parse(R"({"server_ip":"127.0.0.9","empty":""})"));
}

// Three kinds of damage: text that is not JSON, a member that is not a text, and an array in place
// of the object. LoadIP reports no value for them, while LoadConfigIP falls back to the default.
TEST_F(TcpClientTest, AMalformedSettingsFileReadsAsEmptyAndIsNotRewritten) {
    for (const char* content : {"{not json", R"({"server_ip": 5})", R"(["127.0.0.9"])"}) {
        SCOPED_TRACE(content);
        WriteSettings(content);
        TcpClient::ResetConfig();
        testsupport::LogCapture log;
        EXPECT_EQ(TcpClient::LoadIP(), std::nullopt);
        EXPECT_EQ(TcpClient::LoadConfigIP(), mUnusedAddress);
        // Two loads but one error, so the file is examined once and the outcome is kept.
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.Contains("malformed"));
        EXPECT_EQ(SettingsText(), content);
    }
}

// The file is still a JSON object, so the save keeps its text members and adds the new one. The
// number under port is left out of the rewritten file, and no copy is put aside.
TEST_F(TcpClientTest, ASaveKeepsTheTextMembersOfASettingsFileWithABadMember) {
    WriteSettings(R"({"server_ip":"10.1.2.3","port":37406,"theme":"dark"})");
    testsupport::LogCapture log;
    EXPECT_TRUE(TcpClient::SaveConfig("x", std::string("y")));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("\"port\" is not a text and is skipped"));
    EXPECT_EQ(nlohmann::json::parse(SettingsText()),
              nlohmann::json::parse(R"({"server_ip":"10.1.2.3","theme":"dark","x":"y"})"));
    EXPECT_FALSE(std::filesystem::exists(mTemp / "data" / "gh" / "GMTool.json.damaged.1"));
}

// When no object can be read, a save would lose the old content, so the file is first moved to the
// next free damaged number and a new one is begun.
TEST_F(TcpClientTest, ASaveKeepsASettingsFileThatIsNoJsonObjectAside) {
    const std::filesystem::path dir = mTemp / "data" / "gh";
    std::filesystem::create_directories(dir);
    // Number 1 is taken in advance, so the two cases get 2 and 3, and the older file must stay as
    // it is.
    std::ofstream(dir / "GMTool.json.damaged.1") << "older";
    for (const char* content : {"{\"server_ip\": \"10.1.2.3\", oops", R"(["10.1.2.3"])"}) {
        SCOPED_TRACE(content);
        WriteSettings(content);
        TcpClient::ResetConfig();
        testsupport::LogCapture log;
        EXPECT_TRUE(TcpClient::SaveConfig("x", std::string("y")));
        EXPECT_TRUE(log.Contains("malformed"));
        // The number is left out of the text because it differs between the cases.
        EXPECT_TRUE(log.Contains("is kept as " + (dir / "GMTool.json.damaged.").string()));
        EXPECT_EQ(nlohmann::json::parse(SettingsText()), nlohmann::json::parse(R"({"x":"y"})"));
        // A second save writes over the new file only.
        EXPECT_TRUE(TcpClient::SaveConfig("z", std::string("w")));
        // The file is well formed by now, so this save merges into it and puts nothing aside,
        // which the check for number 4 confirms.
        EXPECT_EQ(nlohmann::json::parse(SettingsText()), nlohmann::json::parse(R"({"x":"y","z":"w"})"));
    }
    EXPECT_EQ(engine::Files::ReadAll(dir / "GMTool.json.damaged.1"), "older");
    EXPECT_EQ(engine::Files::ReadAll(dir / "GMTool.json.damaged.2"), "{\"server_ip\": \"10.1.2.3\", oops");
    EXPECT_EQ(engine::Files::ReadAll(dir / "GMTool.json.damaged.3"), R"(["10.1.2.3"])");
    EXPECT_FALSE(std::filesystem::exists(dir / "GMTool.json.damaged.4"));
}

// Something at the settings path that does not read (here a directory) is kept too.
TEST_F(TcpClientTest, ASaveKeepsASettingsFileThatDoesNotReadAside) {
    const std::filesystem::path dir = mTemp / "data" / "gh";
    // A directory in place of the file cannot be read as text. It is moved aside whole, with the
    // file inside it.
    std::filesystem::create_directories(dir / "GMTool.json");
    std::ofstream(dir / "GMTool.json" / "inside") << "kept";
    {
        testsupport::LogCapture quiet(false);
        EXPECT_EQ(TcpClient::LoadIP(), std::nullopt);
    }
    testsupport::LogCapture log;
    EXPECT_TRUE(TcpClient::SaveConfig("x", std::string("y")));
    EXPECT_TRUE(log.Contains("is kept as " + (dir / "GMTool.json.damaged.1").string()));
    EXPECT_EQ(nlohmann::json::parse(SettingsText()), nlohmann::json::parse(R"({"x":"y"})"));
    EXPECT_EQ(engine::Files::ReadAll(dir / "GMTool.json.damaged.1" / "inside"), "kept");

    // A file that is simply missing is written without any of this.
    std::filesystem::remove(dir / "GMTool.json");
    TcpClient::ResetConfig();
    testsupport::LogCapture clean;
    EXPECT_TRUE(TcpClient::SaveConfig("x", std::string("z")));
    // A settings file that does not exist is a normal start, so nothing is logged and no copy is
    // made.
    EXPECT_TRUE(clean.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "GMTool.json.damaged.2"));
}

TEST_F(TcpClientTest, ASettingsFilePastTheNestingLimitReadsAsEmptyAndIsNotRewritten) {
    // Below the limit the deep member is read and skipped for its kind (every member must be a
    // text); past it the whole text is refused before that and reads as empty.
    const auto cases = testsupport::HostileJsonCases(1, [](const std::string& deep, bool last) {
        return last ? R"({"server_ip": "127.0.0.9", "deep": )" + deep + "}"
                    : R"({"deep": )" + deep + R"(, "server_ip": "127.0.0.9"})";
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSettings(c.text);
        TcpClient::ResetConfig();
        testsupport::LogCapture log;
        EXPECT_EQ(TcpClient::LoadIP(), c.refused ? std::nullopt : std::optional<std::string>("127.0.0.9"));
        // Exactly one error in either case, for the whole text or for the one member.
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(log.Contains("malformed"));
        EXPECT_TRUE(log.Contains(c.refused ? "deeper than 512 levels" : "the value of \"deep\" is not a text and is skipped"))
            << log.Errors()[0].substr(0, 300);
        // Compared inside EXPECT_TRUE, so a failure does not print the very long text, just as the
        // message above is cut to 300 characters.
        EXPECT_TRUE(SettingsText() == c.text);
    }
}

// A host name is not looked up but refused with a message, and the client makes no attempt.
TEST_F(TcpClientTest, AnAddressThatIsNotIpv4IsLoggedAndLeavesTheClientIdle) {
    UseServer("debug.example");
    testsupport::LogCapture log;
    MakeRoot();
    RunFrames(3);
    EXPECT_TRUE(log.Contains("GMTool ConnectServer : 'debug.example' is not an IPv4 address"));
    EXPECT_FALSE(TcpClient::instance->IsConnecting());
    EXPECT_FALSE(TcpClient::Connected());
}

}  // namespace
