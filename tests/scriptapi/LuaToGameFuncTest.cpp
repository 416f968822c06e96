// The Tarvel module: its registration, the placeholders, and the functions that need
// neither add-ons nor timer tables.
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "script/LuaGlobalEvent.h"
#include "scriptapi/LuaToGameFunc.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;
using TarvelTest = TarvelFixture;

// Checks the Tarvel table from both sides: Lua snippets call the functions through Run and Eval,
// and the effects are read from C++ state such as the timer driver, the event handler map and the
// hooks. Registration is tested first, by running it a second time and comparing the new records.
// Many cases pin down what happens on missing or odd arguments, since some functions answer with a
// value and others raise. Several tests end by checking that the Lua stack is back where it was.
TEST_F(TarvelTest, RegistersAllFunctionsInOrderAndRestoresTheStack) {
    // The keys are names, so the length operator would not count them; the loop walks the table
    // and counts the values that are functions.
    EXPECT_EQ(Eval("(function() local n = 0 for k, v in pairs(Tarvel) do "
                   "if type(v) == 'function' then n = n + 1 end end return n end)()"),
              "101");
    // A second registration makes the records anew, in the module's order.
    int top = lua_gettop(L);
    // Records are numbered from 1 and new ones go to the end, so this is the index the first new
    // record will get.
    std::int32_t first = LuaRgsHelper::SafeCall::Count() + 1;
    LuaToGameFunc::Register(L);
    EXPECT_EQ(lua_gettop(L), top);
    // If 101 records were there before, first is 102, and 202 records afterwards give 202 - 102 +
    // 1 = 101 new ones.
    ASSERT_EQ(LuaRgsHelper::SafeCall::Count() - first + 1, LuaToGameFunc::kFunctionCount);
    const std::vector<std::pair<int, std::string>> rows = {
        {1, "LoadModule"}, {5, "PCall"},         {10, "LuaGcSet"},      {33, "GetTickCount"},
        {46, "AppLoad_GetInstance"}, {50, "_Internal_InsertEvent"}, {51, "FlushGold"},
        {52, "LoadAsset"}, {79, "NetWWWRequest"}, {101, "FirebaseEventLevelUp"}};
    // Row 1 is the record at first itself, hence the - 1. The rows are samples; inserting or
    // moving a function shifts the rows behind it.
    for (const auto& [row, name] : rows) EXPECT_EQ(LuaRgsHelper::SafeCall::Record(first + row - 1)->name, name);

    // A global "Tarvel" that is no table fails the registration; the stack stays.
    ASSERT_EQ(Run("Tarvel = 3"), "");
    // The failure reaches the C++ caller as an exception, not as a Lua error.
    EXPECT_THROW(LuaToGameFunc::Register(L), std::runtime_error);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(TarvelTest, NoFunctionIsAPlaceholder) {
    // Calls each function with no arguments and looks for the placeholder text alone; other
    // errors, for example about a missing argument, are fine. The search is a plain one (last
    // argument true), because a dot would match any character in a Lua pattern. The count has to
    // be taken before the table is replaced by the joined text, or it would count characters.
    ASSERT_EQ(Run(R"(
        placeholders = {}
        for name, fn in pairs(Tarvel) do
            if type(fn) == 'function' then
                local ok, err = pcall(fn)
                local text = 'Tarvel.' .. name .. ' : not available yet'
                if not ok and type(err) == 'string' and err:find(text, 1, true) then
                    placeholders[#placeholders + 1] = name
                end
            end
        end
        table.sort(placeholders)
        count = #placeholders
        placeholders = table.concat(placeholders, ',')
    )"),
              "");
    // Compared before the count, so that a failure prints the names of the functions concerned.
    EXPECT_EQ(Eval("placeholders"), "");
    EXPECT_EQ(Eval("count"), "0");
}

TEST_F(TarvelTest, PCallGivesTheResultsOrTheErrorAndLogsOneLine) {
    testsupport::LogCapture log;
    // PCall returns three values here: true, 1 + 2 = 3 and 'x'. The extra parentheses in the
    // second part cut them down to the first, and select(2, ...) passes on the rest, which
    // together give "3 true 3 x".
    EXPECT_EQ(Eval("table.concat({tostring(select('#', Tarvel.PCall(function(a, b) return a + b, 'x' end, 1, 2))),"
                   "tostring((Tarvel.PCall(function(a, b) return a + b, 'x' end, 1, 2))),"
                   "select(2, Tarvel.PCall(function(a, b) return a + b, 'x' end, 1, 2))}, ' ')"),
              "3 true 3 x");
    EXPECT_TRUE(log.Errors().empty());

    ASSERT_EQ(Run("ok, err = Tarvel.PCall(function() error('boom') end)"), "");
    EXPECT_EQ(Eval("ok"), "false");
    std::string err = Eval("err");
    EXPECT_NE(err.find("boom"), std::string::npos);
    // The error value handed to the script carries the traceback along with the message.
    EXPECT_NE(err.find("stack traceback"), std::string::npos);
    // Exactly one error entry. The assertion also guards the index 0 used in the next lines.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("[PCall] failed : ", 0), 0u);
    EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);

    // Not a function, and nothing at all: Lua's own text for calling such a value.
    ASSERT_EQ(Run("ok2, err2 = Tarvel.PCall(5, 1) ok3, err3 = Tarvel.PCall()"), "");
    // A value that cannot be called is reported as false plus a text, just like an error inside
    // the function; PCall itself does not raise. A missing argument counts as nil.
    EXPECT_EQ(Eval("ok2"), "false");
    EXPECT_NE(Eval("err2").find("attempt to call a number value"), std::string::npos);
    EXPECT_EQ(Eval("ok3"), "false");
    EXPECT_NE(Eval("err3").find("attempt to call a nil value"), std::string::npos);
    // From a Lua thread the results go to the thread's own stack.
    EXPECT_EQ(Eval("select(2, coroutine.wrap(function() return Tarvel.PCall(function() return 7 end) end)())"), "7");
    // Neither the successful nor the failed calls above may leave results on the main stack.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TarvelTest, CheckCountsDestroyedObjectsAsFalse) {
    engine::SceneObject* gone = engine::SceneObject::Create("gone");
    LuaToAddonMgr::PushObject(mRoot);
    lua_setglobal(L, "root");
    LuaToAddonMgr::PushObject(gone);
    lua_setglobal(L, "gone");
    // The object is destroyed after it was stored in the global, so the script still holds a value
    // that is not nil but whose object is gone.
    engine::Object::DestroyImmediate(gone);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"nil", "false"},  {"0", "false"},         {"false", "false"}, {"true", "true"},
        {"''", "true"},    {"{}", "true"},         {"1", "true"},      {"print", "true"},
        {"root", "true"},  {"gone", "false"},      {"coroutine.create(function() end)", "true"},
        {"io.stdout", "false"}};
    // Differs from Lua's own truth rule, where 0 counts as true. Empty texts and empty tables stay
    // true. io.stdout is a userdata that is no engine object and gives false.
    for (const auto& [value, expected] : cases) EXPECT_EQ(Eval("Tarvel.Check(" + value + ")"), expected) << value;
    EXPECT_EQ(Eval("Tarvel.Check()"), "false");
}

