#include "scriptapi/LuaToVariables.h"

#include <exception>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/FieldTable.h"
#include "engine/UiControls.h"
#include "engine/UiLabel.h"
#include "foundation/GCOptimize.h"
#include "foundation/log/FWDebugUtil.h"
#include "platform/ScriptState.h"
#include "scriptapi/LuaToWimb.h"
#include "scriptapi/SceneObjectArgs.h"

// A variable record in a template: {"script": kind, "m_addon": text, "m_name": text,
// "m_object": {"ref": path}}, every member optional.
template <>
struct engine::FieldReader<LuaVariable> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, LuaVariable& out) {
        if (!value.is_object()) {
            context.Error("expected a variable {\"script\", \"m_addon\", \"m_name\", \"m_object\"}");
            return false;
        }
        LuaVariable read;
        bool ok = true;
        for (const auto& [key, member] : value.items()) {
            if (key == "script")
                ok = FieldReader<WimbScriptObject>::Read(member, context, read.script) && ok;
            else if (key == "m_addon")
                ok = FieldReader<std::string>::Read(member, context, read.m_addon) && ok;
            else if (key == "m_name")
                ok = FieldReader<std::string>::Read(member, context, read.m_name) && ok;
            else if (key == "m_object")
                ok = FieldReader<Ref<SceneObject>>::Read(member, context, read.m_object) && ok;
            else {
                context.Error("a variable has no member '" + key + "'");
                ok = false;
            }
        }
        if (!ok) return false;
        out = std::move(read);
        return true;
    }
};

namespace {

constexpr std::string_view kUsedPrefix = "u_";

bool CheckStartsWith(const std::string& n, std::string_view u) { return std::string_view(n).starts_with(u); }

// The component a variable of that kind hands to the script, on object; none when the
// object has none, or when no widget of the kind exists yet.
engine::Component* VariableComponent(WimbScriptObject kind, engine::SceneObject* object) {
    switch (kind) {
        case WimbScriptObject::InputField:
            return GCOptimize::X_GetComponent<engine::UiInput>(object);
        case WimbScriptObject::Slider:
            return GCOptimize::X_GetComponent<engine::UiSlider>(object);
        case WimbScriptObject::FontString:
            return GCOptimize::X_GetComponent<engine::UiLabel>(object);
        case WimbScriptObject::CheckButton:
            return GCOptimize::X_GetComponent<engine::UiToggle>(object);
        case WimbScriptObject::WimbTexture:
            return object ? SceneObjectArgs::FindLazyTexture(*object) : nullptr;
        default:
            return nullptr;
    }
}

// Pushes what the variable hands to the script: its object, its component, or nil.
void PushVariable(const LuaVariable& variable) {
    engine::SceneObject* object = variable.m_object.Get();
    if (variable.script == WimbScriptObject::SceneObject) {
        LuaToAddonMgr::PushObject(object);
        return;
    }
    if (engine::Component* component = VariableComponent(variable.script, object)) {
        LuaToAddonMgr::PushObject(vorn::Var::FromEngine(component));
        return;
    }
    lua_pushnil(LuaToAddonMgr::m_L);
}

// Adds the used variables to the table held by ref_self, in array order.
void ForLuaVarible(const std::vector<LuaVariable>& vars, std::int32_t ref_self) {
    lua_State* L = LuaToAddonMgr::m_L;
    for (const LuaVariable& variable : vars) {
        if (variable.m_name.empty() || !CheckStartsWith(variable.m_name, kUsedPrefix)) continue;
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_self);
        PushVariable(variable);
        lua_setfield(L, -2, variable.m_name.c_str());
        lua_pop(L, 1);
    }
}

// Pushes one program value as the script sees it: a number, a boolean, a string or nil.
void PushArg(lua_State* L, const FormatArg& arg) {
    std::visit(
        [L](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                lua_pushnil(L);
            else if constexpr (std::is_same_v<V, bool>)
                lua_pushboolean(L, value ? 1 : 0);
            else if constexpr (std::is_same_v<V, std::string>)
                lua_pushlstring(L, value.data(), value.size());
            else
                lua_pushnumber(L, static_cast<lua_Number>(value));
        },
        arg.value());
}

}  // namespace

LuaToVariables::~LuaToVariables() {
    // A component that never woke has had no destruction call; its table still goes.
    ReleaseSelf();
}

void LuaToVariables::RegisterFields(engine::FieldTable& table) {
    table.Add("m_addon", &LuaToVariables::m_addon);
    table.Add("m_vars", &LuaToVariables::m_vars);
}

void LuaToVariables::Register() { engine::FieldTable::RegisterComponent<LuaToVariables>(kTypeName); }

bool LuaToVariables::SelfInCurrentState() const {
    std::shared_ptr<vorn::StateAnchor> made = mSelfState.lock();
    return made && LuaToAddonMgr::m_L && LuaToAddonMgr::mBaseState && LuaToAddonMgr::mBaseState->Anchor() == made;
}

