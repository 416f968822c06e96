// Cost of a script call into the program: a script loop calling a registered program
// function through the single native entry, against the same function registered as a
// plain C function (the baseline), and the same call through a module table. Each case
// reports seconds per call ("per_call"); BM_ScriptCall_EntryRatio times the three loops in
// one run and reports the entry's cost and the module call's cost as ratios of the plain
// call ("entry_ratio", "module_ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AlternateRuns.h"
#include "StartedScript.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"

namespace {

constexpr int kCalls = 100000;

// The program function: reads a number, returns it plus one.
int AddOne(lua_State* state) {
    lua_pushnumber(state, lua_tonumber(state, 1) + 1);
    return 1;
}

// The typed body and the same body on the raw API.
int TypedBody(lua_State*) {
    std::int32_t i = LuaRgsHelper::Get<std::int32_t>(1);
    float f = LuaRgsHelper::Get<float>(2);
    std::string text = LuaRgsHelper::Get<std::string>(3);
    return LuaRgsHelper::Put<std::int32_t>(i + static_cast<std::int32_t>(f) + static_cast<std::int32_t>(text.size()));
}
int RawBody(lua_State* state) {
    auto i = static_cast<std::int32_t>(lua_tonumber(state, 1));
    auto f = static_cast<float>(lua_tonumber(state, 2));
    std::size_t length = 0;
    const char* text = lua_tolstring(state, 3, &length);
    if (!text) length = 0;
    lua_pushinteger(state, i + static_cast<std::int32_t>(f) + static_cast<std::int32_t>(length));
    return 1;
}

struct Plain {
    virtual ~Plain() = default;
};

// A started runtime with the function registered three ways.
class Session : public benchsupport::StartedScript {
public:
    Session() {
        lua_pushcfunction(L, AddOne);
        lua_setglobal(L, "plainAddOne");
        LuaRgsHelper::SafeCall::Push("AddOne", AddOne);
        lua_setglobal(L, "entryAddOne");
        {
            LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Bench.Math");
            LuaRgsHelper::FunctionX("AddOne", AddOne);
        }
        Load("plain", "local f = plainAddOne local x = 0 for i = 1, n do x = f(x) end return x");
        Load("entry", "local f = entryAddOne local x = 0 for i = 1, n do x = f(x) end return x");
        Load("module", "local x = 0 for i = 1, n do x = Bench.Math.AddOne(x) end return x");
        LuaRgsHelper::SafeCall::Push("Typed", TypedBody);
        lua_setglobal(L, "typedBody");
        LuaRgsHelper::SafeCall::Push("Raw", RawBody);
        lua_setglobal(L, "rawBody");
        // Each call gives i + 1 + 5: the last, less 6, is n.
        Load("typed", "local f = typedBody local x = 0 for i = 1, n do x = f(i, 1.5, 'short') end return x - 6");
        Load("raw", "local f = rawBody local x = 0 for i = 1, n do x = f(i, 1.5, 'short') end return x - 6");
        mObject = engine::SceneObject::Create("pushed");
        mPlain = std::make_shared<Plain>();
    }

    // Pushes the scene object (weak) or the class object (plain) n times.
    void PushLoop(bool weak, int n) {
        vorn::Var object = weak ? vorn::Var::FromEngine(mObject) : vorn::Var::FromShared(mPlain);
        for (int i = 0; i < n; ++i) {
            LuaToAddonMgr::PushObject(object);
            lua_pop(L, 1);
        }
    }

    // Runs one loop of n calls; false when the script failed.
    bool Loop(const char* which, int n) {
        lua_getglobal(L, which);
        lua_pushnumber(L, n);
        bool ok = lua_pcall(L, 1, 1, 0) == 0 && lua_tonumber(L, -1) == n;
        lua_settop(L, 0);
        return ok;
    }

private:
    void Load(const char* name, const std::string& body) {
        std::string code = "local n = ... " + body;
        luaL_loadbuffer(L, code.data(), code.size(), name);
        lua_setglobal(L, name);
    }

    engine::SceneObject* mObject = nullptr;
    std::shared_ptr<Plain> mPlain;
};

void PerCall(benchmark::State& state) {
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(kCalls),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void RunLoop(benchmark::State& state, const char* which) {
    Session session;
    for (auto _ : state)
        if (!session.Loop(which, kCalls)) state.SkipWithError("the script loop failed");
    PerCall(state);
}

void BM_Baseline_PlainCFunction(benchmark::State& state) { RunLoop(state, "plain"); }
BENCHMARK(BM_Baseline_PlainCFunction);

void BM_ScriptCall_SingleEntry(benchmark::State& state) { RunLoop(state, "entry"); }
BENCHMARK(BM_ScriptCall_SingleEntry);

void BM_ScriptCall_ModuleTable(benchmark::State& state) { RunLoop(state, "module"); }
BENCHMARK(BM_ScriptCall_ModuleTable);

using benchsupport::Alternate;
using benchsupport::PerOperationNs;

void BM_ScriptCall_EntryRatio(benchmark::State& state) {
    Session session;
    auto t = Alternate(state, {[&] { return session.Loop("plain", kCalls); }, [&] { return session.Loop("entry", kCalls); },
                               [&] { return session.Loop("module", kCalls); }});
    state.counters["entry_ratio"] = t[1] / t[0];
    state.counters["module_ratio"] = t[2] / t[0];
    state.counters["plain_ns"] = PerOperationNs(state, t[0], kCalls);
}
BENCHMARK(BM_ScriptCall_EntryRatio);

void BM_ScriptCall_TypedAccessRatio(benchmark::State& state) {
    Session session;
    auto t = Alternate(state, {[&] { return session.Loop("raw", kCalls); }, [&] { return session.Loop("typed", kCalls); }});
    state.counters["typed_ratio"] = t[1] / t[0];
    state.counters["raw_ns"] = PerOperationNs(state, t[0], kCalls);
}
BENCHMARK(BM_ScriptCall_TypedAccessRatio);

void BM_ObjectPush_WeakRatio(benchmark::State& state) {
    Session session;
    constexpr int kPushes = 1000;
    auto t = Alternate(state, {[&] { return session.PushLoop(false, kPushes), true; },
                               [&] { return session.PushLoop(true, kPushes), true; }});
    state.counters["weak_ratio"] = t[1] / t[0];
    state.counters["plain_ns"] = PerOperationNs(state, t[0], kPushes);
}
BENCHMARK(BM_ObjectPush_WeakRatio);

}  // namespace
