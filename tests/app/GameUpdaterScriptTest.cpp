// The update script's state: m6aux, the silent print, the sandbox, the scripts' origins and
// dialog buttons.
#include <fstream>

#include "GameUpdaterFixture.h"
#include "engine/Application.h"

namespace {

using testsupport::LogCapture;

// Tests the Lua state GameUpdater gives the update script: the m6aux functions, the sandbox, which
// scripts may be precompiled, and the calls from dialog buttons into Lua. Start brings the updater
// up with a given script; after that Run and Eval work in the same state, so a global set by one
// chunk is seen by the next. Run answers with an empty text or the error, Eval with the value as
// text. This script only defines a function, which leaves the state to the tests.
constexpr const char* kIdle = "function onDownloadFinished() return nil end";

class GameUpdaterScriptTest : public testsupport::GameUpdaterFixture {
protected:
    // Starts the updater with the idle script and lets a few frames pass. EXPECT_NE does not end
    // the test and a null updater is returned as it is, so callers check the result with ASSERT_NE
    // before using it.
    GameUpdater* Idle() {
        GameUpdater* updater = Start(kIdle);
        EXPECT_NE(updater, nullptr);
        RunFrames(5);
        return updater;
    }
};

TEST_F(GameUpdaterScriptTest, M6aux) {
    // Set directly, without a package, so that each kind of value GetConfig has to tell apart is
    // present.
    GameAppVers::mRouteCfg = nlohmann::ordered_json{{"url", "http://x/"}, {"empty", ""}, {"number", 5}};
    GameUpdater* updater = Idle();
    ASSERT_NE(updater, nullptr);
    {
        SCOPED_TRACE("GetConfig");
        LogCapture log;
        EXPECT_EQ(Eval("m6aux.GetConfig('url')"), "http://x/");
        EXPECT_EQ(Eval("m6aux.GetConfig('missing') == ''"), "true");
        // select('#', ...) counts the returned values, which tells no value at all from an empty
        // text. A missing key gives one empty text, while an empty value, a number or a key that
        // is no text gives nothing.
        EXPECT_EQ(Eval("select('#', m6aux.GetConfig('empty'))"), "0");
        EXPECT_EQ(Eval("select('#', m6aux.GetConfig('number'))"), "0");
        EXPECT_EQ(Eval("select('#', m6aux.GetConfig(1))"), "0");
        EXPECT_TRUE(log.Contains("getConfig parameters error"));
        // With no configuration at all even a missing key gives no value, unlike the empty text
        // above.
        GameAppVers::mRouteCfg.reset();
        EXPECT_EQ(Eval("select('#', m6aux.GetConfig('missing'))"), "0");
    }
    {
        SCOPED_TRACE("SetVersion and currentVer");
        EXPECT_EQ(Eval("m6aux.currentVer"), "1.0.0");  // seeded from the application version
        EXPECT_EQ(Run("m6aux.SetVersion('2.0.1')"), "");
        EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txClientVer"), "2.0.1");
        LogCapture log;
        // Lua would turn the number 2 into text, but a version must be a string already. The call
        // logs and returns without raising, and the stored version stays.
        EXPECT_EQ(Run("m6aux.SetVersion(2)"), "");
        EXPECT_TRUE(log.Contains("setVersion parameters error."));
        EXPECT_EQ(engine::PlayerPrefs::GetString("zq4txClientVer"), "2.0.1");
    }
    {
        SCOPED_TRACE("FireProgress and SetVerInfo");
        EXPECT_EQ(Run("m6aux.FireProgress('half', 0.6)"), "");
        // The script's 0.6 arrives as 0.3 on the bar, and the label follows the bar with 30%, not
        // the script's own value.
        EXPECT_NEAR(updater->BarValue(), 0.3f, 1e-5);
        EXPECT_EQ(updater->m_ProgressText->text(), "30%");
        // A negative progress leaves the bar alone and changes only the prompt.
        EXPECT_EQ(Run("m6aux.FireProgress('only the prompt', -1)"), "");
        EXPECT_NEAR(updater->BarValue(), 0.3f, 1e-5);
        EXPECT_EQ(updater->m_PromptTitle->text(), "only the prompt");
        // Without the number the whole call is dropped, so the prompt keeps its earlier text.
        EXPECT_EQ(Run("m6aux.FireProgress('ignored')"), "");
        EXPECT_EQ(updater->m_PromptTitle->text(), "only the prompt");
        // The second call passes a number and is ignored without raising, so the label keeps
        // 1.2.3.
        EXPECT_EQ(Run("m6aux.SetVerInfo('1.2.3'); m6aux.SetVerInfo(7)"), "");
        EXPECT_EQ(updater->m_VersionLabel->text(), "1.2.3");
    }
    EXPECT_EQ(Eval("m6aux.appSign .. ' ' .. m6aux.platform .. ' ' .. m6aux.appVer"), "Pro Android 1.0.0");
    EXPECT_EQ(Eval("m6aux.GetLocaleText('update.none')"), "update.none");
    {
        SCOPED_TRACE("print is silent");
        LogCapture log;
        // nil and a table are passed on purpose: print must accept any value without raising or
        // logging.
        EXPECT_EQ(Run("print('a', 1, nil, {})"), "");
        EXPECT_TRUE(log.Lines().empty());
    }
}

TEST_F(GameUpdaterScriptTest, TheLogosFollowTheLanguage) {
    GameUpdater* updater = Idle();
    ASSERT_NE(updater, nullptr);
    struct Case {
        engine::SystemLanguage language;
        std::int32_t code;
        bool zh, us, jp;
    };
    for (const Case& c : {Case{engine::SystemLanguage::ChineseTraditional, 1, true, false, false},
                          Case{engine::SystemLanguage::Chinese, 1, true, false, false},
                          Case{engine::SystemLanguage::Japanese, 3, false, false, true},
                          Case{engine::SystemLanguage::Korean, 2, false, true, false},
                          Case{engine::SystemLanguage::English, 2, false, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.language));
        engine::Application::SetSystemLanguage(c.language);
        EXPECT_EQ(GameUpdater::IsCN(), c.code);
        // After the retry call exactly one logo is active, the one for the language just set, and
        // the version label is empty.
        updater->SendVoidOpRetryUpdate();
        EXPECT_EQ(updater->m_LOGO_zh->activeSelf(), c.zh);
        EXPECT_EQ(updater->m_LOGO_us->activeSelf(), c.us);
        EXPECT_EQ(updater->m_LOGO_jp->activeSelf(), c.jp);
        EXPECT_EQ(updater->m_VersionLabel->text(), "");
    }
}

TEST_F(GameUpdaterScriptTest, TheSandbox) {
    std::filesystem::create_directories(UpdateDir() / "sub");
    std::ofstream(UpdateDir() / "sub" / "ok.txt") << "hello";
    std::ofstream(UpdateDir() / "code.lua") << "return 40 + 2";
    // This file really exists beside the data directory, so a refusal to open it can't be mistaken
    // for a missing file.
    std::ofstream(mTemp / "outside.txt") << "secret";
    ASSERT_NE(Idle(), nullptr);
    struct Case {
        std::string chunk;
        bool ok;
    };
    const std::string outside = (mTemp / "outside.txt").string();
    // A false case must raise an error; plain io.open would only return nil for a file it can't
    // open. Working paths are relative to the data directory and begin with update or vers, so
    // 'sub/ok.txt' fails where 'update/sub/ok.txt' works. Climbing out with "..", absolute paths
    // and an embedded zero byte are refused. Precompiled code is refused both as one string and
    // through a reader function.
    const Case cases[] = {
        {"os.execute('true')", false},
        {"io.popen('true')", false},
        {"os.getenv('HOME')", false},
        {"os.exit(1)", false},
        {"io.tmpfile()", false},
        {"package.loadlib('x', 'y')", false},
        {"require 'socket.core'", false},
        {"require 'os'", false},
        {"debug.getinfo(1)", false},
        {"package.loaded.debug.sethook()", false},
        {"loadstring(string.dump(function() end))", false},
        {"local s = string.dump(function() end); load(function() local p = s; s = nil; return p end)", false},
        {"io.open('../x')", false},
        {"io.open('update/../../outside.txt')", false},
        {"io.open('" + outside + "')", false},
        {"io.lines('" + outside + "')", false},
        {"io.open('sub/ok.txt')", false},
        {"io.open('update/sub/ok.txt\\0')", false},
        {"os.remove('update/../prefs.json')", false},
        {"os.rename('update/sub/ok.txt', '/tmp/x')", false},
        {"dofile('" + outside + "')", false},
        {"dofile()", false},
        {"assert(io.open('update/sub/ok.txt'):read('*a') == 'hello')", true},
        {"for line in io.lines('update/sub/ok.txt') do assert(line == 'hello') end", true},
        {"assert(dofile('update/code.lua') == 42); assert(loadfile('update/code.lua')() == 42)", true},
        {"local f = io.open('vers/new.txt', 'w'); f:write('v'); f:close(); assert(os.remove('vers/new.txt'))", true},
        {"assert(require('cjson').encode({1, 2}) == '[1,2]')", true},
        {"assert(require('cjson.safe').decode('{') == nil)", true},
        {"assert(loadstring('return 1')() == 1)", true},
        {"assert(type(debug.traceback()) == 'string')", true},
        {"assert(os.time() > 0 and string.format('%d', 3) == '3' and math.floor(1.5) == 1)", true},
    };
    // Opening a file for writing does not create its directory, so the case that writes
    // vers/new.txt needs this one in place.
    std::filesystem::create_directories(Data() / "vers");
    // The chunks share one Lua state, so a refused call must also leave it usable for the cases
    // after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string error = Run(c.chunk);
        EXPECT_EQ(error.empty(), c.ok) << error;
    }
    // Read back from disk at the end, to show that none of the chunks changed the file.
    std::ifstream in(outside);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "secret");
}

