// The script driver: timers by kind and result, their order, timers made or the driver
// unloaded from inside a pass, the action queue, the collector check, and the live driver.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScriptFixture.h"
#include "script/GlobalTimer.h"
#include "support/TestSupport.h"

namespace scripttest {
namespace {

using DovaZur::GlobalTimer;
using TimerType = GlobalTimer::TimerType;
using WeakRecord = LuaToAddonMgr::Weak::TypeRecord_Weak;

// The driver with its engine callbacks callable, so a test chooses which kind runs.
class Driver : public GlobalTimer {
public:
    using GlobalTimer::FixedUpdate;
    using GlobalTimer::LateUpdate;
    using GlobalTimer::Update;
};

// Script functions for timers: unloadDriver() and addTimer(fn, name, type).
int UnloadDriver(lua_State*) {
    // Script calls this from a timer, so the unload happens while the driver's own walk is still
    // on the stack.
    GlobalTimer::Unload();
    return 0;
}
// destroyDriver(): destroys the live driver at once (its component, or its object).
int DestroyDriver(lua_State* L) {
    // The target starts as the component. A true argument swaps it for the scene object, whose
    // destruction takes the component with it. The null check keeps sceneObject() from being
    // called when no driver is live.
    engine::Object* driver = GlobalTimer::instance;
    if (lua_toboolean(L, 1) && driver) driver = &GlobalTimer::instance->sceneObject();
    engine::Object::DestroyImmediate(driver);
    return 0;
}
// The kind arrives as a plain integer, where 0 is Update. The timer goes to the live driver, which
// is not always the fixture's mDriver.
int AddTimer(lua_State* L) {
    auto fn = vorn::LuaFunction::FromStack(L, 1);
    GlobalTimer::instance->CreateTimer(fn, luaL_checkstring(L, 2), static_cast<TimerType>(luaL_checkint(L, 3)));
    return 0;
}

// Gives each test one driver on the root object. The action queue and weakPush are static and
// outlive a test, so both are reset before and after it.
class GlobalTimerTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        GlobalTimer::queue.Clear();
        WeakRecord::weakPush = 0;
        // L is null when the runtime was not started. The script globals need a state, but the
        // driver below is made either way.
        if (L) {
            ASSERT_EQ(Run("calls = {}"), "");
            SetGlobalFunction("unloadDriver", UnloadDriver);
            SetGlobalFunction("addTimer", AddTimer);
            SetGlobalFunction("destroyDriver", DestroyDriver);
        }
        // The only driver: one the runtime's start may have added goes first.
        std::vector<GlobalTimer*> started;
        // The drivers are gathered first, so destroying them does not disturb the search. One left
        // over would get the engine's frames beside the driver that the test measures.
        mRoot->GetComponents(started);
        for (GlobalTimer* driver : started) engine::Object::DestroyImmediate(driver);
        mDriver = mRoot->AddComponent<Driver>();
    }
    void TearDown() override {
        // Actions still queued may capture locals of the finished test by reference, so they are
        // dropped here without being run.
        GlobalTimer::queue.Clear();
        WeakRecord::weakPush = 0;
        ScriptFixture::TearDown();
    }

    // A timer whose function is the chunk's function expression.
    std::shared_ptr<vorn::LuaFunction> Timer(const std::string& function, TimerType type, const std::string& name = "t") {
        // EXPECT is used because gtest's ASSERT macros need a function returning void. The chunk
        // leaves the function on the stack; FromStack takes hold of it before the pop removes that
        // slot.
        EXPECT_EQ(Run("return " + function, 1), "");
        auto fn = vorn::LuaFunction::FromStack(L, -1);
        lua_pop(L, 1);
        EXPECT_NE(fn, nullptr);
        mDriver->CreateTimer(fn, name, type);
        // Returned so that a test can ask IsAlive() after the driver has dropped the timer.
        return fn;
    }
    // A timer that appends its tag to `calls` and then returns `result` (Lua text).
    void Recording(const std::string& tag, TimerType type, const std::string& result = "true") {
        // The tag is both the timer's name and the recorded text, and it is pasted between single
        // quotes, so it must not contain one. A result of "false" makes a timer that runs once.
        Timer("function() calls[#calls + 1] = '" + tag + "'; return " + result + " end", type, tag);
    }
    std::string Calls() { return Eval("table.concat(calls, ' ')"); }

