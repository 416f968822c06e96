// Calls from the program into scripts, and the event delegates of widget event lists.
#include "foundation/log/FWDebugUtil.h"
#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"

namespace {

// Lua's status for a failure that is no Lua error: the C++ build's catch-all caught another
// exception and set no error value.
constexpr int kUndefinedStatus = -1;

void PushTraceback(lua_State* state) {
    if (vorn::ScriptState* runtime = vorn::ScriptState::Of(state)) {
        runtime->PushTraceback(state);
        return;
    }
    lua_getglobal(state, "traceback");
}

}  // namespace

std::int32_t LuaRgsHelper::PCallCreate(lua_State* state, const vorn::LuaFunction* fn) {
    std::int32_t top = lua_gettop(state);
    PushTraceback(state);
    if (fn)
        fn->Push(state);
    else
        lua_pushnil(state);
    return top;
}

void LuaRgsHelper::PCall(lua_State* state, std::int32_t top, std::int32_t args, std::int32_t ret) {
    int status = lua_pcall(state, args, ret, -(args + 2));
    if (status == 0) return;
    std::string text = "Unknown Lua Error";
    if (status != kUndefinedStatus && lua_isstring(state, -1)) text = lua_tostring(state, -1);
    lua_settop(state, top);
    FWDebugUtil::LogError("[PCall error]{0}", text);
    for (std::int32_t i = 0; i < ret; ++i) lua_pushnil(state);
}

void LuaRgsHelper::PCall(lua_State* state, std::int32_t top, std::int32_t args) {
    PCall(state, top, args, 0);
    lua_settop(state, top);
}

void LuaRgsHelper::VCall(const std::shared_ptr<vorn::LuaFunction>& fn) {
    std::shared_ptr<vorn::LuaFunction> held = fn;  // alive for the whole call
    if (!held) return;
    lua_State* state = held->State();
    if (!state) return;
    int base = lua_gettop(state);
    held->PCall(state, 0);  // throws vorn::ScriptException with the stack at base
    lua_settop(state, base);
}

// ---- event delegates ----

std::shared_ptr<LuaRgsHelper::LuaEventDelegate> LuaRgsHelper::EventDelegate_Get(EventDelegateList& list) {
    for (const auto& entry : list)
        if (auto script = std::dynamic_pointer_cast<LuaEventDelegate>(entry)) return script;
    auto made = std::make_shared<LuaEventDelegate>(std::make_shared<ConvertionDelegateV<>>());
    list.push_back(made);
    return made;
}

void LuaRgsHelper::EventDelegate_Put(EventDelegateList& list) { Put(EventDelegate_Get(list)); }

void LuaRgsHelper::EventDelegate_Set(EventDelegateList& list) {
    std::shared_ptr<vorn::LuaFunction> fn = Get<std::shared_ptr<vorn::LuaFunction>>(3);
    if (fn) {
        EventDelegate_Get(list)->luaDelegate->m_function = std::move(fn);
        return;
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (std::dynamic_pointer_cast<LuaEventDelegate>(*it)) {
            list.erase(it);
            return;
        }
    }
}
