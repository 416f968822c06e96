// The eight widget classes of LuaToWidgets.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Font.h"
#include "engine/SaturatingInt.h"
#include "engine/UiControls.h"
#include "engine/UiLabel.h"
#include "engine/UiSprite.h"
#include "platform/ScriptVector.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/DragDropItem.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/LuaToScriptObject.h"
#include "scriptapi/NotAvailable.h"
#include "ui/script/LuaToWidgets.h"
#include "ui/widgets/WimbHttpTexture.h"
#include "ui/widgets/WimbJellyButton.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

using Native = LuaRgsHelper::NativeFunction;

// A shared name: a body of this library, or the body a scene-object row has now.
struct Shared {
    const char* name;
    Native body;        // none: take the row's
    const char* row;    // the scene-object row, for a body taken from there
};

// A property row. One accessor may be null: OnValueChanged has no getter and Staying no setter.
struct Property {
    const char* name;
    Native getter;
    Native setter;
};

// Picks the body in a fixed order: the row's own, then the one the scene-object table has at this
// moment, then a NotAvailable function made with the scene-object name. The choice is made at
// registration, so a scene-object body that arrives later is not picked up until the class is
// registered again. A row without a body must name a scene-object row.
void Bind(const Shared& shared) {
    if (shared.body) {
        LuaRgsHelper::FunctionX(shared.name, shared.body);
    } else if (Native body = LuaToSceneObject::BodyOf(shared.row)) {
        LuaRgsHelper::FunctionX(shared.name, body);
    } else {
        LuaRgsHelper::FunctionX(shared.name, ScriptApi::NotAvailable(shared.row));
    }
}

// The shared names by script name.
Shared SharedRow(std::string_view name) {
    // Built once, on the first lookup. That does not freeze the scene-object lookup:
    // TweenWimbPopScale is kept here by name only, and Bind resolves it anew for each
    // registration.
    static const std::vector<Shared> rows = {
        {"SetVisible", &LuaToScriptObject::SetVisible, nullptr},
        {"SetPosition", &LuaToSceneObject::GO_SetPosition, nullptr},
        {"GetPosition", &LuaToSceneObject::GO_GetPosition, nullptr},
        {"SetScript", &LuaToScriptObject::SetScript, nullptr},
        {"GetScript", &LuaToScriptObject::GetScript, nullptr},
        {"GetName", &LuaToScriptObject::GetName, nullptr},
        {"SetDrawDepth", &LuaToScriptObject::SetWimbDrawDepth, nullptr},
        {"SetDrawAlpha", &LuaToScriptObject::SetDrawAlpha, nullptr},
        {"SetBaseOnWidth", &LuaToScriptObject::SetBaseOnWidth, nullptr},
        {"SetBaseOnHeight", &LuaToScriptObject::SetBaseOnHeight, nullptr},
        {"TweenWimbPopScale", nullptr, "GO_TweenWimbPopScale"},
        {"GetLazyTexture", &LuaToSceneObject::GO_GetWimbLazyTexture, nullptr},
        {"GetFontString", &LuaToWidgets::GetFontString, nullptr},
        {"GetTexture", &LuaToWidgets::GetTexture, nullptr},
        {"Enable", &LuaToWidgets::Enable, nullptr},
        {"Disable", &LuaToWidgets::Disable, nullptr},
        {"SetDrawFlip", &LuaToWidgets::SetDrawFlip, nullptr},
    };
    for (const Shared& row : rows)
        if (name == row.name) return row;
    // A name missing from the table is a mistake in a Register function below, so it shows up when
    // the class is registered and not when a script calls it.
    throw std::logic_error("LuaToWidgets : no shared function " + std::string(name));
}

// Property rows shared by several classes. Scripts see them with the GO_ prefix.
const Property kIndex = {"GO_index", &LuaToSceneObject::GO_index_get, &LuaToSceneObject::GO_index_set};
const Property kDepth = {"GO_depth", &LuaToSceneObject::GO_depth_get, &LuaToSceneObject::GO_depth_set};

