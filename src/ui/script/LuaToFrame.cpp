/*
 * Gives scripts their methods on a UI frame. Register puts a fixed table of functions into the
 * script class, some from here and some shared from LuaToScriptObject. The functions written here
 * fetch their frame through Self, then read any further arguments and pass the call on to the
 * frame or, for events, to the M5UI2DParent event bus. Strata cross the border as names,
 * translated both ways through one table.
 */
#include "ui/script/LuaToFrame.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "script/LuaRgsHelper.h"
#include "scriptapi/LuaToScriptObject.h"
#include "ui/root/LuaCSFrame.h"
#include "ui/root/M5UI2DParent.h"
#include "ui/script/LuaToWimbFunctions.h"

namespace {

struct Row {
    const char* name;
    LuaRgsHelper::NativeFunction function;
};

constexpr std::array<Row, 15> kRows = {{
    {"RegisterEvent", &LuaToFrame::RegisterEvent},
    {"UnregisterEvent", &LuaToFrame::UnregisterEvent},
    {"GetName", &LuaToScriptObject::GetName},
    {"GetFrameStrata", &LuaToFrame::GetFrameStrata},
    {"SetFrameStrata", &LuaToFrame::SetFrameStrata},
    {"SetFrameLevel", &LuaToFrame::SetFrameLevel},
    {"GetFrameLevel", &LuaToFrame::GetFrameLevel},
    {"Hide", &LuaToFrame::Hide},
    {"Show", &LuaToFrame::Show},
    {"IsShown", &LuaToFrame::IsShown},
    {"SetVisible", &LuaToScriptObject::SetVisible},
    {"SetDrawDepth", &LuaToScriptObject::SetWimbDrawDepth},
    {"SetDrawAlpha", &LuaToScriptObject::SetDrawAlpha},
    {"SetBaseOnWidth", &LuaToScriptObject::SetBaseOnWidth},
    {"SetBaseOnHeight", &LuaToScriptObject::SetBaseOnHeight},
}};

// Both StrataName and StrataValue search this table, so a new strata needs only a row here to be
// readable and settable.
constexpr std::array<std::pair<const char*, WimbFrameStrata>, 6> kStrata = {{
    {"BACKGROUND", WimbFrameStrata::BACKGROUND},
    {"LOW", WimbFrameStrata::LOW},
    {"MEDIUM", WimbFrameStrata::MEDIUM},
    {"HIGH", WimbFrameStrata::HIGH},
    {"DIALOG", WimbFrameStrata::DIALOG},
    {"FULLSCREEN", WimbFrameStrata::FULLSCREEN},
}};

// Get throws when position 1 cannot be read as a frame; that case and a null frame are folded into
// one, so scripts see the same error text for both.
LuaCSFrame& Self(const char* method) {
    LuaCSFrame* frame = nullptr;
    try {
        frame = LuaRgsHelper::Get<LuaCSFrame*>(1);
    } catch (const std::exception&) {
        frame = nullptr;
    }
    // The dereference below needs a frame, so this call must not return when there is none.
    if (!frame) LuaRgsHelper::RgsError(false, std::string("invalid arguments to method: Frame:") + method);
    return *frame;
}

}  // namespace

void LuaToFrame::Register(lua_State* /*state*/) {
    LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<LuaCSFrame>("LuaCSFrame");
    LuaRgsHelper::ClassType<LuaCSFrame>();
    for (const Row& row : kRows) LuaRgsHelper::FunctionX(row.name, row.function);
}

// Not fully reversible: a value without a name comes out as digits, say "0", which StrataValue
// does not accept.
std::string LuaToFrame::StrataName(std::int32_t value) {
    for (const auto& [name, strata] : kStrata)
        if (static_cast<std::int32_t>(strata) == value) return name;
    return std::to_string(value);
}

std::optional<std::int32_t> LuaToFrame::StrataValue(std::string_view name) {
    for (const auto& [text, strata] : kStrata)
        if (name == text) return static_cast<std::int32_t>(strata);
    return std::nullopt;
}

int LuaToFrame::RegisterEvent(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: RegisterEvent(\"event\")");
    LuaCSFrame& frame = Self("RegisterEvent");
    // The first use of an event name creates its subscriber list. A frame that registers during a
    // delivery of the same event is not called in that delivery, which walks a snapshot taken at
    // its start.
    M5UI2DParent::BindEventAndFrame(LuaToWimbFunctions::TextArg(L, 2), &frame);
    return 0;
}

int LuaToFrame::UnregisterEvent(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: UnregisterEvent(\"event\")");
    LuaCSFrame& frame = Self("UnregisterEvent");
    // A name without a list is ignored. A frame removed in the middle of a delivery is skipped if
    // its turn has not come yet.
    M5UI2DParent::RemoveEventAndFrame(LuaToWimbFunctions::TextArg(L, 2), &frame);
    return 0;
}

int LuaToFrame::GetFrameStrata(lua_State* /*L*/) {
    return LuaRgsHelper::Put(StrataName(Self("GetFrameStrata").GetFrameStrata()));
}

int LuaToFrame::SetFrameStrata(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: SetFrameStrata(\"Strata\")");
    LuaCSFrame& frame = Self("SetFrameStrata");
    const std::string name = LuaToWimbFunctions::TextArg(L, 2);
    const std::optional<std::int32_t> value = StrataValue(name);
    // Thrown before the frame is touched, so a bad name leaves its strata as it was.
    if (!value) throw std::invalid_argument("bad frame strata name '" + name + "'");
    frame.SetFrameStrata(*value);
    return 0;
}

int LuaToFrame::SetFrameLevel(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: SetFrameLevel(\"frameLevel\")");
    LuaCSFrame& frame = Self("SetFrameLevel");
    frame.SetFrameLevel(LuaRgsHelper::Get<std::int32_t>(2));
    return 0;
}

int LuaToFrame::GetFrameLevel(lua_State* /*L*/) { return LuaRgsHelper::Put(Self("GetFrameLevel").GetFrameLevel()); }

// Hiding sends the frame to the back; IsShown reports the matching background state, negated.
int LuaToFrame::Hide(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 1, "Usage: Hide()");
    Self("Hide").BringToBack();
    return 0;
}

int LuaToFrame::Show(lua_State* L) {
    LuaCSFrame& frame = Self("Show");
    // A missing depth and an explicit nil both give 0, so Show() and Show(nil) are the same call.
    const float depth = lua_gettop(L) >= 2 && !lua_isnil(L, 2) ? LuaRgsHelper::Get<float>(2) : 0.0f;
    frame.BringToFront(depth);
    return 0;
}

int LuaToFrame::IsShown(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 1, "Usage: IsShown()");
    return LuaRgsHelper::Put(!Self("IsShown").BACKGROUND());
}
