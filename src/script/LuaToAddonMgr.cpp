/*
 * Builds the one script state, fills it with interned references, the array indexer and the
 * registrations, then loads the add-ons into it. InitStep_basic makes the state once;
 * LoadCoreModule turns the manifest entries into the add-on table and loads lua_core, and is the
 * only part that runs again after Unload. Everything works on static fields: mScriptMgr owns the
 * state, while mBaseState, mTranslator and m_L only point into it. The root source and the
 * registering functions are read during Init, so they must be installed before it, and Reset drops
 * them together with the state.
 */
#include "script/LuaToAddonMgr.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "assets/AssetBundleManager.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "foundation/TinyPerf.h"
#include "foundation/numunit.h"
#include "platform/ScriptArray.h"
#include "script/GlobalTimer.h"
#include "script/LuaRaw.h"
#include "script/LuaToAddon.h"
#include "script/LuaCallbackState.h"
#include "script/LuaGlobalEvent.h"
#include "script/LuaRgsHelper.h"

namespace {

using Registration = LuaToAddonMgr::Registration;
constexpr Registration::Kind kModule = Registration::Kind::Module;
constexpr Registration::Kind kClass = Registration::Kind::Class;

// The thirty-five registrations in their order.
const std::array<Registration, 35> kRegistrations = {{
    {1, {"Qvix"}, kModule, "LuaToWimb", nullptr},
    {2, {"Engine.Object", "Engine.SceneObject"}, kClass, "LuaToSceneObject", nullptr},
    {3, {"HTTPRequest"}, kClass, "LuaToHttpRequest", nullptr},
    {4, {"Tarvel.CONST"}, kModule, "LuaToTarvel", nullptr},
    {5, {"Tarvel"}, kModule, "LuaToGameFunc", nullptr},
    {6, {"string"}, kModule, "LuaToCString", nullptr},
    {7, {"Tarvel.MB", "Tarvel.MB.IdColumn", "Tarvel.MB.Array", "Tarvel.MB.ArrayMulti"}, kModule, "LuaToMB", nullptr},
    {8, {"LuaCSFrame"}, kClass, "LuaToFrame", nullptr},
    {9, {"FontString"}, kClass, "LuaToFontString", nullptr},
    {10, {"Slider"}, kClass, "LuaToSlider", nullptr},
    {11, {"TextureGraphic"}, kClass, "LuaToTexture", nullptr},
    {12, {"InputField"}, kClass, "LuaToInputField", nullptr},
    {13, {"DragDropItem"}, kClass, "LuaToDragDropItem", nullptr},
    {14, {"CheckButton"}, kClass, "LuaToCheckButton", nullptr},
    {15, {"ScrollSurface"}, kClass, "LuaToScrollSurface", nullptr},
    {16, {"ScrollView"}, kModule, "LuaToScrollView", nullptr},
    {17, {"ScrollObjects"}, kClass, "LuaToScrollObjects", nullptr},
    {18, {"ScrollEndless"}, kClass, "LuaToScrollEndless", nullptr},
    {19, {"WimbLazyTexture"}, kClass, "LuaToWimbLazyTexture", nullptr},
    {20, {"WimbHttpTexture"}, kClass, "LuaToHttpTexture", nullptr},
    {21, {"numunit"}, kModule, "numunit", &numunit::Register},
    {22, {"Storyteller"}, kModule, "DialogueManager", nullptr},
    {23, {"BoosterTool"}, kModule, "BoosterControl", nullptr},
    {24, {"WimbPopup"}, kModule, "WimbPopupAnimation", nullptr},
    {25, {"BubbleCreator"}, kModule, "BubbleCreatorScene", nullptr},
    {26, {"PembyTask"}, kModule, "DailyTaskHandler", nullptr},
    {27, {"BubbleGlobal"}, kModule, "BubbleGlobal", nullptr},
    {28, {"BubblePuzzle"}, kModule, "BubblePuzzle", nullptr},
    {29, {"BlockFlowing"}, kModule, "BlockFlowHandler", nullptr},
    {30, {"BubbleLINE"}, kClass, "BubbleLINE", nullptr},
    {31, {"PembyStore"}, kModule, "BubbleStoreHandler", nullptr},
    {32, {"RABBIT"}, kModule, "BallAnimationHandler", nullptr},
    {33, {"LuckySpinPopup"}, kModule, "LuckySpinPopupHandler", nullptr},
    {34, {"TrafficScene"}, kModule, "TrafficScene", nullptr},
    {35, {"LocalSave"}, kModule, "LocalSave", nullptr},
}};

// What a subsystem that does not exist yet registers: its tables, empty.
void RegisterEmpty(const Registration& registration) {
    // The array has room for four names; the slots a registration leaves out are null.
    for (const char* name : registration.names) {
        if (!name) continue;
        if (registration.kind == kModule) {
            LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(name);
        } else {
            LuaRgsHelper::RgsObject scope = LuaRgsHelper::RgsClass(name, vorn::Type::Named(name), nullptr);
        }
    }
}

void LogThroughFacade(vorn::ScriptHooks::LogLevel level, std::string_view text) {
    switch (level) {
        case vorn::ScriptHooks::LogLevel::Note:
            FWDebugUtil::Log(text);
            break;
        case vorn::ScriptHooks::LogLevel::Warning:
            FWDebugUtil::LogWarning(text);
            break;
        case vorn::ScriptHooks::LogLevel::Error:
            FWDebugUtil::LogError(text);
            break;
    }
}

// The hooks belong to the process, not to one state, which is why Reset has to clear them
// separately.
void InstallHooks() {
    vorn::ScriptHooks::fileLoader = [](const std::string& name) { return LuaToAddonMgr::ReadLuaFile(name); };
    vorn::ScriptHooks::pushFunction = [](lua_State* L, const char* name, lua_CFunction fn) {
        LuaRaw::PushFunction(L, name, fn);
    };
    vorn::ScriptHooks::raiseError = [](const char* name, lua_State* L, const std::exception& error) {
        LuaRaw::Error(name, L, error);
    };
    vorn::ScriptHooks::log = &LogThroughFacade;
}

}  // namespace

