/*
 * Turns the arguments of scene-object functions into engine objects and components. Two outcomes
 * are kept apart: a missing object or a negative index throws through Fail with the function's
 * name, while a child, path or component that is not found comes back empty for the caller to
 * handle.
 */
#include "scriptapi/SceneObjectArgs.h"

#include <stdexcept>
#include <string>

#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"

namespace SceneObjectArgs {

void Fail(std::string_view function, std::string_view what) {
    std::string text(function);
    text += " : ";
    text += what;
    throw std::runtime_error(text);
}

engine::SceneObject& RequireObject(lua_State* /*L*/, std::string_view function) {
    engine::SceneObject* object = LuaRgsHelper::GetSceneObject(1);
    if (!object) Fail(function, "no scene object");
    return *object;
}

engine::Transform& RequireTransform(lua_State* /*L*/, std::string_view function) {
    engine::Transform* transform = LuaRgsHelper::GetTransform(1);
    if (!transform) Fail(function, "no scene object");
    return *transform;
}

std::optional<engine::SceneObject*> SelectTarget(lua_State* L, engine::SceneObject& object, int position,
                                                 std::string_view function) {
    // The switch goes by the actual Lua type, without conversion, so the text "2" is a child path
    // and only the number 2 is an index.
    switch (lua_type(L, position)) {
        case LUA_TNUMBER: {
            std::int32_t index = LuaRgsHelper::ToInt32(lua_tonumber(L, position));
            // The sign is tested after truncation, so -0.5 becomes 0 and selects the first child,
            // while -1 throws.
            if (index < 0) Fail(function, "negative child index");
            if (index >= object.childCount()) return std::nullopt;
            return object.GetChild(index);
        }
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* path = lua_tolstring(L, position, &length);
            engine::SceneObject* found = object.Find(std::string_view(path, length));
            // A null result becomes the empty optional here, so the caller has one test for "no
            // target".
            if (!found) return std::nullopt;
            return found;
        }
        default:
            return &object;
    }
}

engine::Component* FindComponent(const engine::SceneObject& object, const vorn::Type* type) {
    if (!type) return nullptr;
    for (int i = 0; i < object.componentCount(); ++i) {
        engine::Component* component = object.GetComponentAt(i);
        // An engine type tests the component itself; for other types the component's own type is
        // looked up and checked for being the same or derived.
        bool match = type->IsEngineObject() ? type->TestEngineObject(component)
                                            : type->IsAssignableFrom(vorn::Type::OfEngineObject(*component));
        if (match) return component;
    }
    return nullptr;
}

engine::Component* FindLazyTexture(const engine::SceneObject& object) {
    const vorn::Type* type = LuaToAddonMgr::GetType(kLazyTextureType);
    return type && type->IsEngineObject() ? FindComponent(object, type) : nullptr;
}

}  // namespace SceneObjectArgs