// Registers the class `name` for the widget type W: W declared under the class name when
// `declare`, the own functions, the shared names and the properties.
template <class W>
void RegisterClass(const char* name, bool declare, bool classType, std::initializer_list<Shared> own,
                   std::initializer_list<const char*> shared, std::initializer_list<Property> properties) {
    // The type is declared before RgsClass opens the class for it. Classes that pass false for
    // `declare` rely on a declaration made elsewhere.
    if (declare) vorn::Type::Declare<W, engine::Component>(name);
    // Held until the function returns, so that the functions and properties are added while the
    // class scope is open.
    LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass<W>(name);
    if (classType) LuaRgsHelper::ClassType<W>();
    // Own rows go in before shared ones. No class below lists a name in both, so nothing depends
    // on which of two equal names would win.
    for (const Shared& row : own) Bind(row);
    for (const char* sharedName : shared) Bind(SharedRow(sharedName));
    for (const Property& p : properties) LuaRgsHelper::PropertyX(p.name, p.getter, p.setter);
}

// Self of kind W, or the error text raised. (A raised script error leaves the function
// without unwinding it, so nothing with a destructor may be alive where one is raised:
// error texts are literals, and texts are read only after the checks.)
template <class W>
W& SelfOr(const char* error) {
    // The returned reference needs a component, so the error call must not come back when there is
    // none.
    W* self = LuaRgsHelper::GetComponent<W>(1);
    if (!self) LuaRgsHelper::RgsError(false, error);
    return *self;
}

// Self of kind W with a value of the Lua type `luaType` at `position`, or the error raised.
template <class W>
W& SelfWith(lua_State* L, int position, int luaType, const char* error) {
    // Wrong self and wrong value give the same text. The type must match exactly, so the text "5"
    // is not taken for a number. Methods pass position 2; property setters pass 3, following Lua's
    // order of object, key and value for an assignment.
    W* self = LuaRgsHelper::GetComponent<W>(1);
    if (!self || lua_type(L, position) != luaType) LuaRgsHelper::RgsError(false, error);
    return *self;
}

// A number at i as an integer (truncated, saturated, NaN as 0); none for other values.
std::optional<std::int32_t> IntArg(lua_State* L, int i) {
    // Numeric texts are refused too, since lua_type reports them as strings.
    if (lua_type(L, i) != LUA_TNUMBER) return std::nullopt;
    // For example 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
    return engine::SaturatingInt32(lua_tonumber(L, i));
}

// A text at i; none for other values.
std::optional<std::string> TextArg(lua_State* L, int i) {
    // The exact check also keeps lua_tolstring from turning a number on the stack into a string in
    // place.
    if (lua_type(L, i) != LUA_TSTRING) return std::nullopt;
    std::size_t length = 0;
    const char* bytes = lua_tolstring(L, i, &length);
    // Built from the length, so zero bytes inside the text are kept.
    return std::string(bytes, length);
}

// A colour table at i ({r, g, b, a} by name or position; a defaults to 1); none for others.
std::optional<engine::Color> ColorArg(lua_State* L, int i) {
    if (lua_type(L, i) != LUA_TTABLE) return std::nullopt;
    // The pushes below move the top, so a negative index is made absolute first: with three values
    // on the stack, -1 becomes 3.
    const int at = i < 0 ? lua_gettop(L) + i + 1 : i;
    auto field = [&](const char* key, int index, float fallback) {
        // The name is tried first and the position only when the name gives nil. A named value
        // that is no number does not fall back to the position: {0.5, r = "x"} gives a red of 0.
        // Either way one value is on the stack here, and it is popped before the return.
        lua_getfield(L, at, key);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_rawgeti(L, at, index);
        }
        const float value = lua_type(L, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(L, -1)) : fallback;
        lua_pop(L, 1);
        return value;
    };
    // {0.5, g = 1} becomes red 0.5, green 1, blue 0, alpha 1. C++ leaves the order of these four
    // calls open, which does no harm because each leaves the stack as it found it. Values are not
    // clamped here.
    return engine::Color(field("r", 1, 0), field("g", 2, 0), field("b", 3, 0), field("a", 4, 1));
}

// The pixel-perfect option: the aspect freed, then the widget's own pixel size.
void PixelPerfect(lua_State* L, int i, engine::UiWidget& widget) {
    // A missing argument counts as false. By Lua's rules the number 0 counts as true.
    if (lua_toboolean(L, i) == 0) return;
    widget.SetAspect(engine::UiAspect::Free);
    widget.MakePixelPerfect();
}

