// Argument reads shared by the scene-object functions: the object at position 1 that a
// function needs (a program error naming the function when there is none), the child
// selector of the component lookups, and the component of a script type value.
//
// Main thread only; used inside the single native entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "platform/ScriptLua.h"
#include "platform/ScriptType.h"

namespace SceneObjectArgs {

// The scene object at position 1 (a scene object or a component's); throws
// "<function> : no scene object" when there is none.
engine::SceneObject& RequireObject(lua_State* L, std::string_view function);
// The transform at position 1 (a transform, a scene object's or a component's); throws
// "<function> : no scene object" when there is none.
engine::Transform& RequireTransform(lua_State* L, std::string_view function);

// The target of the child selector at `position` below `object`: a number selects the
// direct child of that (truncated) index, none when at or past the child count; a text
// selects the descendant at that child path, none when nothing matches; any other value,
// or none, the object itself. A negative index throws "<function> : negative child index".
// The outer optional is empty for "no target" (the result is nil).
std::optional<engine::SceneObject*> SelectTarget(lua_State* L, engine::SceneObject& object, int position,
                                                 std::string_view function);

// The first component of the object, in component order, that is of `type` or derives from
// it; none for no type.
engine::Component* FindComponent(const engine::SceneObject& object, const vorn::Type* type);

// The script type name of the lazy-texture widget. The widget lives in the UI layer, above
// this library, which declares its type under this name (vorn::Type::Declare and
// LuaToAddonMgr::AddType) when it registers it.
inline constexpr std::string_view kLazyTextureType = "WimbLazyTexture";
// The object's first lazy-texture widget; none when it has none, or while no engine type of
// that name is declared.
engine::Component* FindLazyTexture(const engine::SceneObject& object);

// Throws "<function> : <what>".
[[noreturn]] void Fail(std::string_view function, std::string_view what);

}  // namespace SceneObjectArgs