    // Not owned: the component belongs to its scene object. Tests that destroy the driver set this
    // to null, since the pointer would dangle.
    Driver* mDriver = nullptr;
};

TEST_F(GlobalTimerTest, ATimerRunsWhileItReturnsTrue) {
    struct Case {
        const char* body;
        int runs;
    };
    // The result is judged by Lua truth, so 1 keeps a timer going just as true does. No result
    // counts like nil, and an error ends the timer too.
    const std::vector<Case> cases = {
        {"return true", 5}, {"return 1", 5},          {"return nil", 1},
        {"return false", 1}, {"", 1} /* nothing */, {"error('boom')", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        testsupport::LogCapture log;
        ASSERT_EQ(Run("runs = 0"), "");
        auto fn = Timer(std::string("function() runs = runs + 1; ") + c.body + " end", TimerType::Update);
        // Taken after Timer() has popped its function, so the later check shows that five passes
        // leave the stack level, even when the function raised an error.
        const std::int32_t top = lua_gettop(L);
        for (int frame = 0; frame < 5; ++frame) mDriver->Update();
        EXPECT_EQ(Eval("runs"), std::to_string(c.runs));
        EXPECT_EQ(lua_gettop(L), top);
        EXPECT_EQ(mDriver->timerUpdaters.size(), c.runs == 5 ? 1u : 0u);
        // The test's own fn still holds the object here; what has ended is its hold on the Lua
        // function.
        EXPECT_EQ(fn->IsAlive(), c.runs == 5) << "an ended timer's function is released";
        const bool failing = std::string(c.body).find("error") != std::string::npos;
        // One error for five frames: the failing timer is removed on its first run and cannot log
        // again.
        ASSERT_EQ(log.Errors().size(), failing ? 1u : 0u);
        if (failing) {
            // rfind with position 0 can match only at the start, so 0 means that the line begins
            // with this prefix.
            EXPECT_EQ(log.Errors()[0].rfind("[PCall error]", 0), 0u) << log.Errors()[0];
            EXPECT_NE(log.Errors()[0].find("boom"), std::string::npos);
        }
        // The two cases that keep their timer would otherwise leak into the next one. Both
        // functions add to the global runs, so "return 1" would count 10 instead of 5.
        mDriver->timerUpdaters.clear();
    }
}

TEST_F(GlobalTimerTest, EachKindRunsOnlyInItsOwnCallbackNewestFirst) {
    Recording("u1", TimerType::Update);
    Recording("l1", TimerType::LateUpdate);
    Recording("f1", TimerType::FixedUpdate);
    Recording("u2", TimerType::Update);
    Recording("l2", TimerType::LateUpdate);
    Recording("f2", TimerType::FixedUpdate);
    // Ids start at 1 and are shared by the three kinds, which also share one list in the order of
    // creation. Six timers therefore give seed 6, and the last entry is f2.
    EXPECT_EQ(mDriver->timerTickerSeed, 6);
    EXPECT_EQ(mDriver->timerUpdaters.back().id, 6);
    EXPECT_EQ(mDriver->timerUpdaters.back().name, "f2");

    mDriver->Update();
    EXPECT_EQ(Calls(), "u2 u1");
    mDriver->LateUpdate();
    EXPECT_EQ(Calls(), "u2 u1 l2 l1");
    mDriver->FixedUpdate();
    EXPECT_EQ(Calls(), "u2 u1 l2 l1 f2 f1");
    EXPECT_EQ(mDriver->tickUpdate, 1);
    EXPECT_EQ(mDriver->tickLateUpdate, 1);
    EXPECT_EQ(mDriver->tickFixedUpdate, 1);

    // Driven by the engine's frames: every kind as often as its counter says.
    ASSERT_EQ(Run("calls = {}; counts = {u = 0, l = 0, f = 0}"), "");
    // Removes the six recording timers, so the counts below come from the three new ones alone.
    mDriver->timerUpdaters.clear();
    Timer("function() counts.u = counts.u + 1; return true end", TimerType::Update);
    Timer("function() counts.l = counts.l + 1; return true end", TimerType::LateUpdate);
    Timer("function() counts.f = counts.f + 1; return true end", TimerType::FixedUpdate);
    // How many fixed steps fall into ten frames depends on the engine's clock, so the test
    // compares the difference with the script's count rather than a set number. The other two
    // counters are exact: 1 direct call + 10 frames = 11.
    const std::int32_t fixedBefore = mDriver->tickFixedUpdate;
    for (int frame = 0; frame < 10; ++frame) mRuntime->RunFrame();
    EXPECT_EQ(mDriver->tickUpdate, 11);
    EXPECT_EQ(mDriver->tickLateUpdate, 11);
    EXPECT_EQ(Eval("counts.u"), "10");
    EXPECT_EQ(Eval("counts.l"), "10");
    // Without this the next comparison could pass as 0 against 0.
    EXPECT_GT(mDriver->tickFixedUpdate - fixedBefore, 0);
    EXPECT_EQ(Eval("counts.f"), std::to_string(mDriver->tickFixedUpdate - fixedBefore));
}

TEST_F(GlobalTimerTest, ATimerMadeDuringAPassFirstRunsInTheNextPass) {
    // Ids by creation: oldest 1, old 2, maker 3. The timer that maker adds during the pass gets 4.
    Recording("oldest", TimerType::Update, "false");
    Recording("old", TimerType::Update);
    Timer(
        "function() calls[#calls + 1] = 'maker'; addTimer(function() calls[#calls + 1] = 'new'; return false end, "
        "'new', 0); return false end",
        TimerType::Update, "maker");
    // The walk: maker (appends "new", which is not visited now), old, oldest.
    mDriver->Update();
    EXPECT_EQ(Calls(), "maker old oldest");
    // maker and oldest returned false and are gone. Removing them during the walk keeps the order
    // of the rest, with the new timer last.
    ASSERT_EQ(mDriver->timerUpdaters.size(), 2u);
    EXPECT_EQ(mDriver->timerUpdaters[0].name, "old");
    EXPECT_EQ(mDriver->timerUpdaters[1].name, "new");
    EXPECT_EQ(mDriver->timerUpdaters[1].id, 4);
    // The new timer is now the newest, so it runs before old. It returns false, which leaves only
    // old in the list.
    mDriver->Update();
    EXPECT_EQ(Calls(), "maker old oldest new old");
    EXPECT_EQ(mDriver->timerUpdaters.size(), 1u);
}

TEST_F(GlobalTimerTest, AfterUnloadNothingRunsAndTheCountersStay) {
    Recording("older", TimerType::Update);
    // It returns true, which would normally keep it, yet the list must be empty afterwards: Unload
    // wins over the result of the timer that called it.
    Timer("function() calls[#calls + 1] = 'unloader'; unloadDriver(); return true end", TimerType::Update);
    Recording("late", TimerType::LateUpdate);
    int actions = 0;
    GlobalTimer::Post([&] { ++actions; });

    // A timer unloads the driver: the walk ends there, and the queue is not drained.
    mDriver->Update();
    EXPECT_EQ(Calls(), "unloader");
    EXPECT_TRUE(mDriver->unloaded);
    EXPECT_TRUE(mDriver->timerUpdaters.empty());
    EXPECT_EQ(actions, 0);
    // The pass that was cut short still counts; only later callbacks leave the counter alone.
    EXPECT_EQ(mDriver->tickUpdate, 1);

    // Tried both through engine frames and by direct calls, so neither route may revive an
    // unloaded driver.
    for (int frame = 0; frame < 3; ++frame) mRuntime->RunFrame();
    mDriver->Update();
    mDriver->LateUpdate();
    mDriver->FixedUpdate();
    EXPECT_EQ(Calls(), "unloader");
    EXPECT_EQ(actions, 0);
    // Unload leaves the posted action in the queue: it is neither run nor dropped.
    EXPECT_EQ(GlobalTimer::queue.Count(), 1u);
    EXPECT_EQ(mDriver->tickUpdate, 1);
    EXPECT_EQ(mDriver->tickLateUpdate, 0);
    EXPECT_EQ(mDriver->tickFixedUpdate, 0);
    // For good: a second Unload changes nothing, and timers made now never run.
    GlobalTimer::Unload();
    Recording("after", TimerType::Update);
    mDriver->Update();
    EXPECT_EQ(Calls(), "unloader");
}

// A timer destroys the driver (its component, or the object it is on) at once: the walk and
// the callback end there, and the frames go on without it.
TEST_F(GlobalTimerTest, ATimerThatDestroysTheDriverEndsItsPassCleanly) {
    for (bool object : {false, true}) {
        SCOPED_TRACE(object ? "its object" : "its component");
        ASSERT_EQ(Run("calls = {}"), "");
        // A host of its own, so that destroying the whole object does not take the fixture's root
        // with it.
        engine::SceneObject* host = engine::SceneObject::Create("host");
        auto* driver = host->AddComponent<Driver>();
        // Timer() and Recording() add to mDriver, so it must point at the new driver. The script's
        // destroyDriver finds the same one through instance, which is the newest driver.
        mDriver = driver;
        Recording("older", TimerType::Update);
        Timer(std::string("function() calls[#calls + 1] = 'destroyer'; destroyDriver(") + (object ? "true" : "false") +
                  "); return true end",
              TimerType::Update);
        Recording("late", TimerType::LateUpdate);
        int actions = 0;
        GlobalTimer::Post([&] { ++actions; });
        // A Ref can be asked whether its object still exists. The raw pointer must not be used
        // after Update() returns, because the driver is destroyed inside that call.
        const engine::Ref<GlobalTimer> alive(driver);
        const std::int32_t top = lua_gettop(L);
        driver->Update();
        mDriver = nullptr;
        EXPECT_FALSE(alive);
        // The driver from SetUp is still on the root object, so the live role is not handed back
        // to an older driver.
        EXPECT_EQ(GlobalTimer::instance, nullptr);
        EXPECT_EQ(Calls(), "destroyer") << "the older timer is not run by a driver that is gone";
        EXPECT_EQ(actions, 0) << "nor is the queue drained";
        EXPECT_EQ(lua_gettop(L), top);
        for (int frame = 0; frame < 3; ++frame) mRuntime->RunFrame();
        EXPECT_EQ(Calls(), "destroyer");
        // The posted action refers to this iteration's actions variable, so it must leave the
        // queue before that variable goes out of scope.
        GlobalTimer::queue.Clear();
    }
}

TEST_F(GlobalTimerTest, TheLiveDriverIsTheNewestAndIsClearedOnlyByItself) {
    EXPECT_EQ(GlobalTimer::instance, mDriver);
    engine::SceneObject* other = engine::SceneObject::Create("other");
    auto* second = other->AddComponent<Driver>();
    EXPECT_EQ(GlobalTimer::instance, second);
    // The first one goes: the live driver stays.
    engine::Object::DestroyImmediate(mDriver);
    mDriver = nullptr;
    EXPECT_EQ(GlobalTimer::instance, second);
    // Destroys the object rather than the component, and the live driver is cleared by that route
    // as well.
    engine::Object::DestroyImmediate(other);
    EXPECT_EQ(GlobalTimer::instance, nullptr);
    GlobalTimer::Unload();  // no driver: nothing
}

TEST_F(GlobalTimerTest, TheQueueDrainsInOrderUntilAnActionThrows) {
    std::vector<std::string> ran;
    GlobalTimer::Post([&] {
        ran.push_back("a");
        // Posted while the queue is draining, and still run in the same Update: the drain goes on
        // until the queue is empty instead of stopping at its starting length.
        GlobalTimer::Post([&] { ran.push_back("queued meanwhile"); });
    });
    GlobalTimer::Post([&] { ran.push_back("b"); });
    mDriver->Update();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "queued meanwhile"}));
    EXPECT_EQ(GlobalTimer::queue.Count(), 0u);

    // A throwing action ends the drain; the rest waits for the next frame.
    ran.clear();
    GlobalTimer::Post([&] { ran.push_back("first"); });
    GlobalTimer::Post([] { throw std::runtime_error("action failed"); });
    GlobalTimer::Post([&] { ran.push_back("later"); });
    // Called directly, Update lets the exception through to the caller.
    EXPECT_THROW(mDriver->Update(), std::runtime_error);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    // Three were posted: one ran, the throwing one was removed before it ran, and "later" remains.
    // If the thrower stayed at the front, it would block the queue in every frame.
    EXPECT_EQ(GlobalTimer::queue.Count(), 1u);

    // Through the engine's frame: the failure is logged by its per-component catch.
    GlobalTimer::queue.Clear();
    GlobalTimer::Post([] { throw std::runtime_error("action failed"); });
    GlobalTimer::Post([&] { ran.push_back("next frame"); });
    {
        testsupport::LogCapture log;
        mRuntime->RunFrame();
        EXPECT_TRUE(log.Contains("action failed"));
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    // The failed action is already gone, so this frame reaches the one behind it.
    mRuntime->RunFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "next frame"}));
}