// Callers return 1 right after this, so exactly one value has to be pushed. The pointer may be
// null, as when a check button's active widget is not a sprite.
void PushWidget(engine::Component* widget) { LuaToAddonMgr::PushObject(vorn::Var::FromEngine(widget)); }

// ---- FontString ----

int SetTextHeight(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: SetTextHeight(\"fontHeight\")");
    auto* label = LuaRgsHelper::GetComponent<engine::UiLabel>(1);
    if (!label || lua_type(L, 2) != LUA_TNUMBER) LuaRgsHelper::RgsError(false, "invalid arguments to method: FontString:SetTextHeight");
    // Rounds down before the conversion, unlike IntArg: 12.7 gives 12, but -0.5 gives -1 where
    // IntArg would give 0.
    label->SetFontSize(engine::SaturatingInt32(std::floor(lua_tonumber(L, 2))));
    return 0;
}

// The font is optional: a value at 2 that is no font leaves the label's font alone, and the
// spacing is set all the same. A missing spacing becomes 0 here, whereas SetBitmapFont keeps the
// present one.
int SetTextSpace(lua_State* L) {
    auto& label = SelfOr<engine::UiLabel>("invalid arguments to method: FontString:SetTextSpace");
    if (engine::Object* given = LuaToAddonMgr::Weak::GetObject(2).EngineObject())
        if (auto* font = dynamic_cast<engine::Font*>(given)) label.SetFont(font);
    label.SetSpacing(IntArg(L, 3).value_or(0), IntArg(L, 4).value_or(0));
    return 0;
}

int SetBitmapFont(lua_State* L) {
    auto& label = SelfOr<engine::UiLabel>("invalid arguments to method: FontString:SetBitmapFont");
    // A bitmap font is a component, so the script passes the scene object that carries it. Without
    // such an object or component the label keeps its font.
    if (engine::SceneObject* carrier = LuaRgsHelper::GetSceneObject(2))
        if (auto* font = carrier->GetComponent<engine::UiBitmapFont>()) label.SetBitmapFont(font);
    // Each axis is kept separately: with 4 at position 3 and nothing at 4, only the horizontal
    // spacing changes.
    label.SetSpacing(IntArg(L, 3).value_or(label.spacingX()), IntArg(L, 4).value_or(label.spacingY()));
    return 0;
}

// Replaces the whole colour, alpha included: a table with three parts makes the text opaque,
// because ColorArg fills a missing alpha with 1.
int SetTextColor(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 2, "Usage: SetTextColor(\"textColor\")");
    auto* label = LuaRgsHelper::GetComponent<engine::UiLabel>(1);
    std::optional<engine::Color> color = ColorArg(L, 2);
    if (!label || !color) LuaRgsHelper::RgsError(false, "invalid arguments to method: FontString:SetTextColor");
    label->SetColor(*color);
    return 0;
}

// A label without a typewriter answers false and raises nothing, so scripts can ask about any
// label.
int GetIsTypingEffect(lua_State* L) {
    auto* typewriter = LuaRgsHelper::GetComponent<engine::UiTypewriter>(1);
    lua_pushboolean(L, typewriter && typewriter->isActive() ? 1 : 0);
    return 1;
}

int SetTypingEffect(lua_State* L) {
    auto* typewriter = LuaRgsHelper::GetComponent<engine::UiTypewriter>(1);
    if (!typewriter) return 0;
    // Restarting is the default: no argument, nil and true restart the effect, and only false
    // finishes it.
    const bool restart = lua_isnoneornil(L, 2) || lua_toboolean(L, 2) != 0;
    if (restart)
        typewriter->ResetToBeginning();
    else
        typewriter->Finish();
    return 0;
}

int SetTypingPerSecond(lua_State* L) {
    auto* typewriter = LuaRgsHelper::GetComponent<engine::UiTypewriter>(1);
    if (!typewriter) return 0;
    // A missing rate, or one that is no number, is stored as 0.
    typewriter->charsPerSecond = IntArg(L, 2).value_or(0);
    // Setting the rate also ends a running effect; a script starts it over with SetTypingEffect.
    typewriter->Finish();
    return 0;
}

int FontText_get(lua_State* /*L*/) { return 0; }

