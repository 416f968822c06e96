/*
 * Checks a scoped timer that logs a single line with the elapsed time when it is disposed or
 * destroyed. The fixture switches the engine clock to virtual time, so spans change only through
 * Advance and the expected texts are exact. Messages are caught through the log facade's link
 * sink, and clock mode and log flag are put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "engine/Time.h"
#include "foundation/TinyPerf.h"

using Plumo::TinyPerf;

namespace {

struct Message {
    LOG_TYPE level;
    std::string text;
    // Only the number of format arguments is kept; it shows whether the line was passed as
    // finished text.
    std::size_t args;
};

// Runs on the virtual clock and collects the facade's messages through the link sink.
class TinyPerfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clock mode and start time must be read before UseVirtual replaces them. EnableLog is
        // switched off as well, yet the sink still receives the messages.
        mWasVirtual = engine::Clock::IsVirtual();
        mStart = engine::Clock::StartUnixMilliseconds();
        engine::Clock::UseVirtual(0);
        mWasEnabled = FWDebugUtil::EnableLog.exchange(false);
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view msg, FWDebugUtil::Args args) {
            messages.push_back({level, std::string(msg), args.size()});
        });
    }
    void TearDown() override {
        // The sink points into this fixture, so it goes first.
        FWDebugUtil::SetLinkSink({});
        FWDebugUtil::EnableLog = mWasEnabled;
        if (mWasVirtual)
            engine::Clock::UseVirtual(mStart);
        else
            engine::Clock::UseReal();
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& m : messages) lines.push_back(m.text);
        return lines;
    }
    std::vector<Message> messages;

private:
    bool mWasVirtual = true;
    bool mWasEnabled = false;
    std::int64_t mStart = 0;
};

}  // namespace

TEST_F(TinyPerfTest, LogsOneLineOfWholeSpansWhenDisposed) {
    {
        TinyPerf perf("X", true);
        // 2500000 ns are 2500 us and 2 ms; each unit is the whole span cut down to whole units,
        // not a remainder.
        engine::Clock::Advance(2500000);
        perf.Dispose();
        engine::Clock::Advance(1000000);
        perf.Dispose();  // once only; destruction adds nothing either
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].level, LOG_TYPE::Note);
    EXPECT_EQ(messages[0].text, "Perf [X] : 2ms(2500us,2500000ns)");
    EXPECT_EQ(messages[0].args, 0u);  // an empty argument list
}

TEST_F(TinyPerfTest, EndsAtDestructionAndJoinsPrefixAndName) {
    {
        TinyPerf perf("MBLoader", ".Init", true);
        engine::Clock::Advance(1234567);
    }
    {
        TinyPerf quick("vorn start", true);
    }
    {
        // A disabled timer logs nothing, neither through Dispose nor at destruction, even though
        // the clock advances.
        TinyPerf off("never", false);
        TinyPerf offToo("a", "b", false);
        engine::Clock::Advance(5000000);
        off.Dispose();
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Perf [MBLoader.Init] : 1ms(1234us,1234567ns)",
                                                 "Perf [vorn start] : 0ms(0us,0ns)"}));
}

TEST_F(TinyPerfTest, LongAndBracedNamesAreLoggedWhole) {
    const std::string longName(1000, 'n');
    {
        TinyPerf perf(longName, true);
        engine::Clock::Advance(999);
    }
    {
        TinyPerf braces("{0} {1:X}", true);  // a script's name is not a format
    }
    {
        // The temporary is constructed directly as this variable, so one object exists and one
        // line is logged.
        TinyPerf moved = TinyPerf("moved", true);
        engine::Clock::Advance(1000000000);
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Perf [" + longName + "] : 0ms(0us,999ns)",
                                                 "Perf [{0} {1:X}] : 0ms(0us,0ns)",
                                                 "Perf [moved] : 1000ms(1000000us,1000000000ns)"}));
}

TEST_F(TinyPerfTest, TicksAreNanosecondsOfTheClockSource) {
    EXPECT_EQ(TinyPerf::freq, 1000000000);
    EXPECT_DOUBLE_EQ(TinyPerf::cpu_factor, 1e9 / static_cast<double>(TinyPerf::freq));
    const std::int64_t before = TinyPerf::GetTick();
    engine::Clock::Advance(42);
    EXPECT_EQ(TinyPerf::GetTick() - before, 42);

    EXPECT_EQ(TinyPerf::FillTick(0), "0ms(0us,0ns)");
    EXPECT_EQ(TinyPerf::FillTick(999999), "0ms(999us,999999ns)");
    EXPECT_EQ(TinyPerf::FillTick(1000000), "1ms(1000us,1000000ns)");
    // Integer division cuts toward zero: -1500 ns become -1 us and 0 ms.
    EXPECT_EQ(TinyPerf::FillTick(-1500), "0ms(-1us,-1500ns)");
}