// The return value is the clamped number, the same one that is stored: 100 to 10000 for the
// trigger, 2 to 4096 for the step.
TEST_F(TarvelTest, LuaGcSetClampsAndStoresIntoTheDriver) {
    DovaZur::GlobalTimer& timer = Driver();
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('trigger', 5)"), "100");
    EXPECT_EQ(timer.luaGCTrigger, 100);
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('trigger', 20000)"), "10000");
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('step', 10000)"), "4096");
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('step', 1)"), "2");
    EXPECT_EQ(timer.luaGCStep, 2);
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('log', 3)"), "3");
    // The log setting is a flag: 3 switches it on, while the script gets its 3 back unchanged.
    EXPECT_TRUE(timer.luaGCLogEnable);
    // An unknown name hands the number back without clamping or storing it, whereas a missing name
    // gives nil.
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('other', 7)"), "7");
    EXPECT_EQ(Eval("Tarvel.LuaGcSet()"), "nil");
    EXPECT_EQ(Eval("Tarvel.LuaGcSet(nil, 7)"), "nil");
    // Still the values of the last valid calls, so none of the three calls above wrote anything.
    EXPECT_EQ(timer.luaGCTrigger, 10000);
    EXPECT_EQ(timer.luaGCStep, 2);
}

TEST_F(TarvelTest, WithoutTheDriverNothingIsStoredAndNoTimerIsMade) {
    DropDriver();
    // Clamping does not depend on the driver: 5 still comes back as 100, there is just no place to
    // store it.
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('trigger', 5)"), "100");
    EXPECT_EQ(Eval("Tarvel.LuaGcSet('step', 4097)"), "4096");
    EXPECT_EQ(Eval("Tarvel.GetUpdateTickCount()"), "0");
    // Unlike the calls above, creating a timer cannot go on without the driver and raises. pcall
    // keeps the error in globals so that the next lines can read it.
    ASSERT_EQ(Run("ok, err = pcall(Tarvel._Internal_CreateTimer, function() end, 't', 0)"), "");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("[SafeCall] : exception \n"), std::string::npos);
}

