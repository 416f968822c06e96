// Script functions shared by several script classes (the scene-object class and the widget
// classes): they attach script callbacks to the widget toolkit's input events of an object
// and set a few widget properties. Each is a native function: the object (self) at stack
// position 1.
//
// SetScript(self, type, fn) attaches fn to the object's toolkit event named by the handler
// type: the listener events go to the object's WimbScriptListener, the drag-drop events to
// its DragDropItem (each added when missing); the function is stored in that component
// under the handler's name and called through an adapter (script/ConvertionDelegate.h), so
// a script error is logged there and never reaches the toolkit. One callback per event:
// setting a handler again replaces the previous one.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/SceneObject.h"
#include "platform/ScriptLua.h"
#include "platform/ScriptType.h"

// The script input handlers, named by scripts as texts (case-sensitive).
enum class WimbScriptHandler : std::uint8_t {
    OnClick = 0,
    OnPointerDown = 1,
    OnPointerUp = 2,
    OnSelect = 3,
    OnUpdateSelect = 4,
    OnPointerEnter = 5,
    OnPointerExit = 6,
    OnDragStart = 7,
    OnDrag = 8,
    OnDragStop = 9,
    OnDragDropStart = 10,
    OnDragDropRelease = 11,
    OnTooltip = 12,
};

class LuaToScriptObject {
public:
    LuaToScriptObject() = delete;

    static int SetScript(lua_State* L);
    static int GetScript(lua_State* L);
    static int RemoveScript(lua_State* L);
    static int GetName(lua_State* L);
    static int SetDrawAlpha(lua_State* L);
    static int SetVisible(lua_State* L);
    static int MarkParentAsChanged(lua_State* L);
    static int SetBaseOnWidth(lua_State* L);
    static int SetBaseOnHeight(lua_State* L);
    static int SetWimbDrawDepth(lua_State* L);

    // The type object of WimbScriptHandler, with its members.
    static const vorn::Type* HandlerType();

    // How SetVisible shows or hides an object; none uses the engine's SetActive. The
    // program installs the UI helpers' M5UITools::SetActive at start.
    static inline std::function<void(engine::SceneObject& object, bool active)> setActiveHook;
};
