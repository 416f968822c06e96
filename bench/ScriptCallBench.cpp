// Cost of a script call into the program: a script loop calling a registered program
// function through the single native entry, against the same function registered as a
// plain C function (the baseline), and the same call through a module table. Each case
// reports seconds per call ("per_call"); BM_ScriptCall_EntryRatio times the three loops in
// one run and reports the entry's cost and the module call's cost as ratios of the plain
// call ("entry_ratio", "module_ratio").
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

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

// A started runtime with the function registered three ways.
class Session {
public:
    Session() {
        LuaToAddonMgr::Reset();
        mRoot = engine::SceneObject::Create("root");
        engine::SceneObject* root = mRoot;
        LuaToAddonMgr::SetRootSource([root]() -> std::optional<LuaToAddonMgr::RootFacts> {
            return LuaToAddonMgr::RootFacts{root, 1, 0};
        });
        LuaToAddonMgr::Init();
        L = LuaToAddonMgr::m_L;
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
    }
    ~Session() { LuaToAddonMgr::Reset(); }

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

    engine::Runtime mRuntime;
    engine::SceneObject* mRoot = nullptr;
    lua_State* L = nullptr;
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

// The three loops alternate inside one benchmark, so the ratios compare like with like.
void BM_ScriptCall_EntryRatio(benchmark::State& state) {
    Session session;
    using Clock = std::chrono::steady_clock;
    Clock::duration plain{}, entry{}, module{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        bool ok = session.Loop("plain", kCalls);
        auto t1 = Clock::now();
        ok = session.Loop("entry", kCalls) && ok;
        auto t2 = Clock::now();
        ok = session.Loop("module", kCalls) && ok;
        auto t3 = Clock::now();
        if (!ok) state.SkipWithError("a script loop failed");
        plain += t1 - t0;
        entry += t2 - t1;
        module += t3 - t2;
    }
    double base = std::chrono::duration<double>(plain).count();
    state.counters["entry_ratio"] = std::chrono::duration<double>(entry).count() / base;
    state.counters["module_ratio"] = std::chrono::duration<double>(module).count() / base;
    state.counters["plain_ns"] = 1e9 * base / (static_cast<double>(state.iterations()) * kCalls);
}
BENCHMARK(BM_ScriptCall_EntryRatio);

}  // namespace