class GlobalTimerWithoutRuntime : public GlobalTimerTest {
protected:
    void SetUp() override {
        // Must be set before the base SetUp, which decides there whether to start the runtime.
        mStartInSetUp = false;
        GlobalTimerTest::SetUp();
    }
};

TEST_F(GlobalTimerWithoutRuntime, TheCountersAdvanceAndNothingElseRuns) {
    ASSERT_EQ(LuaToAddonMgr::mScriptMgr, nullptr);
    int actions = 0;
    GlobalTimer::Post([&] { ++actions; });
    // Far above the count at which a late frame forces a collector step, so an unchanged value
    // shows that the check is skipped without a script manager.
    WeakRecord::weakPush = 5000;
    mDriver->Update();
    mDriver->LateUpdate();
    mDriver->FixedUpdate();
    EXPECT_EQ(mDriver->tickUpdate, 1);
    EXPECT_EQ(mDriver->tickLateUpdate, 1);
    EXPECT_EQ(mDriver->tickFixedUpdate, 1);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(WeakRecord::weakPush, 5000);
}

// The collector check, seen through its log lines (logging on).
class GlobalTimerCollector : public GlobalTimerTest {
protected:
    // Counts lines that begin with the step's prefix, adding each comparison as 0 or 1. The driver
    // writes them only while luaGCLogEnable is set, so 0 does not prove that no step ran.
    int ForcedSteps(const testsupport::LogCapture& log) const {
        int steps = 0;
        for (const auto& line : log.Lines()) steps += line.text.rfind("Weak force GC diff : ", 0) == 0;
        return steps;
    }
};

