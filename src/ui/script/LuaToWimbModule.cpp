/*
 * Gives scripts frame creation and removal, event raising, a stack of frame names, and point and
 * touch queries, by handing their arguments on to the UI root, the event bus and the cameras.
 * Register walks one table of names and functions inside a module scope, so a new function needs a
 * row there. Each function returns the number of results it left on the script stack, and 0 means
 * no value at all, which differs from a pushed nil. The name stack is a single static vector,
 * independent of any script state, so names still on it survive another Register call.
 */
#include <array>

#include "engine/EventCamera.h"
#include "engine/Template.h"
#include "engine/UiCamera.h"
#include "foundation/shell/UiEvents.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToWimb.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/script/LuaToWimbFunctions.h"
#include "ui/script/ScreenSnapshot.h"

namespace {

struct Row {
    const char* name;
    LuaRgsHelper::NativeFunction function;
};

// The rows register in this order. The size must match the number of rows: a surplus row does not
// compile, while too large a size would leave null rows for Register to pass on.
constexpr std::array<Row, 11> kRows = {{
    {"CreateFrame", &LuaToWimbFunctions::CreateFrame},
    {"DestroyFrame", &LuaToWimbFunctions::DestroyFrame},
    {"GetWimbParent", &LuaToWimbFunctions::GetWimbParent},
    {"SendWimbEvent", &LuaToWimbFunctions::SendWimbEvent},
    {"PushFrameStack", &LuaToWimbFunctions::PushFrameStack},
    {"PopFrameStack", &LuaToWimbFunctions::PopFrameStack},
    {"WorldToScreenPoint", &LuaToWimbFunctions::WorldToScreenPoint},
    {"ScreenToWorldPoint", &LuaToWimbFunctions::ScreenToWorldPoint},
    {"GetTouchPos", &LuaToWimbFunctions::GetTouchPos},
    {"GetLastTouchPos", &LuaToWimbFunctions::GetLastTouchPos},
    {"ScreenSnapshot", &ScreenSnapshot::Take},
}};

}  // namespace

std::string LuaToWimbFunctions::TextArg(lua_State* L, int index) {
    // The type is tested first because lua_tolstring would turn a number into a text in place on
    // the script's stack, and would give null for a table or nil.
    if (lua_type(L, index) != LUA_TSTRING) return {};
    std::size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

void LuaToWimb::Register(lua_State* /*state*/) {
    // Reserving only raises the capacity, so a repeated registration keeps the names already
    // stacked.
    LuaToWimbFunctions::frameStack().reserve(LuaToWimbFunctions::kFrameStackRoom);
    // FunctionX receives no module, so the scope object has to stay alive until the loop ends.
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM("Qvix");
    for (const Row& row : kRows) LuaRgsHelper::FunctionX(row.name, row.function);
}

std::vector<std::string>& LuaToWimbFunctions::frameStack() {
    // Built on first use, so callers do not depend on the order in which static objects are
    // initialised.
    static std::vector<std::string> stack;
    return stack;
}

int LuaToWimbFunctions::CreateFrame(lua_State* L) {
    const std::string name = TextArg(L, 1);
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: CreateFrame(\"name\", \"template\")");
    const engine::Template* tpl = LuaToAddonMgr::Weak::GetObject(2).As<engine::Template>();
    // A value at 2 that is not a template gives nil before the UI root is asked for a frame.
    if (!tpl) {
        lua_pushnil(L);
        return 1;
    }
    LuaCSFrame* frame = M5UI2DParent::GetOrCreateFrame(name, tpl, nullptr);
    // The self reference is looked up in the registry below, so a frame without one has to leave
    // here.
    if (!frame || !frame->HasSelf()) {
        lua_pushnil(L);
        return 1;
    }
    // The self table stays at the bottom of what follows and is the result.
    lua_rawgeti(L, LUA_REGISTRYINDEX, frame->m_ref_self);
    if (!name.empty()) {
        lua_pushstring(L, "Qvix");
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_istable(L, -1)) {
            lua_pushlstring(L, name.data(), name.size());
            // The stack now holds self, the Qvix table and the name, so -3 is self. After this
            // push -3 is the Qvix table, which is what lua_rawset needs; it takes off the name and
            // the copy.
            lua_pushvalue(L, -3);
            lua_rawset(L, -3);
        }
        // Removes the value read for "Qvix", table or not, so self is on top again for the return.
        lua_pop(L, 1);
    }
    return 1;
}