// ---- start ----

void LuaToAddonMgr::Init() {
    // True comes back only from the first start. A reload after Unload has already run inside
    // InitStep_basic, which then gives false, so the core module is not loaded twice.
    if (InitStep_basic()) LoadCoreModule();
}

bool LuaToAddonMgr::InitStep_basic() {
    std::optional<RootFacts> facts = mRootSource ? mRootSource() : std::nullopt;
    if (!facts || !facts->root || facts->gamePlay == kBrowse) return false;
    if (_isInit) {
        if (_isUnload) LoadCoreModule();
        return false;
    }
    // Set before the work begins, so an Init called again while the runtime is starting does not
    // build a second state.
    _isInit = true;

    mScriptMgr = std::make_unique<vorn::ScriptManager>();
    mBaseState = &mScriptMgr->State();
    mTranslator = &mBaseState->Translator();
    m_L = mBaseState->L();

    // The hooks, the panic handler and the callback state go in before Start, so that they already
    // serve whatever the runtime does while starting.
    InstallHooks();
    lua_atpanic(m_L, &LuaToAddonMgr::Panic);
    InstallCallbackState();
    {
        Plumo::TinyPerf perf("vorn start", true);
        mScriptMgr->Start();
    }

    lua_State* L = m_L;
    // The list must exist before the first reference is made: GetRefGlobal records a reference
    // only when there is a list, and DestroyRefIndex releases only what was recorded.
    m_ref_ad.emplace();
    m_ref_ad->reserve(100);

    // Makes the table {__index = _G}. A table that has it as its metatable reads the globals it
    // lacks, while writes to it stay its own. GetRefGlobal pops it, so the stack is level again.
    lua_newtable(L);
    lua_pushstring(L, "__index");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_rawset(L, -3);
    m_ref_G_metatable = GetRefGlobal();

    // Each name is held in the registry under a number, so it can be pushed by that number without
    // interning the text again.
    m_ref_sceneObject = GetRefString("sceneObject");
    m_ref_Component = GetRefString("Component");
    m_ref_OnLoad = GetRefString("OnLoad");
    m_ref_OnEvent = GetRefString("OnEvent");
    m_ref_OnDestroy = GetRefString("OnDestroy");
    m_ref___tostring = GetRefString("__tostring");
    m_ref_tostring = GetRefString("tostring");
    m_ref_OnData = GetRefString("OnData");
    m_ref_OnScrollChanged = GetRefString("OnScrollChanged");
    m_ref_OnScrollNearest = GetRefString("OnScrollNearest");

    // The runtime's array metatable has to exist by now, since the raw set below needs a table at
    // -3. The set replaces an "__index" that is already there.
    luaL_getmetatable(L, vorn::ScriptState::kArrayMetatable);
    lua_pushstring(L, "__index");
    lua_pushcfunction(L, IndexArray);
    lua_rawset(L, -3);
    lua_pop(L, 1);

    // Last, so that the registering functions find the references and the array indexer in place.
    InjectLibForLua();
    return true;
}