void LuaToVariables::ReleaseSelf() {
    if (m_ref_self >= 0 && SelfInCurrentState()) luaL_unref(LuaToAddonMgr::m_L, LUA_REGISTRYINDEX, m_ref_self);
    m_ref_self = -2;
    mSelfState.reset();
}

void LuaToVariables::Init() {
    if (m_addon.empty() || m_ref_IsInit) return;
    m_ref_IsInit = true;
    // The add-on's first load runs its files, which may destroy this component: nothing of
    // it is touched once it is gone.
    const engine::Ref<LuaToVariables> alive(this);
    const std::string addon = m_addon;
    LuaToAddonMgr::AddonRef module = LuaToAddonMgr::GetModule(LuaToAddonMgr::m_L, addon);
    if (!alive) return;
    mLuaModule = std::move(module);
    if (!mLuaModule) {
        FWDebugUtil::LogError("failed init module [{0}] by [{1}]", m_addon, name());
        return;
    }
    ForLua();
}

void LuaToVariables::ForLua() {
    lua_State* L = LuaToAddonMgr::m_L;
    if (!L || !LuaToAddonMgr::mBaseState) return;
    ReleaseSelf();
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    lua_newtable(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref_sceneObject);
    LuaToAddonMgr::PushObject(&sceneObject());
    lua_rawset(L, -3);
    lua_rawgeti(L, LUA_REGISTRYINDEX, LuaToAddonMgr::m_ref_Component);
    LuaToAddonMgr::PushObject(vorn::Var::FromEngine(this));
    lua_rawset(L, -3);
    m_ref_self = luaL_ref(L, LUA_REGISTRYINDEX);
    mSelfState = LuaToAddonMgr::mBaseState->Anchor();
    ForLuaVarible(m_vars, m_ref_self);
}

void LuaToVariables::InitThenLoad() {
    // The add-on's first load (inside Init) may destroy the component.
    const engine::Ref<LuaToVariables> alive(this);
    Init();
    if (alive) CallOnLoadFunction();
}

void LuaToVariables::CallOnLoadFunction() {
    if (!mLuaModule || !SelfInCurrentState()) return;
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    LuaToAddonMgr::CallModuleFunction(mLuaModule, m_ref_self, LuaToAddonMgr::m_ref_OnLoad);
}

void LuaToVariables::CallOnDataFunction() {
    if (!mLuaModule || !SelfInCurrentState()) return;
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    LuaToAddonMgr::CallModuleFunction(mLuaModule, m_ref_self, LuaToAddonMgr::m_ref_OnData);
}

bool LuaToVariables::PrepareOnEvent(std::string_view EventName, std::size_t count) {
    if (!mLuaModule || !SelfInCurrentState()) return false;
    lua_State* L = LuaToAddonMgr::m_L;
    if (!LuaToAddonMgr::CallCheck(mLuaModule, LuaToAddonMgr::m_ref_OnEvent)) return false;
    if (count > kMaxEventArgs || !lua_checkstack(L, static_cast<int>(count) + 2)) {
        FWDebugUtil::LogError("failed call OnEvent [{0}]: too many arguments ({1})", std::string(EventName), count);
        return false;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_ref_self);
    lua_pushlstring(L, EventName.data(), EventName.size());
    return true;
}

void LuaToVariables::CallOnEvent(const std::string& EventName, const std::vector<vorn::Var>& args) {
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    if (!PrepareOnEvent(EventName, args.size())) return;
    const std::int32_t count = LuaToAddonMgr::ReadyCall(args);
    LuaToAddonMgr::CallFunction(count + 2, 0);
}

void LuaToVariables::CallOnEventArgs(std::string_view EventName, std::span<const FormatArg> args) {
    LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
    if (!PrepareOnEvent(EventName, args.size())) return;
    for (const FormatArg& arg : args) PushArg(LuaToAddonMgr::m_L, arg);
    LuaToAddonMgr::CallFunction(static_cast<std::int32_t>(args.size()) + 2, 0);
}

void LuaToVariables::OnDestroy() {
    if (m_addon.empty()) return;
    if (!mLuaModule) {
        FWDebugUtil::LogError("Failed OnDestroy module [{0}] by [{1}]", m_addon, name());
        return;
    }
    // Without the state the table was made in there is no one to call and nothing to free.
    if (!SelfInCurrentState()) return;
    // OnDestroy may destroy this component's object (destroying the component itself does
    // nothing now, its destruction being under way): what follows reads no member then, and
    // the component's own end releases the self table.
    const engine::Ref<LuaToVariables> alive(this);
    const bool frame = IsFrame();
    const std::string frameName = frame ? name() : std::string();
    const int selfRef = m_ref_self;
    {
        LuaToAddonMgr::GuardStack guard = LuaToAddonMgr::MakeGuard();
        LuaToAddonMgr::CallModuleFunction(mLuaModule, m_ref_self, LuaToAddonMgr::m_ref_OnDestroy);
    }
    if (frame) LuaToWimb::Unref(LuaToAddonMgr::m_L, frameName, selfRef);
    if (alive) ReleaseSelf();
}
