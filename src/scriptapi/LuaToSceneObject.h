// The scene-object library: the script class tables "Engine.Object" (empty) and
// "Engine.SceneObject" (functions and properties that find and walk children, spawn and
// recycle them, place, scale and turn objects, switch them on and off, reach their
// components and drive their animation state machines).
//
// Scripts call the functions with method syntax; the object is always stack position 1,
// read with LuaRgsHelper::GetSceneObject or GetTransform whatever table was called, so
// widget classes may bind the same bodies under their own names. Property getters receive
// (object, key), setters (object, key, value).
//
// Main thread only; every function runs inside the single native entry.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptLua.h"
#include "script/LuaRgsHelper.h"

class LuaToSceneObject {
public:
    LuaToSceneObject() = delete;

    // Registers both class tables and the weak record of engine objects.
    static void Register(lua_State* state);

    // Gives the function row `rowName` its body; a layer above this one (the UI) sets the
    // bodies it owns before the runtime starts. A row left without a body raises its
    // "not available yet" text. An unknown row name is a program error.
    static void SetBody(const std::string& rowName, lua_CFunction body);
    // The body the row `rowName` has now (set or its own); none for a row without one. Class
    // tables that share a row's body take it through here when they register, so a body
    // set for the row reaches them too. An unknown row name is a program error.
    static lua_CFunction BodyOf(const std::string& rowName);
    // The rows that still have no body, in table order.
    static std::vector<std::string> RowsWithoutBody();

    // The first T on the object, or on the descendant at the child path standing at
    // `position` when that is a non-empty text; an argument there that is empty or no text
    // logs "bad arg {0}, need child name." and uses the object itself. A child path that
    // matches nothing is a program error. None for no object.
    template <class T>
    static T* GetComponent(engine::SceneObject* object, std::int32_t position) {
        if (!object) return nullptr;
        lua_State* L = LuaRgsHelper::L();
        if (lua_gettop(L) < position) return GCOptimize::X_GetComponent<T>(object);
        if (lua_type(L, position) == LUA_TSTRING && lua_objlen(L, position) > 0) {
            engine::SceneObject* child = object->Find(lua_tostring(L, position));
            if (!child) throw std::runtime_error(std::string("no child at path '") + lua_tostring(L, position) + "'");
            return GCOptimize::X_GetComponent<T>(child);
        }
        FWDebugUtil::LogError("bad arg {0}, need child name.", position);
        return GCOptimize::X_GetComponent<T>(object);
    }
    // GetComponent on the scene object read from position 1.
    template <class T>
    static T* GetSelfComponent(std::int32_t position) {
        return GetComponent<T>(LuaRgsHelper::GetSceneObject(1), position);
    }

    // ---- functions of Engine.SceneObject, in registration order ----
    static int GO_GetComponent(lua_State* L);
    static int GO_EnableComponent(lua_State* L);
    static int GO_DeleteComponent(lua_State* L);
    static int GO_Find(lua_State* L);
    static int GO_DestroySelf(lua_State* L);
    static int GO_GetChild(lua_State* L);
    static int GO_AddChild(lua_State* L);
    static int GO_DestroyChild(lua_State* L);
    static int GO_SetPosition(lua_State* L);
    static int GO_GetPosition(lua_State* L);
    static int GO_SetScale(lua_State* L);
    static int GO_GetScale(lua_State* L);
    static int GO_RotateDegree(lua_State* L);
    // GO_SetScript, GO_RemoveScript, GO_MarkParentAsChanged: LuaToScriptObject's bodies.
    static int GO_GetWimbLazyTexture(lua_State* L);
    static int GO_WorldPointToLocal(lua_State* L);
    static int GO_PlayAnimation(lua_State* L);
    static int Animator_Play(lua_State* L);
    static int Animator_Stop(lua_State* L);
    static int Animator_PlayByParam(lua_State* L);
    static int Animator_GetCurrentStateLength(lua_State* L);

    // ---- properties ----
    static int GO_self_get(lua_State* L);
    static int GO_active_get(lua_State* L);
    static int GO_active_set(lua_State* L);
    static int GO_depth_get(lua_State* L);
    static int GO_depth_set(lua_State* L);
    static int GO_parent_get(lua_State* L);
    static int GO_parent_set(lua_State* L);
    static int GO_childCount_get(lua_State* L);
    static int GO_index_get(lua_State* L);
    static int GO_index_set(lua_State* L);
    static int GO_worldPoint_get(lua_State* L);
    static int GO_worldPoint_set(lua_State* L);
    static int GO_onUpdate_set(lua_State* L);
};