TEST_F(GameUpdaterScriptTest, ScriptsFromOutsideLoadAsSourceTextOnly) {
    ASSERT_NE(Idle(), nullptr);
    lua_State* L = GameUpdater::mBindLuaState;
    // Calls RunLua directly because Run restores the stack top and would drop the dumped function,
    // which has to stay on the stack.
    ASSERT_EQ(testsupport::RunLua(L, "return string.dump(function() marker = 1 end)", 1), "");
    std::size_t length = 0;
    // The length is needed because a dumped function can hold zero bytes. The pointer belongs to
    // Lua, so the bytes are copied before the value is popped.
    const char* dumped = lua_tolstring(L, -1, &length);
    const std::string binary(dumped, length);
    lua_pop(L, 1);
    {
        SCOPED_TRACE("a precompiled script from the update directory");
        LogCapture log;
        GameUpdater::SetScript(binary, GameUpdater::ScriptOrigin::UpdateDirectory);
        EXPECT_FALSE(GameUpdater::DoLoadUpdate());
        EXPECT_TRUE(log.Contains("can't parse file, updateScript: precompiled chunks load only from the built-in package"));
    }
    {
        SCOPED_TRACE("a precompiled extra script from the update directory");
        LogCapture log;
        // The main script is plain source here, so the refusal can only come from the extra
        // script.
        GameUpdater::SetScript("x = 1", GameUpdater::ScriptOrigin::UpdateDirectory);
        GameUpdater::extraScript = binary;
        GameUpdater::extraScriptOrigin = GameUpdater::ScriptOrigin::UpdateDirectory;
        EXPECT_FALSE(GameUpdater::DoLoadUpdate());
        EXPECT_TRUE(log.Contains("can't parse file: updater_extra: precompiled"));
        // A failed load must not leave the already loaded main chunk or the handler on the stack.
        EXPECT_EQ(lua_gettop(L), 0);
    }
    {
        SCOPED_TRACE("from the application package");
        // The extra script from the block above would fail this load too, so it is cleared first.
        GameUpdater::extraScript.reset();
        GameUpdater::SetScript(binary, GameUpdater::ScriptOrigin::AppPackage);
        EXPECT_TRUE(GameUpdater::DoLoadUpdate());
        EXPECT_EQ(lua_gettop(L), 2);  // the handler and the chunk
        // A successful load leaves both values for a caller to run. This test only loads, so it
        // removes them itself.
        lua_settop(L, 0);
    }
    {
        SCOPED_TRACE("no script");
        LogCapture log;
        GameUpdater::scriptFile.reset();
        EXPECT_FALSE(GameUpdater::DoLoadUpdate());
        EXPECT_TRUE(log.Contains("load script error"));
    }
}

