// The script log lines: the levels, the formatting of values, format errors, and the timed
// call of LogPerf.
#include <string>
#include <vector>

#include "scriptapi/LuaToLogger.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;
using TarvelLogTest = TarvelFixture;

TEST_F(TarvelLogTest, LinesCarryTheTagAndTheirLevel) {
    testsupport::LogCapture log;
    // A lone text is not treated as a format, so "{0}" stays as written. With values it is one,
    // and a trailing nil still counts as a value and prints as "(nil)". No argument at all gives
    // just the tag.
    ASSERT_EQ(Run("Tarvel.Log('a {0}') Tarvel.Log('x={0} y={1}', 3, nil) Tarvel.LogNote('n {0}', 0.5) "
                  "Tarvel.LogWarning('w {0} {1}', true, false) Tarvel.LogError('e {0}', 'text') Tarvel.Log() "
                  "Tarvel.Log(12)"),
              "");
    std::vector<std::pair<engine::LogType, std::string>> lines;
    for (const auto& line : log.Lines()) lines.emplace_back(line.type, line.text);
    const std::vector<std::pair<engine::LogType, std::string>> expected = {
        {engine::LogType::Log, "[LUA]a {0}"},
        {engine::LogType::Log, "[LUA]x=3 y=(nil)"},
        {engine::LogType::Log, "[LUA]n 0.5"},
        {engine::LogType::Warning, "[LUA]w True False"},
        {engine::LogType::Error, "[LUA]e text"},
        {engine::LogType::Log, "[LUA]"},
        {engine::LogType::Log, "[LUA]12"},
    };
    EXPECT_EQ(lines, expected);
    // The string builder is static and reused between lines, so its capacity may have grown but
    // must not fall below the initial one.
    EXPECT_GE(LuaToLogger::sb.capacity(), LuaToLogger::kBuilderCapacity);
}

TEST_F(TarvelLogTest, PlainLevelIsNoneOnTheDebugLink) {
    // With engine logging off the line goes to the link sink at its level, unformatted.
    std::vector<std::pair<LOG_TYPE, std::string>> sent;
    // The suffix would reveal values handed on separately. Its absence, together with "p 1", shows
    // that the logger fills in the placeholder before the line reaches the sink.
    FWDebugUtil::SetLinkSink([&](LOG_TYPE level, std::string_view text, FWDebugUtil::Args args) {
        sent.emplace_back(level, std::string(text) + (args.empty() ? "" : " +args"));
    });
    ASSERT_EQ(Run("Tarvel.Log('p {0}', 1) Tarvel.LogNote('q')"), "");
    // The sink refers to the local vector, so it is removed before the test can end.
    FWDebugUtil::SetLinkSink({});
    EXPECT_EQ(sent, (std::vector<std::pair<LOG_TYPE, std::string>>{{LOG_TYPE::None, "[LUA]p 1"},
                                                                   {LOG_TYPE::Note, "[LUA]q"}}));
}

TEST_F(TarvelLogTest, TablesObjectsAndFunctionsGiveTheirText) {
    testsupport::LogCapture log;
    // PushObject leaves the object on the stack, and lua_setglobal takes it off again under the
    // name root.
    LuaToAddonMgr::PushObject(mRoot);
    lua_setglobal(L, "root");
    ASSERT_EQ(Run("t = {} Tarvel.LogWarning('{0}|{1}', t, root) Tarvel.Log('{0}', print)"), "");
    // A program object is written with its own text, without the handle that tostring adds.
    EXPECT_EQ(log.Texts(engine::LogType::Warning),
              std::vector<std::string>{"[LUA]" + Eval("tostring(t)") + "|root (Engine.SceneObject)"});
    EXPECT_TRUE(log.Contains("[LUA]" + Eval("tostring(print)")));
}

TEST_F(TarvelLogTest, BadFormatsRaiseTheScriptError) {
    testsupport::LogCapture log;
    // The formats are an index beyond the single value, an unclosed brace and a stray closing one.
    // A value is passed each time, since a lone text would not be formatted.
    for (const char* code : {"Tarvel.Log('{1}', 1)", "Tarvel.LogError('{0', 1)", "Tarvel.Log('}', 2)"})
        EXPECT_NE(ErrorOf(code).find("[SafeCall] : exception \n"), std::string::npos) << code;
    // A failed format must not leave a partly built line in the log.
    EXPECT_FALSE(log.Contains("[LUA]"));
}

TEST_F(TarvelLogTest, LogPerfTimesTheCallAfterAnyError) {
    testsupport::LogCapture log;
    // The second function raises, yet the script goes on to set after, so LogPerf catches the
    // error itself.
    ASSERT_EQ(Run("ran = 0 Tarvel.LogPerf('ok', function() ran = ran + 1 end) "
                  "Tarvel.LogPerf('bad', function() error('perf boom') end) after = true"),
              "");
    EXPECT_EQ(Eval("ran"), "1");
    EXPECT_EQ(Eval("after"), "true");
    // The number of lines serves as "not found", being one past the last valid index.
    std::size_t okLine = log.Lines().size(), errorLine = okLine, badLine = okLine;
    for (std::size_t i = 0; i < log.Lines().size(); ++i) {
        const std::string& text = log.Lines()[i].text;
        if (text.rfind("Perf [ok] : ", 0) == 0) okLine = i;
        // Only the first line with the error text is kept, as the message may turn up in more than
        // one.
        if (text.find("perf boom") != std::string::npos && errorLine == log.Lines().size()) errorLine = i;
        if (text.rfind("Perf [bad] : ", 0) == 0) badLine = i;
    }
    ASSERT_LT(okLine, log.Lines().size());
    ASSERT_LT(errorLine, log.Lines().size());
    ASSERT_LT(badLine, log.Lines().size());
    // The expected order is the time of ok, the error, then the time of bad: a failing call is
    // still timed, after its error is logged.
    EXPECT_LT(okLine, errorLine);
    EXPECT_LT(errorLine, badLine);
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
