// The properties of Engine.SceneObject: getters receive (object, key), setters (object,
// key, value).
#include "scriptapi/LuaToSceneObject.h"

#include "engine/BoxCollider.h"
#include "platform/ScriptVector.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/GameIndexComponent.h"
#include "scriptapi/LuaToVariables.h"
#include "scriptapi/SceneObjectArgs.h"
#include "scriptapi/UpdateComponent.h"

using SceneObjectArgs::RequireObject;
using SceneObjectArgs::RequireTransform;

int LuaToSceneObject::GO_self_get(lua_State* L) {
    engine::SceneObject& object = RequireObject(L, "GO_self");
    auto* binding = GCOptimize::X_GetComponent<LuaToVariables>(&object);
    // An object without the component, or whose component has no self, reads as nil, and Init is
    // not run for it.
    if (!binding || !binding->HasSelf()) {
        lua_pushnil(L);
        return 1;
    }
    binding->Init();
    // Tested again because the registry lookup must go by the state Init leaves behind, not by the
    // one seen before it.
    if (!binding->HasSelf())
        lua_pushnil(L);
    else
        lua_rawgeti(L, LUA_REGISTRYINDEX, binding->m_ref_self);
    return 1;
}

int LuaToSceneObject::GO_active_get(lua_State* L) {
    return LuaRgsHelper::Put(RequireObject(L, "GO_active").activeSelf());
}

int LuaToSceneObject::GO_active_set(lua_State* L) {
    RequireObject(L, "GO_active").SetActive(LuaRgsHelper::Get<bool>(3));
    return 0;
}

int LuaToSceneObject::GO_depth_get(lua_State* L) {
    // Depth is the z of the box collider's centre, not of the transform. Without a collider no
    // result is returned, which a Lua expression sees as nil.
    auto* collider = GCOptimize::X_GetComponent<engine::BoxCollider>(&RequireObject(L, "GO_depth"));
    if (!collider) return 0;
    return LuaRgsHelper::Put(collider->center.z);
}

int LuaToSceneObject::GO_depth_set(lua_State* L) {
    auto* collider = GCOptimize::X_GetComponent<engine::BoxCollider>(&RequireObject(L, "GO_depth"));
    // Without a collider the assignment is dropped and the value at position 3 is not even read.
    if (collider) collider->center.z = LuaRgsHelper::Get<float>(3);
    return 0;
}

int LuaToSceneObject::GO_parent_get(lua_State* L) {
    LuaToAddonMgr::PushObject(RequireObject(L, "GO_parent").parent());
    return 1;
}

int LuaToSceneObject::GO_parent_set(lua_State* L) {
    // The new parent is at position 3 because position 2 holds the key. It is not checked, so a
    // null object is passed on to SetParent.
    RequireObject(L, "GO_parent").SetParent(LuaRgsHelper::GetSceneObject(3));
    return 0;
}

int LuaToSceneObject::GO_childCount_get(lua_State* L) {
    return LuaRgsHelper::Put<std::int32_t>(RequireObject(L, "GO_childCount").childCount());
}

int LuaToSceneObject::GO_index_get(lua_State* L) {
    // This index is the gameId stored in the component, not the place among siblings. Getter and
    // setter both rely on CheckArg never returning null.
    return LuaRgsHelper::Put(DovaZur::GameIndexComponent::CheckArg(&RequireObject(L, "GO_index"))->gameId);
}

int LuaToSceneObject::GO_index_set(lua_State* L) {
    DovaZur::GameIndexComponent::CheckArg(&RequireObject(L, "GO_index"))->gameId = LuaRgsHelper::Get<std::int32_t>(3);
    return 0;
}

int LuaToSceneObject::GO_worldPoint_get(lua_State* L) {
    vorn::ScriptVector::Push(L, RequireTransform(L, "GO_worldPoint").position());
    return 1;
}

int LuaToSceneObject::GO_worldPoint_set(lua_State* L) {
    // Writes the world position, while GO_SetPosition writes the local one.
    RequireTransform(L, "GO_worldPoint").SetPosition(vorn::ScriptVector::Get(L, 3));
    return 0;
}

int LuaToSceneObject::GO_onUpdate_set(lua_State* /*L*/) {
    auto* object = LuaRgsHelper::Get<engine::SceneObject*>(1);
    // Checked before the function is fetched, so a call that fails here takes no hold of the Lua
    // function.
    if (!object) SceneObjectArgs::Fail("GO_onUpdate", "no scene object");
    std::shared_ptr<vorn::LuaFunction> fn = LuaRgsHelper::GetFunction(3, false);
    DovaZur::UpdateComponent::CheckArg(object)->SetUpdate(std::move(fn));
    return 0;
}