void LuaToAddonMgr::LoadCoreModule() {
    _isUnload = false;
    std::vector<LuaToAddon::AddonMetaData> modules = LuaToAddon::LoadModules();
    auto addons = std::make_unique<AddonTable>(modules.size());
    // Put keeps one entry per name. If the first and the fourth manifest entry are both called x,
    // the table has one x, in first place, with the files of the fourth.
    for (LuaToAddon::AddonMetaData& meta : modules) addons->Put(NewAddon(std::move(meta.m_Name), std::move(meta.m_Files)));
    // The old table is replaced only once the new one is full; whoever still holds one of its
    // entries keeps that entry alive.
    mAddons = std::move(addons);
    std::optional<RootFacts> facts = mRootSource ? mRootSource() : std::nullopt;
    if (facts && facts->root) facts->root->AddComponent<DovaZur::GlobalTimer>();
    // Runs before lua_core is loaded, so the reloader has started by the time the first add-on
    // files run.
    if (mLoadAddonInit) mLoadAddonInit();
    if (!GetModule(m_L, "lua_core")) FWDebugUtil::LogError("failed load lua_core");
}

const std::array<LuaToAddonMgr::Registration, 35>& LuaToAddonMgr::Registrations() { return kRegistrations; }

void LuaToAddonMgr::InjectLibForLua() {
    for (const Registration& registration : kRegistrations) {
        // An installed function wins over the built-in one, and empty tables are the last resort.
        // Numbers count from 1 and slots from 0, so numunit, number 21, looks in slot 20.
        if (auto* installed = mRegisterOverrides[static_cast<std::size_t>(registration.number - 1)])
            installed(m_L);
        else if (registration.Register)
            registration.Register(m_L);
        else
            RegisterEmpty(registration);
    }
}

// ---- files ----

std::optional<vorn::ScriptFile> LuaToAddonMgr::ReadLuaFile(const std::string& name) {
    std::string path = name;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The ending is matched in any case but the rest of the path keeps its case. It must go before
    // the dots become slashes: "Foo.Bar.lua" becomes "Foo.Bar", then "Foo/Bar", and is read from
    // "lua/vorn/Foo/Bar.bytes".
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".lua") == 0) path.resize(path.rfind('.'));
    std::replace(path.begin(), path.end(), '.', '/');
    Plumo::AssetOrigin origin = Plumo::AssetOrigin::None;
    Plumo::RawData::ByteArray bytes = Plumo::AssetBundleManager::ABLoadBytes("lua/vorn/" + path, ".bytes", origin);
    if (!bytes) return std::nullopt;
    return vorn::ScriptFile{std::string(bytes->begin(), bytes->end()), Plumo::IsBuiltIn(origin)};
}

// ---- references ----

std::int32_t LuaToAddonMgr::GetRefGlobal() {
    // luaL_ref takes the value off the top of m_L, so the caller must have pushed it and finds it
    // gone afterwards.
    std::int32_t ref = luaL_ref(m_L, LUA_REGISTRYINDEX);
    if (m_ref_ad) m_ref_ad->push_back(ref);
    return ref;
}

std::int32_t LuaToAddonMgr::GetRefString(std::string_view text) {
    // Pushed with its length, because a string view need not end in a zero byte.
    lua_pushlstring(m_L, text.data(), text.size());
    return GetRefGlobal();
}

// ---- arrays ----

