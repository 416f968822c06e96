/*
 * Checks how log messages reach listeners and stderr, and how the seeded random generator behaves.
 * A message goes to the registered listeners as a type and a text, and to the default sink as one
 * line on stderr while that sink is enabled. Listeners and the sink switch are global, so the
 * fixture keeps the ids and undoes both after a test. The generator tests pin the sequence for a
 * seed, check the ends of integer and float ranges, and compare the global Random with a separate
 * generator given the same seed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"

using engine::Log;
using engine::LogType;
using engine::RandomGenerator;

namespace {

// One message as a listener saw it. It owns its text, since the view passed to a callback need not
// outlive the call, and the defaulted equality lets whole vectors be compared.
struct Received {
    LogType type;
    std::string text;
    bool operator==(const Received&) const = default;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetDefaultSinkEnabled(false); }
    void TearDown() override {
        // Some ids may have been removed by the test already; removing one twice does nothing.
        for (int id : mIds) Log::RemoveListener(id);
        Log::SetDefaultSinkEnabled(true);
    }
    // Records messages into a vector held by reference. That vector is usually a local of the test
    // body and is gone before TearDown removes the listener, so nothing may log in between.
    int Listen(std::vector<Received>& into) {
        int id = Log::AddListener([&into](LogType type, std::string_view text) {
            into.push_back({type, std::string(text)});
        });
        mIds.push_back(id);
        return id;
    }
    std::vector<int> mIds;
};

TEST_F(LogTest, ListenersReceiveTypeAndTextUntilRemoved) {
    std::vector<Received> first, second;
    int a = Listen(first);
    Listen(second);
    Log::Write(LogType::Exception, "boom");
    Log::Info("info");
    Log::Warning("warn");
    Log::Error("err");
    const std::vector<Received> expected = {
        {LogType::Exception, "boom"}, {LogType::Log, "info"}, {LogType::Warning, "warn"}, {LogType::Error, "err"}};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);

    Log::RemoveListener(a);
    Log::RemoveListener(a);       // twice is harmless
    Log::RemoveListener(999999);  // unknown too
    Log::Write(LogType::Assert, "after");
    EXPECT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second.back(), (Received{LogType::Assert, "after"}));
    // An empty callback is not registered, and 0 is returned in place of an id.
    EXPECT_EQ(Log::AddListener({}), 0);
}

TEST_F(LogTest, DefaultSinkWritesOneLinePerMessageAndCanBeTurnedOff) {
    Log::SetDefaultSinkEnabled(true);
    ::testing::internal::CaptureStderr();
    Log::Write(LogType::Log, "a");
    Log::Write(LogType::Warning, "b");
    Log::Write(LogType::Error, "c");
    Log::Write(LogType::Exception, "d");
    Log::Write(LogType::Assert, "e");
    // Output is still being captured, so "hidden" would show up below if the switch had no effect.
    Log::SetDefaultSinkEnabled(false);
    Log::Write(LogType::Error, "hidden");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Log] a\n[Warning] b\n[Error] c\n[Exception] d\n[Assert] e\n");
    EXPECT_FALSE(Log::defaultSinkEnabled());
}

TEST_F(LogTest, ListenerThatLogsNeitherDeadlocksNorRecurses) {
    std::vector<Received> seen;
    Listen(seen);
    // Logs from inside a callback. If that nested message went to the listeners again, this one
    // would call itself without end; a lock held during callbacks could block it.
    mIds.push_back(Log::AddListener([](LogType, std::string_view text) {
        Log::Error(std::string("echo of ") + std::string(text));
    }));
    Log::SetDefaultSinkEnabled(true);
    ::testing::internal::CaptureStderr();
    Log::Info("outer");
    const std::string sink = ::testing::internal::GetCapturedStderr();
    // The echo reaches the default sink, but no listener sees it.
    EXPECT_EQ(sink, "[Log] outer\n[Error] echo of outer\n");
    EXPECT_EQ(seen, (std::vector<Received>{{LogType::Log, "outer"}}));
}

TEST_F(LogTest, ListenerMayRemoveItselfWhileCalled) {
    int calls = 0;
    // Declared before the callback is registered so that the lambda can refer to it; the real id
    // is in place before the first message.
    int id = 0;
    id = Log::AddListener([&](LogType, std::string_view) {
        ++calls;
        Log::RemoveListener(id);
    });
    Log::Info("one");
    Log::Info("two");
    EXPECT_EQ(calls, 1);
}

TEST_F(LogTest, ManyThreadsLogAtOnce) {
    // Atomic because the callback may run on several threads at once. Four threads with 500
    // messages each must give exactly 2000.
    std::atomic<int> count{0};
    mIds.push_back(Log::AddListener([&](LogType, std::string_view) { ++count; }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) Log::Info("x");
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(count.load(), 2000);
}

TEST(LogTypeName, Names) {
    EXPECT_STREQ(engine::LogTypeName(LogType::Log), "Log");
    EXPECT_STREQ(engine::LogTypeName(LogType::Warning), "Warning");
    EXPECT_STREQ(engine::LogTypeName(LogType::Error), "Error");
    EXPECT_STREQ(engine::LogTypeName(LogType::Exception), "Exception");
    EXPECT_STREQ(engine::LogTypeName(LogType::Assert), "Assert");
}

std::vector<std::uint32_t> Draw(RandomGenerator& g, int n) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(g.NextUInt());
    return out;
}

TEST(RandomGenerator, SameSeedSameSequenceOnEveryMachine) {
    RandomGenerator a(12345), b(12345), c(12346);
    const auto first = Draw(a, 64);
    EXPECT_EQ(first, Draw(b, 64));
    EXPECT_NE(first, Draw(c, 64));
    // Generator a has already made 64 draws, so matching the first list shows that Seed restarts
    // the whole state.
    a.Seed(12345);
    EXPECT_EQ(Draw(a, 64), first);

    // Pinned: a change here changes every seeded sequence the game replays.
    RandomGenerator zero(0);
    EXPECT_EQ(Draw(zero, 4), (std::vector<std::uint32_t>{0x8F79F96Fu, 0x043B5A08u, 0xBC79BD5Eu, 0xB090AA8Bu}));
}

TEST(RandomGenerator, IntRangeIsHalfOpenAndCoversEveryValue) {
    RandomGenerator g(7);
    struct Case {
        int min, max;
    };
    for (Case c : {Case{0, 6}, Case{-3, 2}, Case{10, 11}, Case{-1000, 1000}}) {
        // Collects the distinct values: for 0 to 6 these must be the six values 0 to 5. The widest
        // case has 2000 values for 20000 draws, about ten each, and the fixed seed makes the
        // outcome the same on every run.
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            int v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    }
    // An empty or reversed range gives its first argument back.
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, -5), 5);
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 4294967295, does not fit in an int, so arithmetic in int would
        // overflow. Seeing both signs shows that neither half is lost.
        int v = g.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        (v < 0 ? negative : positive) = true;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomGenerator, FloatsIncludeBothEnds) {
    EXPECT_EQ(RandomGenerator::UnitFromBits(0), 0.0f);
    EXPECT_EQ(RandomGenerator::UnitFromBits(0xFFFFFFFFu), 1.0f);
    // Pins the ends: a value 256 below the top input must already fall short of 1, and 0x100 must
    // already exceed 0.
    EXPECT_LT(RandomGenerator::UnitFromBits(0xFFFFFEFFu), 1.0f);
    EXPECT_GT(RandomGenerator::UnitFromBits(0x100u), 0.0f);

    RandomGenerator g(3);
    // Starting at the opposite ends lets the first draw replace both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = g.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float r = g.Range(-2.5f, 0.1f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 0.1f);
        float s = g.Range(4.0f, 1.0f);  // ends swapped
        ASSERT_GE(s, 1.0f);
        ASSERT_LE(s, 4.0f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    EXPECT_EQ(g.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, GlobalGeneratorIsSeededByInitState) {
    engine::Random::InitState(99);
    RandomGenerator same(99);
    // Mixing the three kinds of draw checks that the global functions use up the generator exactly
    // as its own methods do; otherwise the two would drift apart.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(engine::Random::Range(0, 1000), same.Range(0, 1000));
        EXPECT_EQ(engine::Random::Value(), same.Value());
        EXPECT_EQ(engine::Random::Range(-1.0f, 1.0f), same.Range(-1.0f, 1.0f));
    }
    // A negative seed converts to unsigned modulo 2^32, so -1 becomes 0xFFFFFFFF.
    engine::Random::InitState(-1);
    RandomGenerator wrapped(0xFFFFFFFFu);
    EXPECT_EQ(engine::Random::Generator().NextUInt(), wrapped.NextUInt());
}

}  // namespace