TEST_F(TarvelTest, CreateTimerNeedsAFunctionAndAddsTheTimer) {
    DovaZur::GlobalTimer& timer = Driver();
    std::size_t before = timer.timerUpdaters.size();
    ASSERT_EQ(Run("ok, err = pcall(Tarvel._Internal_CreateTimer, 5)"), "");
    EXPECT_EQ(Eval("ok"), "false");
    EXPECT_NE(Eval("err").find("bad timer update function"), std::string::npos);
    // The argument is checked before anything is added, so the failed call leaves the list as it
    // was.
    EXPECT_EQ(timer.timerUpdaters.size(), before);

    ASSERT_EQ(Run("Tarvel._Internal_CreateTimer(function() return 42 end, 'late one', 1)"), "");
    ASSERT_EQ(timer.timerUpdaters.size(), before + 1);
    // A reference into the list, good only as long as no further timer is added.
    const DovaZur::GlobalTimer::LuaRgsTimer& made = timer.timerUpdaters.back();
    EXPECT_EQ(made.name, "late one");
    // The last argument selects the kind: 1 is a late update.
    EXPECT_EQ(made.type, DovaZur::GlobalTimer::TimerType::LateUpdate);
    // The seed holds the id handed out last, not the next free one.
    EXPECT_EQ(made.id, timer.timerTickerSeed);
    // Calls the kept function from C++, which shows that the right Lua function was stored.
    EXPECT_EQ(LuaRgsHelper::RCall<double>(made.update), 42.0);
}

TEST_F(TarvelTest, CreatedTimersRunOnTheDriversFrames) {
    Driver();
    // The function returns true to go on: after its first and second run #frames is 1 and 2, both
    // below 3, and after the third it returns false.
    ASSERT_EQ(Run("frames = {} Tarvel._Internal_CreateTimer(function() "
                  "frames[#frames + 1] = Tarvel.GetUpdateTickCount() return #frames < 3 end, 'three', 0)"),
              "");
    // Runs more frames than the timer wants; one that did not stop would add 4 and 5 to the list.
    for (int i = 0; i < 5; ++i) mRuntime->RunFrame();
    // The first entry is 1, not 0: the tick is counted up before the timers of a frame run.
    EXPECT_EQ(Eval("table.concat(frames, ',')"), "1,2,3");
}

TEST_F(TarvelTest, TimeFunctions) {
    Driver().tickUpdate = 5;
    EXPECT_EQ(Eval("Tarvel.GetUpdateTickCount()"), "5");
    EXPECT_EQ(Eval("Tarvel.GetTickCount() % 1 == 0 and Tarvel.GetTickCount() >= 0"), "true");
    // The ticks are whole numbers and do not run backwards; equal values are allowed, as two calls
    // may fall into one tick.
    EXPECT_EQ(Eval("(function() local a = Tarvel.GetPerfTick() local b = Tarvel.GetPerfTick() "
                   "return a % 1 == 0 and b >= a end)()"),
              "true");
}

TEST_F(TarvelTest, AppLoadGetInstanceGivesTheRootObject) {
    // Before the app exists the answer is nil and not an error.
    EXPECT_EQ(Eval("Tarvel.AppLoad_GetInstance()"), "nil");
    GameApp* app = MakeGameApp();
    std::string text = Eval("Tarvel.AppLoad_GetInstance()");
    // The text of an object ends in a colon, a blank and eight upper-case hex digits, and by the
    // next check it starts with the object's name.
    EXPECT_TRUE(std::regex_search(text, std::regex(": [0-9A-F]{8}$"))) << text;
    EXPECT_EQ(text.rfind("approot", 0), 0u) << text;
    LuaToAddonMgr::PushObject(&app->sceneObject());
    lua_setglobal(L, "approot");
    // Either the same Lua value or one with the same text will do, so the test does not demand
    // that pushing an object twice reuses the value.
    EXPECT_EQ(Eval("rawequal(Tarvel.AppLoad_GetInstance(), approot) or "
                   "tostring(Tarvel.AppLoad_GetInstance()) == tostring(approot)"),
              "true");
}

