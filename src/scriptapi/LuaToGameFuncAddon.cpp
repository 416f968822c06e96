// The Tarvel module's add-on functions: LoadModule, AddonLoadRetry, AddonLoadCallback,
// PCallLuaFile, and the timer table of a scene object.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "foundation/log/FWDebugUtil.h"
#include "script/ConvertionDelegate.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/ComponentOf.h"
#include "scriptapi/LuaTimerQueue.h"
#include "scriptapi/LuaToGameFunc.h"
#include "scriptapi/ScriptArgs.h"

using ScriptApi::RawText;

// Returns a boolean, not the module. A first argument that yields no text gives false without
// GetModule being called.
int LuaToGameFunc::LoadModule(lua_State* L) {
    std::string name;
    bool found = RawText(L, 1, name) && LuaToAddonMgr::GetModule(L, name) != nullptr;
    lua_pushboolean(L, found);
    return 1;
}

int LuaToGameFunc::AddonLoadRetry(lua_State* L) {
    std::string name;
    LuaToAddonMgr::AddonRef addon;
    // addon stays empty when there is no text, no add-on registry yet or no entry of that name;
    // all three end as false.
    if (RawText(L, 1, name) && LuaToAddonMgr::mAddons) addon = LuaToAddonMgr::mAddons->Find(name);
    bool result = false;
    if (!addon) {
        result = false;
    } else if (addon->m_Ref_Module < 0) {
        result = LuaToAddonMgr::GetModule(L, name) != nullptr;
    } else {
        LuaToAddonMgr::LoadModuleScript(*addon);
        result = true;
    }
    lua_pushboolean(L, result);
    return 1;
}

int LuaToGameFunc::AddonLoadCallback(lua_State* L) {
    if (!lua_isfunction(L, 1)) {
        LuaToAddonMgr::AddonLoadedCallback = nullptr;
        return 0;
    }
    std::shared_ptr<ConvertionDelegateV<std::string>> hook =
        LuaRgsHelper::MakeDelegateV<std::string>(vorn::LuaFunction::FromStack(L, 1));
    // The lambda shares ownership of hook, so the delegate lives until the callback is replaced or
    // cleared.
    LuaToAddonMgr::AddonLoadedCallback = [hook](lua_State* state, const std::string& name) {
        hook->InvokeL(state, name);
    };
    return 0;
}

int LuaToGameFunc::PCallLuaFile(lua_State* L) {
    // Read before the chunk is loaded, while the stack still holds only the arguments.
    bool withEnv = lua_istable(L, 3);
    std::string file = LuaRgsHelper::Get<std::string>(1);
    if (!LuaToAddonMgr::LoadRawFile(file, ".bytes")) return 0;
    if (withEnv) {
        lua_pushvalue(L, 3);
        // Pops the environment table and leaves the chunk on top.
        lua_setfenv(L, -2);
    }
    // With three arguments the chunk is at 4 and base is 3. The traceback handler goes in at 4 and
    // moves the chunk to 5. After two results the top is 6; removing the handler makes it 5, and 5
    // - 3 gives the count 2.
    int base = lua_gettop(L) - 1;  // below the chunk
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    lua_insert(L, base + 1);
    int status = lua_pcall(L, 0, LUA_MULTRET, base + 1);
    if (status != 0) {
        // Copied before lua_settop drops the message, because the pointer from lua_tostring is
        // only sure to be valid while the value is on the stack.
        std::string error = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_settop(L, base);
        FWDebugUtil::LogError("[CallLuaFile] failed call file {0}, err {1}", file, error);
        return 0;
    }
    lua_remove(L, base + 1);
    return lua_gettop(L) - base;
}

// Accepts a scene object or one of its components, which both lead to the same owner and so to the
// same queue. Bad arguments are logged and return no results.
int LuaToGameFunc::_Internal_GetTimerQueue(lua_State* /*L*/) {
    vorn::Var self = LuaToAddonMgr::Weak::GetObject(1);
    if (self.IsNone()) {
        FWDebugUtil::LogError("timer queue self pointer is null");
        return 0;
    }
    engine::Object* object = self.EngineObject();
    // dynamic_cast gives null for a null pointer as well, so a value without an engine object ends
    // in the type error below.
    engine::SceneObject* owner = dynamic_cast<engine::SceneObject*>(object);
    if (!owner)
        if (auto* component = dynamic_cast<engine::Component*>(object)) owner = &component->sceneObject();
    if (!owner) {
        const vorn::Type* type = self.type();
        FWDebugUtil::LogError("timer queue self pointer is bad type : {0} = {1}", type ? type->FullName() : "",
                              self.ToString());
        return 0;
    }
    return LuaRgsHelper::Put(ScriptApi::GetOrAddComponent<DovaZur::LuaTimerQueue>(owner)->table);
}