TEST_F(GameUpdaterScriptTest, DialogButtonClick) {
    GameUpdater::DialogButtonClick("before any state");  // nothing to call
    ASSERT_NE(Idle(), nullptr);
    lua_State* L = GameUpdater::mBindLuaState;
    // Each click must leave the stack as it found it, whatever the handler turns out to be, so
    // every check below compares with this height.
    const int top = lua_gettop(L);
    // The idle script defines no onDialogButtonClick, so the click finds nil and does nothing.
    GameUpdater::DialogButtonClick("none yet");
    EXPECT_EQ(lua_gettop(L), top);
    ASSERT_EQ(Run("function onDialogButtonClick(name) clicked = name end"), "");
    GameUpdater::DialogButtonClick("btn_retry");
    EXPECT_EQ(Eval("clicked"), "btn_retry");
    EXPECT_EQ(lua_gettop(L), top);
    // An error raised in the handler is swallowed: nothing is logged and no message stays on the
    // stack.
    ASSERT_EQ(Run("onDialogButtonClick = function() error('raised') end"), "");
    LogCapture log;
    GameUpdater::DialogButtonClick("btn_retry");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(log.Lines().empty());
    // A global of that name that is no function must be passed over like a missing one.
    ASSERT_EQ(Run("onDialogButtonClick = 5"), "");
    GameUpdater::DialogButtonClick("btn_retry");
    EXPECT_EQ(lua_gettop(L), top);
}

}  // namespace