namespace {

int IndexArrayBody(lua_State* state) {
    vorn::Var object = LuaToAddonMgr::mBaseState ? LuaToAddonMgr::mBaseState->ToObject(state, 1) : vorn::Var();
    const vorn::Array* array = object.As<vorn::Array>();
    if (!array) return luaL_error(state, "Trying to index an invalid Array reference");
    // lua_type does not take a numeric string for a number: a[1] reads an element, while a["1"]
    // goes to the string case and gives nil.
    switch (lua_type(state, 2)) {
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* key = lua_tolstring(state, 2, &length);
            if (std::string_view(key, length) == "Length")
                lua_pushnumber(state, array->Length());
            else
                lua_pushnil(state);
            break;
        }
        case LUA_TNUMBER: {
            std::int32_t i = LuaRgsHelper::ToInt32(lua_tonumber(state, 2));
            std::int32_t length = array->Length();
            // Program arrays count from 0, unlike Lua tables. With length 3 the indices 0 to 2 are
            // good, and 3 raises "array index out of bounds: 3 3".
            if (i < 0 || i >= length) return luaL_error(state, "array index out of bounds: %d %d", i, length);
            LuaToAddonMgr::mBaseState->PushVar(state, array->Get(i));
            break;
        }
        default:
            break;  // the key itself stays on top
    }
    return 1;
}

}  // namespace

int LuaToAddonMgr::IndexArray(lua_State* state) {
    // A program exception must not unwind through Lua's own frames, so it is handed to
    // LuaRaw::Error here. That call has to leave the function, since no result is returned after
    // it.
    try {
        return IndexArrayBody(state);
    } catch (const std::exception& error) {
        LuaRaw::Error("IndexArray", state, error);
    }
}

// ---- time ----

std::int32_t LuaToAddonMgr::GetTickCount() {
    // Stays 0 when there is no source or it has no facts; the result is then the system tick count
    // itself.
    std::int32_t start = 0;
    if (mRootSource)
        if (auto facts = mRootSource()) start = facts->startTickCount;
    // Unsigned subtraction stays right when the tick count wraps: from a start of 2147483640 to a
    // count of -2147483640 it gives 16.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(engine::Time::SystemTickCount()) -
                                     static_cast<std::uint32_t>(start));
}

// ---- type names ----

std::string LuaToAddonMgr::GetTypeName(const vorn::Type* type) {
    if (!type) return {};
    return type->Namespace().empty() ? type->Name() : type->Namespace() + "." + type->Name();
}

std::unordered_map<std::string, const vorn::Type*> LuaToAddonMgr::MakeTypes() {
    // Also runs while the static fields are being set up, so it must not depend on anything that
    // Init makes.
    std::unordered_map<std::string, const vorn::Type*> types;
    types.reserve(100);
    const vorn::Type* component = vorn::Type::Of<engine::Component>();
    const vorn::Type* collider = vorn::Type::Named("Engine.Collider", component, "Engine");
    const vorn::Type* list[] = {vorn::Type::Named("Engine.MeshRenderer", component, "Engine"),
                                vorn::Type::Named("Engine.BoxCollider", collider, "Engine"), collider};
    for (const vorn::Type* type : list) types[GetTypeName(type)] = type;
    return types;
}

void LuaToAddonMgr::AddType(const vorn::Type* type) {
    // Replaces what is stored under the name, including a null that GetType remembered from a
    // failed lookup.
    if (type) mDummyTypes[GetTypeName(type)] = type;
}

const vorn::Type* LuaToAddonMgr::GetType(std::string_view name) {
    std::string key(name);
    auto it = mDummyTypes.find(key);
    if (it != mDummyTypes.end()) return it->second;
    const vorn::Type* type = vorn::Type::Find(name);
    // A miss is stored too, as null, so the same name is not searched for again until AddType or
    // Reset changes the table.
    mDummyTypes[key] = type;
    return type;
}

// ---- unload ----

void LuaToAddonMgr::Unload() {
    // Set even when there is no add-on table, so the next Init loads the core module again.
    _isUnload = true;
    if (!mAddons) return;
    if (m_L) {
        for (const AddonRef& addon : *mAddons) {
            if (addon->m_Ref_Module == LUA_NOREF) continue;
            // Only the first part of a dotted name is a global: for "a.b.c" the global a is set to
            // nil, and b and c go with it. Another add-on under a just sets the same nil again.
            std::string first = addon->m_Name.substr(0, addon->m_Name.find('.'));
            lua_pushlstring(m_L, first.data(), first.size());
            lua_pushnil(m_L);
            lua_rawset(m_L, LUA_GLOBALSINDEX);
        }
    }
    mAddons.reset();
}