TEST_F(TarvelTest, InsertEventReplacesAndReleasesTheHandler) {
    ASSERT_EQ(Run("calls = '' Tarvel._Internal_InsertEvent(7, function(a) calls = calls .. 'first' .. a end)"), "");
    std::int32_t firstRef = LuaGlobalEvent::m_luaHandlers().at(7);
    ASSERT_EQ(Run("Tarvel._Internal_InsertEvent(7, function(a) calls = calls .. 'second' .. a end)"), "");
    // The new handler is registered before the old one is released. Done the other way round,
    // luaL_ref would hand out the number just freed and the two would be equal.
    EXPECT_NE(LuaGlobalEvent::m_luaHandlers().at(7), firstRef);
    LuaGlobalEvent::CallEvent(7, 3);
    EXPECT_EQ(Eval("calls"), "second3");
    // The replaced reference was given back: the registry hands it out again.
    lua_pushboolean(L, 1);
    std::int32_t next = luaL_ref(L, LUA_REGISTRYINDEX);
    // luaL_ref takes the number freed last, so getting firstRef back shows that the old handler
    // was released.
    EXPECT_EQ(next, firstRef);
    luaL_unref(L, LUA_REGISTRYINDEX, next);
    EXPECT_EQ(lua_gettop(L), 0);

    // The id is a typed integer read (a numeric text counts, a fraction is cut off) and the
    // handler any value: here a callable table.
    ASSERT_EQ(Run("calls = '' Tarvel._Internal_InsertEvent('8', setmetatable({}, "
                  "{__call = function(self, a) calls = calls .. 'table' .. a end})) "
                  "Tarvel._Internal_InsertEvent(9.7, function(a) calls = calls .. 'nine' .. a end)"),
              "");
    // Raised under the number 8, although the script registered the handler under the text '8'.
    LuaGlobalEvent::CallEvent(8, 1);
    LuaGlobalEvent::CallEvent(9, 2);
    EXPECT_EQ(Eval("calls"), "table1nine2");
    // 9.7 became 9; rounding would have put the handler under 10.
    EXPECT_EQ(LuaGlobalEvent::m_luaHandlers().count(10), 0u);
}

TEST_F(TarvelTest, FlushGoldRaisesItsUiEvent) {
    std::vector<std::string> seen;
    // Notes each event as its name, a slash and the number of arguments, so "/0" below means that
    // none were passed.
    UiEvents::SetSink([&](std::string_view name, UiEvents::Args args) {
        seen.push_back(std::string(name) + "/" + std::to_string(args.size()));
    });
    ASSERT_EQ(Run("Tarvel.FlushGold()"), "");
    EXPECT_EQ(seen, std::vector<std::string>{"ZANDOR_FLUSH_GOLD/0"});
}

TEST_F(TarvelTest, LanguageFilesGoThroughTheLocalizationHooks) {
    // Without a hook the function returns no value at all, which select('#') tells apart from a
    // single nil. The asset name comes back unchanged.
    EXPECT_EQ(Eval("select('#', Tarvel.LoadLangFile('ui'))"), "0");
    EXPECT_EQ(Eval("Tarvel.MakeLangAssetUri('ui/logo')"), "ui/logo");

    // Plays the part of the hook: it leaves a table on the stack in either case and tells by its
    // return value whether the file was found.
    LocalizationHooks::loadLuaTextFile = [](lua_State* state, const std::string& name) {
        lua_newtable(state);
        if (name != "ui") return false;  // the empty table stays pushed
        lua_pushstring(state, "Hello");
        lua_setfield(state, -2, "HELLO");
        return true;
    };
    LocalizationHooks::makeLangAssetUri = [](const std::string& name) { return "l10n/ja_jp/" + name; };
    EXPECT_EQ(Eval("Tarvel.LoadLangFile('ui').HELLO"), "Hello");
    // The empty table the hook left behind must not reach the script when the hook returned false.
    EXPECT_EQ(Eval("select('#', Tarvel.LoadLangFile('missing'))"), "0");
    EXPECT_EQ(Eval("Tarvel.MakeLangAssetUri('ui/logo')"), "l10n/ja_jp/ui/logo");
    EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
