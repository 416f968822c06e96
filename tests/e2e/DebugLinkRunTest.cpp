// Runs the tarvel program against a debug server that the test starts on loopback port
// 37406, and the program in each start mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/DebugServer.h"
#include "e2e/RunTarvel.h"

// Runs tarvel as a child process while the test itself plays the debug server in the same thread,
// so the server moves only when the test polls it. A server test first opens the server, then
// writes its address to the settings file, and only then spawns the program, which may read the
// file at start. From there Serve alternates between polling and checking a condition. The start
// mode test needs no server and just waits for each run to exit. POSIX leaves the declaration of
// environ to the program; posix_spawn gets it so that the child inherits the environment.
extern char** environ;

namespace {

using testsupport::DebugServer;

// One run of tarvel in the background; its standard output and error go to a file.
class TarvelProcess {
public:
    TarvelProcess(const std::vector<std::string>& args, const std::filesystem::path& output) : mOutput(output) {
        std::vector<std::string> all{TARVEL_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        // argv holds pointers into the strings of `all`, so that vector must be complete before
        // this point and must not change until the spawn returns.
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The order matters: descriptor 1 is opened on the file first, then 2 is made a copy of
        // it. Both share one file offset, so output and errors don't overwrite each other.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // posix_spawn returns an error number instead of setting errno. After a failure mPid is
        // -1, which makes started() false and Exited() true.
        if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Ends a run that a failed ASSERT left behind, and reaps it. A run that Exited() has already
    // reaped is skipped, because its process id may belong to another process by then.
    ~TarvelProcess() {
        if (mPid > 0 && !mDone) {
            ::kill(mPid, SIGKILL);
            ::waitpid(mPid, nullptr, 0);
        }
    }
    bool started() const { return mPid > 0; }
    // True once the program has exited (without waiting).
    bool Exited() {
        // A run that never started counts as exited, so loops that wait for the end cannot hang on
        // it. Once mDone is set, waitpid is not called again for a child that is already reaped.
        if (mDone || mPid <= 0) return true;
        int status = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, and its id once it has
        // ended.
        if (::waitpid(mPid, &status, WNOHANG) == mPid) {
            mDone = true;
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return mDone;
    }
    // Meaningful only after Exited() has returned true; -1 stands for a run not yet seen to end as
    // well as for one ended by a signal.
    int status() const { return mStatus; }
    std::string Output() const {
        std::ifstream in(mOutput);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path mOutput;
    pid_t mPid = -1;
    bool mDone = false;
    int mStatus = -1;
};

class DebugLinkRun : public e2e::ScratchRun {
protected:
    void SetUp() override {
        ScratchRun::SetUp();
        std::filesystem::create_directories(mDir / "data" / "gh");
    }

    // The settings file of the run's data directory names the server.
    void UseServer(const std::string& address) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program is spawned. The address goes in unescaped and must hold no quote or
        // backslash.
        std::ofstream(mDir / "data" / "gh" / "GMTool.json") << R"({"server_ip":")" << address << R"("})";
    }
    std::vector<std::string> Args(int frames, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"--data", (mDir / "data").string(), "--frames", std::to_string(frames)};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Steps the server until the condition holds or the run is over (then once more).
    static bool Serve(DebugServer& server, TarvelProcess& run, const std::function<bool()>& condition,
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // The exit is read before the poll on purpose. If the program ends between the two,
            // the next round polls again, so frames sent just before the exit are still seen by
            // the condition.
            bool exited = run.Exited();
            server.Poll();
            if (condition()) return true;
            if (exited) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    static bool HasText(DebugServer& server, std::string_view part) {
        for (const auto& f : server.frames())
            if (f.text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(DebugLinkRun, TheServerGetsTheConnectedLogThenSystemInfoAndTheLinkSurvivesServerFrames) {
    DebugServer server("127.0.0.41");
    ASSERT_TRUE(server.listening());
    UseServer(server.address());
    // 150 frames in real time last about 2.5 s, which keeps the program alive while the frames
    // below are sent.
    TarvelProcess run(Args(150, {"--realtime"}), mDir / "out.txt");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(Serve(server, run, [&] { return server.frames().size() >= 2; })) << run.Output();
    EXPECT_EQ(server.frames()[0].text, R"({"event":"log","type":"Warning","text":"GMTool client connected"})");
    auto info = server.frames()[1].Json();
    EXPECT_EQ(info["event"], "SystemInfo");
    EXPECT_EQ(info.size(), 14u);

    // Three small frames in one write, then a frame of 1,000,000 data bytes in pieces.
    std::vector<std::uint8_t> three;
    for (const char* text : {R"({"cmd":1})", R"({"cmd":2})", R"({"cmd":3})"}) {
        auto f = DebugServer::MakeFrame(text);
        // The frames are joined without a gap, so the program has to find each boundary from the
        // headers.
        three.insert(three.end(), f.begin(), f.end());
    }
    server.Send(0, three);
    std::vector<std::uint8_t> big = DebugServer::MakeFrame("big", std::vector<std::uint8_t>(1000000, 7));
    // Header and text push the frame just over 1,000,000 bytes: ten full pieces and a short
    // eleventh, which min() sizes. The pauses spread them over several program frames, so the big
    // frame has to be put together from partial reads.
    for (std::size_t at = 0; at < big.size(); at += 100000) {
        server.Send(0, std::span<const std::uint8_t>(big).subspan(at, std::min<std::size_t>(100000, big.size() - at)));
        server.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The link is still up at the end of the run: the program's closing note arrives.
    EXPECT_TRUE(Serve(server, run, [&] { return HasText(server, "[tarvel] ran 150 frames"); })) << run.Output();
    while (!run.Exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(run.status(), 0) << run.Output();
    EXPECT_FALSE(server.SendPending(0));
    // A link that dropped and came back would have made this 2.
    EXPECT_EQ(server.connectionCount(), 1u);
}

TEST_F(DebugLinkRun, AHeaderWithTextLengthZeroClosesTheLinkWithoutReconnect) {
    DebugServer server("127.0.0.42");
    ASSERT_TRUE(server.listening());
    UseServer(server.address());
    // Declared after the server and so destroyed before it: a program still running when the test
    // ends is killed while the server exists.
    TarvelProcess run(Args(600, {"--realtime"}), mDir / "out.txt");  // 10 s
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(Serve(server, run, [&] { return server.frames().size() >= 2; })) << run.Output();
    server.Send(0, DebugServer::Header(0, 0));
    ASSERT_TRUE(Serve(server, run, [&] { return server.connection(0).closed; })) << run.Output();
    // Longer than the 5 s a reconnecting client waits.
    Serve(server, run, [] { return false; }, std::chrono::seconds(6));
    // The condition above is never true, so Serve kept accepting connections for the full 6 s
    // unless the program ended sooner. A reconnect would have raised the count to 2.
    EXPECT_EQ(server.connectionCount(), 1u);
    EXPECT_FALSE(HasText(server, "[tarvel] ran"));
}

TEST_F(DebugLinkRun, EachStartModeRunsAndExitsCleanly) {
    struct Case {
        const char* mode;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {"develop", {"GameAppLoad: total time : "}, {"StartUpdate", "PreloadUpdateBundle", "nothing installed"}},
        {"updater", {"[GameUpdater] update done: the script state is disposed"}, {"LoadConfig"}},
        {"browse", {}, {"stands ready"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode truncates the same output file, so text from the mode before cannot satisfy or
        // break the checks.
        TarvelProcess run(Args(60, {"--mode", c.mode, "--log"}), mDir / "out.txt");
        ASSERT_TRUE(run.started());
        while (!run.Exited()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string out = run.Output();
        EXPECT_EQ(run.status(), 0) << out;
        EXPECT_NE(out.find("[Log] GameApp Awake"), std::string::npos) << out;
        EXPECT_NE(out.find("[tarvel] ran 60 frames"), std::string::npos) << out;
        for (const std::string& p : c.present) EXPECT_NE(out.find(p), std::string::npos) << p << "\n" << out;
        for (const std::string& a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << a << "\n" << out;
    }
}

}  // namespace