int LuaToWimbFunctions::DestroyFrame(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 1, "Usage: DestroyFrame(\"frameName\")");
    // A single argument that is not a text passes the count check and is ignored.
    if (lua_type(L, 1) == LUA_TSTRING) M5UI2DParent::DestroyCSFrame(TextArg(L, 1));
    return 0;
}

int LuaToWimbFunctions::GetWimbParent(lua_State* /*L*/) {
    LuaToAddonMgr::PushObject(M5UI2DParent::ParentCanvas.Get());
    return 1;
}

// Only the first argument is read, and one that is not a text raises an event with an empty name.
int LuaToWimbFunctions::SendWimbEvent(lua_State* L) {
    // Through the event bus when the UI root is its sink, so the program's own watchers of
    // the bus see script-raised events as well; straight to the UI root otherwise.
    if (UiEvents::HasSink())
        UiEvents::CallOnEvent(TextArg(L, 1));
    else
        M5UI2DParent::CallOnEvent(TextArg(L, 1));
    return 0;
}

int LuaToWimbFunctions::PushFrameStack(lua_State* L) {
    std::string name = TextArg(L, 1);
    // Duplicates are kept: a name pushed twice has to be popped twice.
    if (!name.empty()) frameStack().push_back(std::move(name));
    return 0;
}

int LuaToWimbFunctions::PopFrameStack(lua_State* L) {
    std::vector<std::string>& stack = frameStack();
    if (stack.empty()) {
        lua_pushnil(L);
        return 1;
    }
    // The text is moved out before pop_back destroys the element that held it.
    const std::string name = std::move(stack.back());
    stack.pop_back();
    // PushFrameStack stores no empty names, but frameStack() is open to other callers, so an empty
    // entry also reads as nil.
    if (name.empty())
        lua_pushnil(L);
    else
        lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int LuaToWimbFunctions::WorldToScreenPoint(lua_State* /*L*/) {
    const engine::UiCamera* camera = M5UI2DParent::WimbCamera.Get();
    if (!camera) return 0;
    return LuaRgsHelper::Put(camera->WorldToScreenPoint(LuaRgsHelper::Get<engine::Vector3>(1)));
}

int LuaToWimbFunctions::ScreenToWorldPoint(lua_State* /*L*/) {
    const engine::UiCamera* camera = M5UI2DParent::WimbCamera.Get();
    if (!camera) return 0;
    const engine::Vector3 screen = LuaRgsHelper::Get<engine::Vector3>(1);
    // The script's vector is split: x and y are the screen point, and z goes separately as the
    // second argument.
    return LuaRgsHelper::Put(camera->ScreenToWorldPoint({screen.x, screen.y}, screen.z));
}

int LuaToWimbFunctions::GetTouchPos(lua_State* /*L*/) {
    const engine::UiTouch* touch = engine::EventCamera::currentTouch();
    if (!touch) return 0;
    return LuaRgsHelper::Put(engine::Vector2(touch->position));
}

int LuaToWimbFunctions::GetLastTouchPos(lua_State* /*L*/) {
    const engine::UiTouch* touch = engine::EventCamera::currentTouch();
    if (!touch) return 0;
    // With the touch at (120, 80) and a movement of (5, -3) this gives (115, 83).
    return LuaRgsHelper::Put(engine::Vector2(touch->position - touch->delta));
}
