// Cost of the script driver's timer pass: one TickUpdater pass over 100 frame timers whose
// functions return true, against 100 protected calls of the same functions with the
// traceback handler, made directly on the Lua API (the baseline). BM_Timer_PassRatio runs
// both in every iteration and reports "pass_ratio" (pass / baseline) and the baseline's
// nanoseconds per call.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AlternateRuns.h"
#include "StartedScript.h"
#include "script/GlobalTimer.h"
#include "script/LuaToAddonMgr.h"

namespace {

constexpr int kTimers = 100;

class TimerSession : public benchsupport::StartedScript {
public:
    TimerSession() {
        mDriver = mRoot->AddComponent<DovaZur::GlobalTimer>();
        for (int i = 0; i < kTimers; ++i) {
            luaL_dostring(L, "return function() return true end");
            auto fn = vorn::LuaFunction::FromStack(L, -1);
            lua_settop(L, 0);
            mFunctions.push_back(fn);
            mDriver->CreateTimer(fn, "bench", DovaZur::GlobalTimer::TimerType::Update);
        }
    }

    bool Pass() {
        mDriver->TickUpdater(DovaZur::GlobalTimer::TimerType::Update);
        return mDriver->timerUpdaters.size() == static_cast<std::size_t>(kTimers);
    }
    bool Baseline() {
        int kept = 0;
        for (auto it = mFunctions.rbegin(); it != mFunctions.rend(); ++it) {
            const int top = lua_gettop(L);
            LuaToAddonMgr::mBaseState->PushTraceback(L);
            (*it)->Push(L);
            if (lua_pcall(L, 0, 1, -2) == 0) kept += lua_toboolean(L, -1);
            lua_settop(L, top);
        }
        return kept == kTimers;
    }

private:
    DovaZur::GlobalTimer* mDriver = nullptr;
    std::vector<std::shared_ptr<vorn::LuaFunction>> mFunctions;
};

void BM_Timer_PassRatio(benchmark::State& state) {
    TimerSession session;
    auto t = benchsupport::Alternate(state, {[&] { return session.Baseline(); }, [&] { return session.Pass(); }});
    state.counters["pass_ratio"] = t[1] / t[0];
    state.counters["baseline_ns"] = benchsupport::PerOperationNs(state, t[0], kTimers);
}
BENCHMARK(BM_Timer_PassRatio);

}  // namespace