void LuaToAddonMgr::DestroyRefIndex() {
    if (!mScriptMgr) return;
    // Taken from the manager and not from m_L, which may at the moment be a Lua thread.
    lua_State* L = mScriptMgr->State().L();
    if (m_ref_ad)
        for (std::int32_t ref : *m_ref_ad) luaL_unref(L, LUA_REGISTRYINDEX, ref);
    m_ref_ad.reset();
    // The state itself stays open. From here on IndexArray works with an empty object and so
    // reports an invalid array reference.
    mBaseState = nullptr;
}

// ---- the object bridge (LuaToAddonMgrWeak.cpp) ----

void LuaToAddonMgr::PushObject(const vorn::Var& object) { Weak::Push(object); }

// Wrapped first, so a scene object takes the same way through the bridge as every other value.
void LuaToAddonMgr::PushObject(engine::SceneObject* object) { Weak::Push(vorn::Var::FromEngine(object)); }

// ---- seams and reset ----

void LuaToAddonMgr::SetRootSource(std::function<std::optional<RootFacts>()> source) {
    mRootSource = std::move(source);
}

void LuaToAddonMgr::SetRegister(std::int32_t number, void (*Register)(lua_State* state)) {
    // Tested before the subtraction: 0 would otherwise turn into a huge index once cast to an
    // unsigned type.
    if (number < 1 || number > static_cast<std::int32_t>(mRegisterOverrides.size())) return;
    mRegisterOverrides[static_cast<std::size_t>(number - 1)] = Register;
}

void LuaToAddonMgr::SetLoadAddonInit(std::function<void()> init) { mLoadAddonInit = std::move(init); }

void LuaToAddonMgr::SetLoadScriptHook(std::function<void(const AddonStruct&)> hook) {
    mLoadScriptHook = std::move(hook);
}

int LuaToAddonMgr::Panic(lua_State* state) {
    // Numbers count as strings here and are logged as text; an error value such as a table has
    // none and gets the fixed words.
    const char* message = lua_isstring(state, -1) ? lua_tostring(state, -1) : "(no message)";
    FWDebugUtil::LogError("Lua panic: {0}", std::string(message));
    return 0;
}

void LuaToAddonMgr::Reset() {
    // What refers into the state goes first, then the state itself, then the plain pointers to it,
    // which would otherwise dangle.
    vorn::ScriptHooks::Reset();
    RemoveCallbackState();
    Weak::mDictTypeRecords().clear();
    Weak::TypeRecord_Weak::weakPush = 0;
    LuaGlobalEvent::m_luaHandlers().clear();  // their references die with the state
    mScriptMgr.reset();
    mBaseState = nullptr;
    m_L = nullptr;
    m_ref_G_metatable = LUA_NOREF;
    mTranslator = nullptr;
    mRefAddonIndex = 0;
    AddonLoadedCallback = nullptr;
    // The numbers are only forgotten, not released one by one, because the registry they pointed
    // into is gone with the state.
    for (std::int32_t* ref : {&m_ref_sceneObject, &m_ref_Component, &m_ref_OnLoad, &m_ref_OnEvent, &m_ref_OnDestroy,
                              &m_ref___tostring, &m_ref_tostring, &m_ref_OnScrollChanged, &m_ref_OnScrollNearest,
                              &m_ref_OnData})
        *ref = LUA_NOREF;
    m_ref_ad.reset();
    mAddons.reset();
    _isUnload = false;
    _isInit = false;
    // Drops the types added by AddType and the remembered lookups, misses included.
    mDummyTypes = MakeTypes();
    // Without a source Init does nothing, so a new start after Reset needs SetRootSource and the
    // other installs again.
    mRootSource = nullptr;
    mRegisterOverrides = {};
    mLoadAddonInit = nullptr;
    mLoadScriptHook = nullptr;
    LuaRgsHelper::RgsRef_tostring = -1;
}