int FontText_set(lua_State* L) {
    auto* label = LuaRgsHelper::GetComponent<engine::UiLabel>(1);
    if (!label) {
        // Two different texts: one for an engine object without a label, the other when position 1
        // holds no engine object at all.
        const bool engineObject = LuaToAddonMgr::Weak::GetObject(1).EngineObject() != nullptr;
        LuaRgsHelper::RgsError(false, engineObject ? "Unknown member name text" : "Attempt to index text on a nil value");
    }
    std::size_t length = 0;
    // lua_tolstring also accepts numbers, so 5 shows as "5". Anything else, nil and booleans
    // included, gives a null pointer and empties the label.
    const char* text = lua_tolstring(L, 3, &length);
    label->SetText(text ? std::string(text, length) : std::string());
    return 0;
}

// ---- Slider ----

int SliderValue_get(lua_State* L) {
    auto& slider = SelfOr<engine::UiSlider>("invalid arguments to method: Slider.value");
    lua_pushnumber(L, slider.value());
    return 1;
}

int SliderValue_set(lua_State* L) {
    SelfWith<engine::UiSlider>(L, 3, LUA_TNUMBER, "invalid arguments to method: Slider.value")
        .SetValue(static_cast<float>(lua_tonumber(L, 3)));
    return 0;
}

// Registered without a getter, so scripts can set the handler but not read it back. The check of
// self comes first, so a wrong self raises before any delegate is touched.
int SliderOnValueChanged_set(lua_State* /*L*/) {
    auto& slider = SelfOr<engine::UiSlider>("invalid arguments to method: Slider.OnValueChanged");
    LuaRgsHelper::EventDelegate_Set(slider.onChange);
    return 0;
}

// ---- InputField ----

int GetTextField(lua_State* /*L*/) {
    auto& input = SelfOr<engine::UiInput>("invalid arguments to method: InputField:GetTextField");
    PushWidget(input.label.Get());
    return 1;
}

// One body for four functions: input field or check button, on or off. The texts are chosen at
// compile time and stay literals, so no string object is alive when an error is raised. Every W
// other than UiInput gets the CheckButton texts, so a third widget class would need a branch of
// its own.
template <class W, bool kOn>
int SetOwnInteractable(lua_State* L) {
    constexpr const char* kUsage = kOn ? "Usage: Enable(\"void\")" : "Usage: Disable(\"void\")";
    LuaRgsHelper::luaL_argcheck(L, 1, kUsage);
    constexpr bool kInput = std::is_same_v<W, engine::UiInput>;
    constexpr const char* kError =
        kInput ? (kOn ? "invalid arguments to method: InputField:Enable" : "invalid arguments to method: InputField:Disable")
               : (kOn ? "invalid arguments to method: CheckButton:Enable"
                      : "invalid arguments to method: CheckButton:Disable");
    auto& widget = SelfOr<W>(kError);
    widget.interactable = kOn;
    return 0;
}

int InputText_get(lua_State* L) {
    auto& input = SelfOr<engine::UiInput>("invalid arguments to method: InputField.text");
    // Pushed with its length, so a zero byte does not cut the text short.
    lua_pushlstring(L, input.value().data(), input.value().size());
    return 1;
}

// Stricter than the FontString text: a number is refused, not converted. Since SelfWith has
// already found a string at 3, the optional from TextArg is never empty here.
int InputText_set(lua_State* L) {
    SelfWith<engine::UiInput>(L, 3, LUA_TSTRING, "invalid arguments to method: InputField.text")
        .SetValue(*TextArg(L, 3));
    return 0;
}

// ---- CheckButton ----

int GetChecked(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 1, "Usage: GetChecked()");
    auto& toggle = SelfOr<engine::UiToggle>("invalid arguments to method: CheckButton:GetChecked");
    lua_pushboolean(L, toggle.value() ? 1 : 0);
    return 1;
}

// Takes a real boolean only; nil, 0 and 1 raise the error instead of being read as true or false.
int SetChecked(lua_State* L) {
    SelfWith<engine::UiToggle>(L, 2, LUA_TBOOLEAN, "invalid arguments to method: CheckButton:SetChecked")
        .SetValue(lua_toboolean(L, 2) != 0);
    return 0;
}

