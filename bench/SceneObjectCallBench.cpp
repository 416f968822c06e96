// Cost of a scene-object method call from a script: a loop calling obj:GO_SetPosition(x, y)
// on one scene object (the lookup through the class metatable, then the single native
// entry), against the same body registered as a module function and called as
// f(obj, x, y) (the baseline). BM_SceneObject_MethodRatio runs both in every iteration and
// reports "method_ratio" (method / baseline) and the baseline's nanoseconds per call.
#include <benchmark/benchmark.h>

#include "AlternateRuns.h"
#include "StartedScript.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/ScriptApi.h"

namespace {

constexpr int kCalls = 1000;

class SceneObjectSession : public benchsupport::StartedScript {
public:
    SceneObjectSession() : StartedScript(&ScriptApi::Install) {
        {
            LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("SceneObjectBench");
            LuaRgsHelper::FunctionX("SetPosition", &LuaToSceneObject::GO_SetPosition);
        }
        mObject = engine::SceneObject::Create("obj", mRoot);
        mMethod = Loop("return function(obj, n) for i = 1, n do obj:GO_SetPosition(i, i) end end");
        mModule = Loop(
            "return function(obj, n) local f = SceneObjectBench.SetPosition\n"
            "for i = 1, n do f(obj, i, i) end end");
    }
    ~SceneObjectSession() {
        luaL_unref(L, LUA_REGISTRYINDEX, mMethod);
        luaL_unref(L, LUA_REGISTRYINDEX, mModule);
    }

    bool Run(int loop) {
        const int top = lua_gettop(L);
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        LuaToAddonMgr::PushObject(mObject);
        lua_pushinteger(L, kCalls);
        bool ok = lua_pcall(L, 2, 0, 0) == 0;
        lua_settop(L, top);
        return ok && mObject->transform().localPosition().x == static_cast<float>(kCalls);
    }

    int mMethod = LUA_NOREF;
    int mModule = LUA_NOREF;

private:
    int Loop(const char* code) {
        if (luaL_dostring(L, code) != 0) return LUA_NOREF;
        return luaL_ref(L, LUA_REGISTRYINDEX);
    }

    engine::SceneObject* mObject = nullptr;
};

void BM_SceneObject_MethodRatio(benchmark::State& state) {
    SceneObjectSession session;
    auto t = benchsupport::Alternate(state, {[&] { return session.Run(session.mModule); },
                                             [&] { return session.Run(session.mMethod); }});
    state.counters["method_ratio"] = t[1] / t[0];
    state.counters["baseline_ns"] = benchsupport::PerOperationNs(state, t[0], kCalls);
}
BENCHMARK(BM_SceneObject_MethodRatio);

}  // namespace
