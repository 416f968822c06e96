// The script classes of the widgets inside frames, registered when the script runtime
// starts (UiScriptApi::Install puts them in as registrations 9 to 14, 19 and 20):
// "FontString" (engine::UiLabel), "Slider" (engine::UiSlider), "TextureGraphic"
// (engine::UiSprite), "InputField" (engine::UiInput), "DragDropItem", "CheckButton"
// (engine::UiToggle), "WimbLazyTexture" and "WimbHttpTexture". Each widget type is declared
// under its class name, so a widget pushed to a script carries its class; "DragDropItem",
// "TextureGraphic" and the two texture classes also answer GetClassType.
//
// Conventions: self is stack position 1 (a widget, or any object carrying one), a
// property's value position 3. A usage text is raised when the argument count differs; a
// function whose self carries no widget of its kind raises its error text. Colours are
// tables {r = , g = , b = , a = } (a defaults to 1; an array {r, g, b, a} also works).
// Script numbers become integers by truncation, saturated to 32 bits, NaN as 0.
//
// Shared functions implemented here: the child finder (GetFontString, GetTexture and the
// scene-object rows GO_GetFontString, GO_GetWimbTexture, GO_GetWimbSlider), Enable and
// Disable (InteractableComponent, and the object's jelly button), SetDrawFlip (0 to 3,
// clamped). The finder raises its text, and Enable and Disable "<row> : no scene object",
// when position 1 gives no object. The other shared names bind the scene-object library's bodies: its own
// (LuaToScriptObject's, GO_SetPosition, ...) and, for rows such as GO_TweenWimbPopScale,
// whatever body the row has when the class registers (LuaToSceneObject::BodyOf).
//
// Main thread only, inside script calls.
#pragma once

#include <string>

#include "platform/ScriptLua.h"

namespace engine {
class SceneObject;
}
class WimbLazyTexture;

class LuaToWidgets {
public:
    LuaToWidgets() = delete;

    // STATUS_shader: [0] grey, [1] normal colours.
    static const char* const kStatusShader[2];

    // The registrations.
    static void RegisterFontString(lua_State* L);
    static void RegisterSlider(lua_State* L);
    static void RegisterTexture(lua_State* L);
    static void RegisterInputField(lua_State* L);
    static void RegisterDragDropItem(lua_State* L);
    static void RegisterCheckButton(lua_State* L);
    static void RegisterWimbLazyTexture(lua_State* L);
    static void RegisterHttpTexture(lua_State* L);

    // Gives the nine scene-object rows of the widgets their bodies (before the runtime
    // starts).
    static void SetSceneObjectBodies();

    // The shared functions.
    static int GetFontString(lua_State* L);
    static int GetTexture(lua_State* L);
    static int GetSlider(lua_State* L);
    static int Enable(lua_State* L);
    static int Disable(lua_State* L);
    static int SetDrawFlip(lua_State* L);

    // The scene-object rows.
    static int GO_GetWimbLeftPad(lua_State* L);
    static int GO_SetWimbDocking(lua_State* L);
    static int GO_SetWimbGrayscale(lua_State* L);
    static int GO_SetWimbDrawAlpha(lua_State* L);

    // The widget's grey or normal shader (STATUS_shader through WimbShaderMgr::Load), then
    // its parents marked as changed.
    static void SetStatusShader(WimbLazyTexture& widget, bool grey);
    // SetStatusShader on every active lazy texture under the object (itself included).
    static void SetGrayscale(engine::SceneObject& object, bool grey);
};