int GetCheckedTexture(lua_State* L) {
    LuaRgsHelper::luaL_argcheck(L, 1, "Usage: GetCheckedTexture()");
    auto& toggle = SelfOr<engine::UiToggle>("invalid arguments to method: CheckButton:GetCheckedTexture");
    // The active widget can be of another kind; the cast then gives null, and that is what gets
    // pushed.
    PushWidget(dynamic_cast<engine::UiSprite*>(toggle.activeWidget.Get()));
    return 1;
}

// ---- DragDropItem ----

int RecycleStation(lua_State* /*L*/) {
    SelfOr<DragDropItem>("invalid arguments to method: DragDropItem.RecycleStation").RecycleStation();
    return 0;
}

int SnapToStation(lua_State* L) {
    auto* item = LuaRgsHelper::GetComponent<DragDropItem>(1);
    if (!item || !vorn::ScriptVector::Is(L, 2)) LuaRgsHelper::RgsError(false, "invalid arguments to method: DragDropItem.SnapToStation");
    // The flag at 3 is optional and counts as false when missing.
    item->SnapToStation(vorn::ScriptVector::Get(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

// Without an item the script gets nil and no error, so it can tell "no item" from "not
// interactable".
int ItemInteractable_get(lua_State* L) {
    auto* item = LuaRgsHelper::GetComponent<DragDropItem>(1);
    if (item)
        lua_pushboolean(L, item->interactable() ? 1 : 0);
    else
        lua_pushnil(L);
    return 1;
}

// Does nothing without an item, in line with the getter. Any value is taken by Lua truth, so
// assigning nil turns the item off.
int ItemInteractable_set(lua_State* L) {
    auto* item = LuaRgsHelper::GetComponent<DragDropItem>(1);
    if (!item) return 0;
    const bool value = lua_toboolean(L, 3) != 0;
    item->SetInteractable(value);
    // A jelly button found through the item has a switch of its own, which is kept in step with
    // the item's.
    if (auto* jelly = item->GetComponent<WimbJellyButton>()) jelly->SetInteractable(value);
    return 0;
}

// A bool property of the item through a getter and a setter (none: read only).
template <bool (*Get)(const DragDropItem&), void (*Set)(DragDropItem&, bool)>
struct ItemFlag {
    // Every pair of accessors makes its own ItemFlag type, and with it a separate text, defined
    // further down.
    static const char* error;
    static int get(lua_State* L) {
        auto* item = LuaRgsHelper::GetComponent<DragDropItem>(1);
        if (!item) {
            LuaRgsHelper::RgsError(false, error);
            lua_pushboolean(L, 0);
            return 1;
        }
        lua_pushboolean(L, Get(*item) ? 1 : 0);
        return 1;
    }
    static int set(lua_State* L) {
        auto& item = SelfOr<DragDropItem>(error);
        // Position 3 is read by Lua truth with no type check, so nil clears the flag and 0 sets
        // it.
        Set(item, lua_toboolean(L, 3) != 0);
        return 0;
    }
};

bool GetStayWhenRelease(const DragDropItem& i) { return i.StayWhenRelease; }
void SetStayWhenRelease(DragDropItem& i, bool v) { i.StayWhenRelease = v; }
bool GetStaying(const DragDropItem& i) { return i.Staying(); }
// Only fills the Set parameter of StayingFlag. RegisterDragDropItem passes no setter for Staying,
// so scripts do not reach it.
void SetNothing(DragDropItem&, bool) {}
bool GetStayDragFree(const DragDropItem& i) { return i.StayDragFree; }
void SetStayDragFree(DragDropItem& i, bool v) { i.StayDragFree = v; }

using StayWhenReleaseFlag = ItemFlag<&GetStayWhenRelease, &SetStayWhenRelease>;
using StayingFlag = ItemFlag<&GetStaying, &SetNothing>;
using StayDragFreeFlag = ItemFlag<&GetStayDragFree, &SetStayDragFree>;
// A specialised static member has to be declared before the first use that would instantiate it,
// so these three stand ahead of RegisterDragDropItem. A new ItemFlag type needs its text here as
// well.
template <>
const char* StayWhenReleaseFlag::error = "invalid arguments to method: DragDropItem.backWhenRelease";
template <>
const char* StayingFlag::error = "invalid arguments to method: DragDropItem.Staying";
template <>
const char* StayDragFreeFlag::error = "invalid arguments to method: DragDropItem.StayDragFree";

// ---- TextureGraphic, WimbLazyTexture, WimbHttpTexture ----

// The name setters of the three sprite classes: a text at 2, then the pixel-perfect option.
template <class W, void (W::*Set)(std::string)>
int SetNameThenPixelPerfect(lua_State* L, const char* error) {
    // The text is read only after this check, so no string is alive when the error is raised and
    // TextArg cannot come back empty.
    W& widget = SelfWith<W>(L, 2, LUA_TSTRING, error);
    (widget.*Set)(*TextArg(L, 2));
    // Comes after the name is set, so the widget is sized with its new name in place.
    PixelPerfect(L, 3, widget);
    return 0;
}

// A native function takes nothing but the Lua state, so this and the two wrappers like it fix the
// widget class, the setter and the error text for the common body.
int SpriteSetTexture(lua_State* L) {
    return SetNameThenPixelPerfect<engine::UiSprite, &engine::UiSprite::SetSpriteName>(
        L, "invalid arguments to method TextureGraphic:SetTexture");
}

int LazySetTexture(lua_State* L) {
    return SetNameThenPixelPerfect<WimbLazyTexture, &WimbLazyTexture::SetFileUri>(
        L, "invalid arguments to method: WimbLazyTexture:SetTexture");
}

// A missing alpha makes the texture opaque, as ColorArg fills in 1.
int LazySetTextureColor(lua_State* L) {
    auto* lazy = LuaRgsHelper::GetComponent<WimbLazyTexture>(1);
    std::optional<engine::Color> color = ColorArg(L, 2);
    if (!lazy || !color) LuaRgsHelper::RgsError(false, "invalid arguments to method: WimbLazyTexture:SetTextureColor");
    lazy->SetColor(*color);
    return 0;
}

int LazySetFillAmount(lua_State* L) {
    // The amount is passed on as given, with no clamping here.
    SelfWith<WimbLazyTexture>(L, 2, LUA_TNUMBER, "invalid arguments to method: WimbLazyTexture:SetFillAmount")
        .SetFillAmount(static_cast<float>(lua_tonumber(L, 2)));
    return 0;
}

int LazySetGrayscale(lua_State* L) {
    auto& lazy =
        SelfWith<WimbLazyTexture>(L, 2, LUA_TBOOLEAN, "invalid arguments to method: WimbLazyTexture:SetGrayscale");
    LuaToWidgets::SetStatusShader(lazy, lua_toboolean(L, 2) != 0);
    return 0;
}

int HttpSetTexture(lua_State* L) {
    return SetNameThenPixelPerfect<WimbHttpTexture, &WimbHttpTexture::SetHttpUri>(
        L, "invalid arguments to method: WimbHttpTexture:SetHttpTexture");
}

}  // namespace

// TweenWimbPopScale is the one name here whose body comes from the scene-object table. That row
// needs its body before this runs, or FontString gets the NotAvailable function in its place.
void LuaToWidgets::RegisterFontString(lua_State* /*L*/) {
    RegisterClass<engine::UiLabel>("FontString", true, false,
                                   {{"SetTextHeight", &SetTextHeight, nullptr},
                                    {"SetTextSpace", &SetTextSpace, nullptr},
                                    {"SetBitmapFont", &SetBitmapFont, nullptr},
                                    {"SetTextColor", &SetTextColor, nullptr},
                                    {"GetIsTypingEffect", &GetIsTypingEffect, nullptr},
                                    {"SetTypingEffect", &SetTypingEffect, nullptr},
                                    {"SetTypingPerSecond", &SetTypingPerSecond, nullptr}},
                                   {"SetVisible", "SetPosition", "GetPosition", "TweenWimbPopScale"},
                                   {{"text", &FontText_get, &FontText_set}});
}

// Has no functions of its own: Enable and Disable are the general ones from LuaToWidgets, while
// InputField and CheckButton bring theirs.
void LuaToWidgets::RegisterSlider(lua_State* /*L*/) {
    RegisterClass<engine::UiSlider>("Slider", true, false, {},
                                    {"SetVisible", "GetFontString", "GetTexture", "Enable", "Disable"},
                                    {{"value", &SliderValue_get, &SliderValue_set},
                                     {"OnValueChanged", nullptr, &SliderOnValueChanged_set}});
}

// Enable and Disable are own rows here, because they set the input's interactable flag and raise
// InputField texts. For that reason they are left out of the shared list.
void LuaToWidgets::RegisterInputField(lua_State* /*L*/) {
    RegisterClass<engine::UiInput>("InputField", true, false,
                                   {{"GetTextField", &GetTextField, nullptr},
                                    {"Enable", &SetOwnInteractable<engine::UiInput, true>, nullptr},
                                    {"Disable", &SetOwnInteractable<engine::UiInput, false>, nullptr}},
                                   {"SetVisible", "SetScript", "GetScript", "GetFontString", "GetTexture"},
                                   {{"text", &InputText_get, &InputText_set}});
}

// Follows InputField in bringing its own Enable and Disable, here for the toggle's interactable
// flag.
void LuaToWidgets::RegisterCheckButton(lua_State* /*L*/) {
    RegisterClass<engine::UiToggle>("CheckButton", true, false,
                                    {{"GetChecked", &GetChecked, nullptr},
                                     {"SetChecked", &SetChecked, nullptr},
                                     {"GetCheckedTexture", &GetCheckedTexture, nullptr},
                                     {"Enable", &SetOwnInteractable<engine::UiToggle, true>, nullptr},
                                     {"Disable", &SetOwnInteractable<engine::UiToggle, false>, nullptr}},
                                    {"SetVisible", "SetScript", "GetScript", "GetFontString", "GetTexture",
                                     "GetLazyTexture"},
                                    {kIndex, kDepth});
}

// Has no SetVisible and no position functions, unlike the texture classes; an item is moved
// through RecycleStation and SnapToStation.
void LuaToWidgets::RegisterDragDropItem(lua_State* /*L*/) {
    RegisterClass<DragDropItem>("DragDropItem", true, true,
                                {{"RecycleStation", &RecycleStation, nullptr},
                                 {"SnapToStation", &SnapToStation, nullptr}},
                                {"SetScript", "GetScript"},
                                {{"interactable", &ItemInteractable_get, &ItemInteractable_set},
                                 {"StayWhenRelease", &StayWhenReleaseFlag::get, &StayWhenReleaseFlag::set},
                                 {"Staying", &StayingFlag::get, nullptr},
                                 {"StayDragFree", &StayDragFreeFlag::get, &StayDragFreeFlag::set},
                                 kIndex,
                                 kDepth});
}

// The script name differs from the widget type: scripts know UiSprite as TextureGraphic.
void LuaToWidgets::RegisterTexture(lua_State* /*L*/) {
    RegisterClass<engine::UiSprite>("TextureGraphic", true, true, {{"SetTexture", &SpriteSetTexture, nullptr}},
                                    {"SetVisible", "SetPosition", "GetPosition", "SetDrawFlip", "SetBaseOnWidth",
                                     "SetBaseOnHeight", "Enable", "Disable"},
                                    {kIndex});
}

void LuaToWidgets::RegisterWimbLazyTexture(lua_State* /*L*/) {
    // The widget declares its own type under the class name when it registers.
    RegisterClass<WimbLazyTexture>("WimbLazyTexture", false, true,
                                   {{"SetTexture", &LazySetTexture, nullptr},
                                    {"SetTextureColor", &LazySetTextureColor, nullptr},
                                    {"SetFillAmount", &LazySetFillAmount, nullptr},
                                    {"SetGrayscale", &LazySetGrayscale, nullptr}},
                                   {"SetVisible", "SetPosition", "GetPosition", "SetDrawFlip", "SetDrawDepth",
                                    "SetDrawAlpha", "SetBaseOnWidth", "SetBaseOnHeight"},
                                   {kIndex});
}

// No type is declared here either. Compared with WimbLazyTexture, this class lacks SetDrawFlip and
// the GO_index property, and its setter is called SetHttpTexture.
void LuaToWidgets::RegisterHttpTexture(lua_State* /*L*/) {
    RegisterClass<WimbHttpTexture>("WimbHttpTexture", false, true, {{"SetHttpTexture", &HttpSetTexture, nullptr}},
                                   {"SetVisible", "SetPosition", "GetPosition", "SetDrawDepth", "SetDrawAlpha",
                                    "SetBaseOnWidth", "SetBaseOnHeight"},
                                   {});
}
