// The Tarvel module's add-on functions, script files in a protected call, and the timer
// table of a scene object.
#include <string>
#include <vector>

#include "scriptapi/LuaTimerQueue.h"
#include "TarvelFixture.h"

namespace {

using scriptapitest::TarvelFixture;

class TarvelAddonTest : public TarvelFixture {
protected:
    // The module's start is held back, since the manifest and the sources must be in place before
    // Start() runs.
    TarvelAddonTest() { mStartTarvel = false; }

    void SetUp() override {
        TarvelFixture::SetUp();
        // 'late' is listed but not loaded by SetUp, and 'game2.x' has a dotted name, so its table
        // has to sit inside a global named game2.
        Manifest(R"({"lua_core": {"files": []},
                     "x": {"files": ["lua/src/x/one", "lua/src/x/two"]},
                     "late": {"files": ["lua/src/x/one"]},
                     "game2.x": {"files": ["lua/src/x/one"]}})");
        // The plain name `runs` lands in the module's own table and is read as x.runs, while
        // _G.order is shared by all modules. One counts the runs of a module, the other records
        // the order of the files.
        Source("lua/src/x/one", "runs = (runs or 0) + 1 _G.order = (_G.order or '') .. 'one'");
        Source("lua/src/x/two", "_G.order = _G.order .. 'two' function Load() end");
        Source("lua/files/values", "return 1, 'two'");
        Source("lua/files/globals", "y = 5 return y");
        Source("lua/files/bad", "error('file boom')");
        Start();
    }
};

TEST_F(TarvelAddonTest, LoadModuleLoadsOnFirstUse) {
    EXPECT_EQ(Eval("Tarvel.LoadModule('nope')"), "false");
    EXPECT_EQ(Eval("Tarvel.LoadModule()"), "false");
    EXPECT_EQ(Eval("Tarvel.LoadModule('x')"), "true");
    // The second call also answers true but must not run the files again, which is why x.runs is
    // still 1 below.
    EXPECT_EQ(Eval("Tarvel.LoadModule('x')"), "true");
    EXPECT_EQ(Eval("x.runs .. order"), "1onetwo");
    // A number now occupies the global that would have to hold the module's table, so both the
    // load and the retry answer false.
    ASSERT_EQ(Run("game2 = 3"), "");
    EXPECT_EQ(Eval("Tarvel.LoadModule('game2.x')"), "false");
    EXPECT_EQ(Eval("Tarvel.AddonLoadRetry('game2.x')"), "false");
}

TEST_F(TarvelAddonTest, RetryRunsTheFilesAgainAndTheHookHearsEachRun) {
    ASSERT_EQ(Run("seen = {} Tarvel.AddonLoadCallback(function(name) seen[#seen + 1] = name end)"), "");
    EXPECT_EQ(Eval("Tarvel.LoadModule('x')"), "true");
    EXPECT_EQ(Eval("Tarvel.AddonLoadRetry('x')"), "true");
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "x,x");
    // runs reaches 2 instead of starting again at 1, so a retry runs the files in the module's
    // existing table.
    EXPECT_EQ(Eval("x.runs .. order"), "2onetwoonetwo");
    // Known but never loaded: loaded as LoadModule does.
    EXPECT_EQ(Eval("Tarvel.AddonLoadRetry('late')"), "true");
    EXPECT_EQ(Eval("late.runs"), "1");
    EXPECT_EQ(Eval("table.concat(seen, ',')"), "x,x,late");
    EXPECT_EQ(Eval("Tarvel.AddonLoadRetry('nope')"), "false");
    // A non-function clears the hook.
    ASSERT_EQ(Run("Tarvel.AddonLoadCallback(5)"), "");
    EXPECT_FALSE(static_cast<bool>(LuaToAddonMgr::AddonLoadedCallback));
    EXPECT_EQ(Eval("Tarvel.AddonLoadRetry('x')"), "true");
    // Still three entries: the retry succeeded without calling the old hook.
    EXPECT_EQ(Eval("#seen"), "3");
    // A failing hook is logged; the load still answers.
    testsupport::LogCapture log;
    ASSERT_EQ(Run("Tarvel.AddonLoadCallback(function(name) error('hook ' .. name) end)"), "");
    EXPECT_EQ(Eval("Tarvel.AddonLoadRetry('x')"), "true");
    // The error inside the hook becomes one log entry instead of passing to the script that asked
    // for the load.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("hook x"), std::string::npos);
}

TEST_F(TarvelAddonTest, PCallLuaFileGivesTheFileResults) {
    testsupport::LogCapture log;
    EXPECT_EQ(Eval("table.concat({Tarvel.PCallLuaFile('lua/files/values')}, ',')"), "1,two");
    // select('#') tells no result from a nil result: a file that is missing gives none at all.
    EXPECT_EQ(Eval("select('#', Tarvel.PCallLuaFile('lua/files/missing'))"), "0");
    // The third argument becomes the environment of the file, so `y` lands in env. rawget looks
    // past any metatable on _G and shows that no global was made.
    EXPECT_EQ(Eval("(function() local env = {} local r = Tarvel.PCallLuaFile('lua/files/globals', nil, env) "
                   "return r .. ' ' .. env.y .. ' ' .. tostring(rawget(_G, 'y')) end)()"),
              "5 5 nil");
    log.Clear();
    EXPECT_EQ(Eval("select('#', Tarvel.PCallLuaFile('lua/files/bad'))"), "0");
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0].rfind("[CallLuaFile] failed call file lua/files/bad, err ", 0), 0u);
    EXPECT_NE(log.Errors()[0].find("file boom"), std::string::npos);
    // Results and errors alike must leave the Lua stack as it was, or repeated calls would pile up
    // values.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TarvelAddonTest, TimerQueueIsOneTablePerSceneObject) {
    testsupport::LogCapture log;
    engine::SceneObject* owner = engine::SceneObject::Create("owner");
    LuaToAddonMgr::PushObject(owner);
    lua_setglobal(L, "owner");
    // Two calls for the same object must give the identical table; rawequal rules out an equality
    // made by a metamethod.
    ASSERT_EQ(Run("q1 = Tarvel._Internal_GetTimerQueue(owner) q2 = Tarvel._Internal_GetTimerQueue(owner)"), "");
    EXPECT_EQ(Eval("type(q1) == 'table' and rawequal(q1, q2)"), "true");
    std::vector<DovaZur::LuaTimerQueue*> queues;
    owner->GetComponents(queues);
    // The second request has to reuse the component that the first one added, as a second queue
    // would split the object's timers.
    EXPECT_EQ(queues.size(), 1u);
    // A component stands for its scene object.
    LuaToAddonMgr::PushObject(vorn::Var::FromEngine(owner->GetComponent<DovaZur::LuaTimerQueue>()));
    lua_setglobal(L, "queue");
    EXPECT_EQ(Eval("rawequal(Tarvel._Internal_GetTimerQueue(queue), q1)"), "true");
    EXPECT_TRUE(log.Errors().empty());

    // The two bad arguments take different paths: a number holds no object and is reported as
    // null, while a type object is an object of the wrong kind. Both give no result.
    EXPECT_EQ(Eval("select('#', Tarvel._Internal_GetTimerQueue(5))"), "0");
    EXPECT_EQ(Eval("select('#', Tarvel._Internal_GetTimerQueue(vorn.typeof('Engine.SceneObject')))"), "0");
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(log.Errors()[0], "timer queue self pointer is null");
    EXPECT_EQ(log.Errors()[1].rfind("timer queue self pointer is bad type : ", 0), 0u) << log.Errors()[1];
}

}  // namespace