TEST_F(GlobalTimerCollector, AStepIsForcedOnlyAboveTheTrigger) {
    mDriver->luaGCLogEnable = true;
    testsupport::LogCapture log;
    // Exactly at the default trigger: the count must exceed it, so 1000 forces nothing and 1001
    // does.
    WeakRecord::weakPush = 1000;
    mDriver->LateUpdate();
    mDriver->Update();
    mDriver->FixedUpdate();
    EXPECT_EQ(ForcedSteps(log), 0);
    EXPECT_EQ(WeakRecord::weakPush, 1000);

    WeakRecord::weakPush = 1001;
    mDriver->Update();
    mDriver->FixedUpdate();
    EXPECT_EQ(ForcedSteps(log), 0) << "only late frames step";
    mDriver->LateUpdate();
    EXPECT_EQ(ForcedSteps(log), 1);
    EXPECT_TRUE(log.Contains("Perf [Weak force GC] : ")) << "inside the timing scope";

    // The trigger is the driver's own setting.
    log.Clear();
    // Set afresh because the step above may or may not have reset it. 20 is over the new trigger
    // of 10 but far below the default.
    WeakRecord::weakPush = 20;
    mDriver->luaGCTrigger = 10;
    mDriver->LateUpdate();
    EXPECT_EQ(ForcedSteps(log), 1);
}

