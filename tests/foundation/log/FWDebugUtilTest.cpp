/*
 * Checks where a log call ends up. With EnableLog set, the formatted text goes to the engine log
 * at the matching level; with it clear, the raw format and its arguments go to the link sink, or
 * nowhere if none is installed. The fixture records engine lines in mLines and, once InstallSink
 * has run, link calls in mSinkCalls, so most tests compare a whole recorded sequence in order.
 * EnableLog and both sinks outlive a single test, so TearDown has to put them back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "engine/Log.h"

namespace {

struct EngineLine {
    engine::LogType type;
    std::string text;
    bool operator==(const EngineLine&) const = default;
};

struct SinkCall {
    LOG_TYPE level;
    std::string message;
    std::vector<std::string> args;  // each argument as the formatter shows it
    bool operator==(const SinkCall&) const = default;
};

// Captures what reaches the engine log; restores EnableLog and the link sink afterwards.
class FWDebugUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before a test body assigns the flag, since TearDown writes this value back.
        mWasEnabled = FWDebugUtil::EnableLog.load();
        engine::Log::SetDefaultSinkEnabled(false);
        mListener = engine::Log::AddListener([this](engine::LogType type, std::string_view text) {
            mLines.push_back({type, std::string(text)});
        });
    }
    void TearDown() override {
        // The listener captures this fixture, so it has to go before the fixture is destroyed. The
        // link sink below captures it too and is replaced by an empty one.
        engine::Log::RemoveListener(mListener);
        engine::Log::SetDefaultSinkEnabled(true);
        FWDebugUtil::SetLinkSink({});
        FWDebugUtil::EnableLog = mWasEnabled;
    }
    void InstallSink() {
        FWDebugUtil::SetLinkSink([this](LOG_TYPE level, std::string_view message, FWDebugUtil::Args args) {
            SinkCall call{level, std::string(message), {}};
            // Each argument is formatted alone with "{0}", so the record holds its plain form: 255
            // sent with "{0:X4}" is kept as "255", not "00FF". The copies also stay valid after
            // the callback returns.
            for (const FormatArg& arg : args) {
                const FormatArg one[] = {arg};
                call.args.push_back(FWStringBuilder::Format("{0}", one));
            }
            mSinkCalls.push_back(std::move(call));
        });
    }

    std::vector<EngineLine> mLines;
    std::vector<SinkCall> mSinkCalls;

private:
    bool mWasEnabled = false;
    int mListener = 0;
};

TEST_F(FWDebugUtilTest, EnabledMessagesReachTheEngineLogAtTheirLevel) {
    FWDebugUtil::EnableLog = true;
    FWDebugUtil::Log("[A] note {0}", 1);
    FWDebugUtil::LogNote("[A] {0}+{1}={2:F1}", 1, 2, 3.0);
    FWDebugUtil::LogWarning("[A] warn {0}", "x");
    FWDebugUtil::LogError("[A] error {0,3}", 7);
    FWDebugUtil::LogError("[A] raw {0} {");  // no arguments: braces stay as written
    // Write takes finished text: with an empty argument list "{0}" passes through instead of
    // failing for a missing argument.
    FWDebugUtil::Write(LOG_TYPE::Warning, "[A] {0}", {});
    const std::vector<EngineLine> expected = {
        {engine::LogType::Log, "[A] note 1"},       {engine::LogType::Log, "[A] 1+2=3.0"},
        {engine::LogType::Warning, "[A] warn x"},   {engine::LogType::Error, "[A] error   7"},
        {engine::LogType::Error, "[A] raw {0} {"}, {engine::LogType::Warning, "[A] {0}"},
    };
    EXPECT_EQ(mLines, expected);
}

TEST_F(FWDebugUtilTest, AMismatchedFormatThrowsToTheCallerWhenEnabled) {
    FWDebugUtil::EnableLog = true;
    // Index 1 has no argument. The exception leaves LogError before anything is written, unlike
    // FormatString, which catches it and logs.
    EXPECT_THROW(FWDebugUtil::LogError("[A] {0} {1}", 1), FormatException);
    EXPECT_TRUE(mLines.empty());
}

TEST_F(FWDebugUtilTest, ExceptionWithAndWithoutTitle) {
    FWDebugUtil::EnableLog = true;
    // The braces in the message, and those in the title below, must come out unchanged: neither
    // text may be read as a format. An empty title counts as no title, so no blank first line
    // appears.
    const std::runtime_error error("bad {0} value");
    FWDebugUtil::Exception(error);
    FWDebugUtil::Exception(error, "");
    FWDebugUtil::Exception(error, "[Loader] failed {1}");
    const std::vector<EngineLine> expected = {
        {engine::LogType::Error, "std::runtime_error: bad {0} value"},
        {engine::LogType::Error, "std::runtime_error: bad {0} value"},
        {engine::LogType::Error, "[Loader] failed {1}\nstd::runtime_error: bad {0} value"},
    };
    EXPECT_EQ(mLines, expected);
}

TEST_F(FWDebugUtilTest, DisabledWithoutALinkNothingIsWritten) {
    FWDebugUtil::EnableLog = false;
    FWDebugUtil::Log("[A] note {0}", 1);
    FWDebugUtil::LogWarning("[A] warn");
    FWDebugUtil::LogError("[A] {0} {1}", 1);  // not formatted, so no format error either
    FWDebugUtil::Exception(std::runtime_error("boom"), "title");
    EXPECT_TRUE(mLines.empty());
}

TEST_F(FWDebugUtilTest, DisabledMessagesGoToTheLinkSinkUnformatted) {
    FWDebugUtil::EnableLog = false;
    InstallSink();
    FWDebugUtil::LogNote("[A] {0} of {1}", 3, "seven");
    FWDebugUtil::LogWarning("[A] {0:X4}", 255);
    FWDebugUtil::LogError("[A] plain {");
    // An exception travels as the fixed format "{0}\n{1}" with title and description as arguments,
    // so a receiver that formats it later leaves braces inside either text alone.
    FWDebugUtil::Exception(std::logic_error("oops"), "[B] title");
    const std::vector<SinkCall> expected = {
        {LOG_TYPE::Note, "[A] {0} of {1}", {"3", "seven"}},
        {LOG_TYPE::Warning, "[A] {0:X4}", {"255"}},
        {LOG_TYPE::Error, "[A] plain {", {}},
        {LOG_TYPE::Error, "{0}\n{1}", {"[B] title", "std::logic_error: oops"}},
    };
    EXPECT_EQ(mSinkCalls, expected);
    EXPECT_TRUE(mLines.empty());

    FWDebugUtil::EnableLog = true;  // enabled: the engine log, not the link
    FWDebugUtil::Log("[A] {0}", 1);
    // Still the four calls from before: an enabled message must not reach both destinations.
    EXPECT_EQ(mSinkCalls.size(), expected.size());
    EXPECT_EQ(mLines, (std::vector<EngineLine>{{engine::LogType::Log, "[A] 1"}}));

    FWDebugUtil::EnableLog = false;
    FWDebugUtil::SetLinkSink({});  // removed: dropped again
    FWDebugUtil::LogError("[A] gone");
    EXPECT_EQ(mSinkCalls.size(), expected.size());
    EXPECT_EQ(mLines.size(), 1u);
}

TEST(LogTypeNames, AreTheLevelNames) {
    EXPECT_STREQ(LogTypeName(LOG_TYPE::Note), "Note");
    EXPECT_STREQ(LogTypeName(LOG_TYPE::Warning), "Warning");
    EXPECT_STREQ(LogTypeName(LOG_TYPE::Error), "Error");
    EXPECT_STREQ(LogTypeName(LOG_TYPE::VerboseError), "VerboseError");
}

}  // namespace