TEST_F(GlobalTimerCollector, TheCountIsResetOnlyByAFinishedCycle) {
    // Enough live data that a step of the smallest size cannot finish a cycle at once.
    ASSERT_EQ(Run("keep = {}; for i = 1, 20000 do keep[i] = {i} end"), "");
    // A full collection first, so that the baseline holds no garbage which the later steps would
    // also remove.
    lua_gc(L, LUA_GCCOLLECT, 0);
    vorn::ObjectTable& objects = LuaToAddonMgr::mBaseState->Translator();
    const std::size_t baseline = objects.Count();
    engine::SceneObject* so = engine::SceneObject::Create("pushed");
    lua_settop(L, 0);
    // Each push of the same object adds its own table entry, and each pop leaves a userdata that
    // nothing holds. 1001 is one more than the default trigger.
    for (int i = 0; i < 1001; ++i) {
        LuaToAddonMgr::PushObject(so);
        lua_pop(L, 1);
    }
    ASSERT_EQ(WeakRecord::weakPush, 1001);
    ASSERT_EQ(objects.Count(), baseline + 1001);

    for (bool logged : {false, true}) {
        SCOPED_TRACE(logged ? "logged" : "silent");
        mDriver->luaGCLogEnable = logged;
        mDriver->luaGCStep = 1;
        testsupport::LogCapture log;
        int steps = 0;
        // The limit keeps the test from hanging if no cycle ever finishes.
        while (WeakRecord::weakPush != 0 && steps < 100000) {
            EXPECT_EQ(WeakRecord::weakPush, 1001) << "unchanged until the cycle is finished";
            mDriver->LateUpdate();
            ++steps;
        }
        EXPECT_EQ(WeakRecord::weakPush, 0);
        EXPECT_GT(steps, 1) << "one step per late frame";
        EXPECT_EQ(objects.Count(), baseline) << "the pushed userdata were collected";
        EXPECT_EQ(ForcedSteps(log), logged ? steps : 0);
        if (logged) {
            // Every line: the entries gone in that step / the entries left.
            std::size_t gone = 0;
            for (const auto& line : log.Lines()) {
                if (line.text.rfind("Weak force GC diff : ", 0) != 0) continue;
                // With a line ending in "5/40", numbers is "5/40" and the part before the slash
                // adds 5 to gone.
                const std::string numbers = line.text.substr(std::string("Weak force GC diff : ").size());
                gone += std::stoul(numbers.substr(0, numbers.find('/')));
            }
            EXPECT_EQ(gone, 1001u);
            EXPECT_TRUE(log.Contains("/" + std::to_string(baseline)));
        }
        // Again, for the second form.
        for (int i = 0; i < 1001; ++i) {
            // Brings the count and the table back to their state before the loop, so the logged
            // round starts from the same 1001 entries.
            LuaToAddonMgr::PushObject(so);
            lua_pop(L, 1);
        }
    }
}

}  // namespace
}  // namespace scripttest
