/*
 * Fills a script table with native functions and device facts, and lets tables have computed
 * properties through two metatable handlers. Register adds the functions first and then the
 * constants, while its scope object is alive. The accessors exchange values with the script
 * through LuaRgsHelper: the settings read and write GameGlobal directly, while the tuning values
 * pass through one shared pair of callbacks that the program has to install before they have an
 * effect.
 */
#include "scriptapi/LuaToTarvel.h"

#include <array>
#include <string>
#include <utility>

#include "app/GameAppVers.h"
#include "assets/AssetBundleUri.h"
#include "engine/Screen.h"
#include "engine/SystemInfo.h"
#include "foundation/log/FWDebugUtil.h"
#include "foundation/log/FWStringBuilder.h"
#include "foundation/shell/GameGlobal.h"
#include "masterdata/MBLocalization.h"
#include "script/LuaRgsHelper.h"

namespace {

struct Tuning {
    LuaToTarvel::TuningGet get;
    LuaToTarvel::TuningSet set;
};

// Built on first use, so SetTuningAccess can be called at any point of start-up. The setters and
// GetDragForce share this one pair.
Tuning& TuningAccess() {
    static Tuning tuning;
    return tuning;
}

// The argument is read before the callback is tested, so it is converted in the same way whether
// or not accessors are installed.
void SetTuning(std::string_view name) {
    std::int32_t value = LuaRgsHelper::Get<std::int32_t>(1);
    if (TuningAccess().set) TuningAccess().set(name, value);
}

// Gives a key as text for a log line: the key 5 gives "5", the key true gives "boolean".
// lua_isstring also accepts numbers, and lua_tolstring then turns the stack slot itself into a
// string, so call this only after the key has been used for its lookup.
std::string KeyText(lua_State* L, int index) {
    std::size_t length = 0;
    const char* text = lua_isstring(L, index) ? lua_tolstring(L, index, &length) : nullptr;
    return text ? std::string(text, length) : std::string(luaL_typename(L, index));
}

struct Entry {
    const char* name;
    lua_CFunction function;
};

// Functions are registered in this order. The array length is fixed by kFunctionCount: one entry
// too many does not compile, but one too few leaves a null name and function at the end, which
// Register would pass on. Change the count together with the list.
constexpr std::array<Entry, LuaToTarvel::kFunctionCount> kFunctions = {{
    {"__index", &LuaToTarvel::__index},
    {"__newindex", &LuaToTarvel::__newindex},
    {"GetNoADS", &LuaToTarvel::GetNoADS},
    {"SetNoADS", &LuaToTarvel::SetNoADS},
    {"GetIsEEA", &LuaToTarvel::GetIsEEA},
    {"GetIsEditor", &LuaToTarvel::GetIsEditor},
    {"GetTestADS", &LuaToTarvel::GetTestADS},
    {"SetTestADS", &LuaToTarvel::SetTestADS},
    {"SetFPS", &LuaToTarvel::SetFPS},
    {"GetFPS", &LuaToTarvel::GetFPS},
    {"SetL10nName", &LuaToTarvel::SetL10nName},
    {"GetOptIP", &LuaToTarvel::GetOptIP},
    {"SetOptIP", &LuaToTarvel::SetOptIP},
    {"GetSwitchMusic", &LuaToTarvel::GetSwitchMusic},
    {"SetSwitchMusic", &LuaToTarvel::SetSwitchMusic},
    {"SetGoldInit", &LuaToTarvel::SetGoldInit},
    {"SetGoldDaily", &LuaToTarvel::SetGoldDaily},
    {"SetGoldAds", &LuaToTarvel::SetGoldAds},
    {"SetDragForce", &LuaToTarvel::SetDragForce},
    {"GetDragForce", &LuaToTarvel::GetDragForce},
    {"GetPrivacyUrl", &LuaToTarvel::GetPrivacyUrl},
}};

// Expects the target table on top of the stack. With key and value pushed above it the table is at
// -3; lua_rawset pops both, so the table is on top again for the next call. The explicit length
// keeps zero bytes inside the text.
void RawSet(lua_State* L, const char* name, const std::string& text) {
    lua_pushstring(L, name);
    lua_pushlstring(L, text.data(), text.size());
    lua_rawset(L, -3);
}

void RawSet(lua_State* L, const char* name, std::int32_t value) {
    lua_pushstring(L, name);
    lua_pushinteger(L, value);
    lua_rawset(L, -3);
}

// Has its own name because a bool overload of RawSet would be preferred over std::string for a
// plain char pointer, storing true instead of the text.
void RawSetBool(lua_State* L, const char* name, bool value) {
    lua_pushstring(L, name);
    lua_pushboolean(L, value);
    lua_rawset(L, -3);
}

}  // namespace

void LuaToTarvel::SetTuningAccess(TuningGet get, TuningSet set) {
    TuningAccess() = Tuning{std::move(get), std::move(set)};
}

void LuaToTarvel::Register(lua_State* /*state*/) {
    // The scope has to live until the last RawSet: the constants go into the table it holds on top
    // of the stack.
    LuaRgsHelper::RgsModule scope = LuaRgsHelper::RgsM(kModuleName);
    for (const Entry& entry : kFunctions) LuaRgsHelper::FunctionX(entry.name, entry.function);
    lua_State* L = LuaRgsHelper::L();
    using engine::SystemInfo;
    RawSet(L, "dataPath", Plumo::AssetBundleUri::MakeRootPath());
    RawSet(L, "platform", Plumo::AssetBundleUri::m_app_platform());
    RawSet(L, "appSign", Plumo::AssetBundleUri::m_app_sign());
    RawSet(L, "appMaker", Plumo::AssetBundleUri::m_app_maker());
    RawSet(L, "ScreenWidth", engine::Screen::width());
    RawSet(L, "ScreenHeight", engine::Screen::height());
    RawSet(L, "ScreenDpi", FWStringBuilder::FormatString("{0}", engine::Screen::dpi()));
    RawSet(L, "GameUseful", std::string(kGameUseful));
    RawSet(L, "deviceName", SystemInfo::deviceName());
    // The cast selects the integer overload, so scripts see a number here.
    RawSet(L, "deviceType", static_cast<std::int32_t>(SystemInfo::deviceType()));
    RawSet(L, "DeviceId", SystemInfo::deviceUniqueIdentifier());
    RawSet(L, "GLID", SystemInfo::graphicsDeviceID());
    RawSet(L, "GLName", SystemInfo::graphicsDeviceName());
    RawSet(L, "GLType", SystemInfo::graphicsDeviceType());
    RawSet(L, "GLVendor", SystemInfo::graphicsDeviceVendor());
    RawSet(L, "GLVendorID", SystemInfo::graphicsDeviceVendorID());
    RawSet(L, "GLVersion", SystemInfo::graphicsDeviceVersion());
    RawSet(L, "GLMemorySize", SystemInfo::graphicsMemorySize());
    RawSetBool(L, "GLMultiThreaded", SystemInfo::graphicsMultiThreaded());
    RawSet(L, "GLShaderLevel", SystemInfo::graphicsShaderLevel());
    RawSet(L, "maxTextureSize", SystemInfo::maxTextureSize());
    RawSet(L, "SystemSoftware", SystemInfo::operatingSystem());
    RawSet(L, "ProcessorCount", SystemInfo::processorCount());
    RawSet(L, "ProcessorFrequency", SystemInfo::processorFrequency());
    RawSet(L, "ProcessorType", SystemInfo::processorType());
    RawSet(L, "MemorySize", SystemInfo::systemMemorySize());
}

// ---- property handlers ----

int LuaToTarvel::__index(lua_State* L) {
    // Lua calls this handler only for a key the table itself lacks, so a property name must not
    // also be stored raw in the table. The early returns need no pops, since Lua drops whatever
    // lies below the returned results.
    if (!lua_getmetatable(L, 1)) {
        FWDebugUtil::LogError("failed get Tarvel metatable");
        lua_pushnil(L);
        return 1;
    }
    lua_pushvalue(L, 2);
    // The raw lookup replaces the key with the metatable's entry and cannot trigger a metamethod
    // of the metatable itself.
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_rawgeti(L, -1, 1);
    lua_pushvalue(L, 1);
    lua_call(L, 1, 1);
    return 1;
}

int LuaToTarvel::__newindex(lua_State* L) {
    if (!lua_getmetatable(L, 1)) {
        FWDebugUtil::LogError("failed get Tarvel metatable");
        return 0;
    }
    lua_pushvalue(L, 2);
    lua_rawget(L, -2);
    if (lua_istable(L, -1)) {
        // Slot 2 of the pair is the setter, slot 1 the getter. Table, name and value are copied
        // above it in call order.
        lua_rawgeti(L, -1, 2);
        lua_pushvalue(L, 1);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 3);
        lua_call(L, 3, 0);
        return 0;
    }
    // The looked-up entry is still on top here: nil means the name is unknown, any other non-table
    // value marks a constant.
    if (lua_isnil(L, -1))
        FWDebugUtil::LogError("bad Tarvel property name : {0}", KeyText(L, 2));
    else
        FWDebugUtil::LogError("write to Tarvel constant : {0}", KeyText(L, 2));
    return 0;
}

// ---- settings ----

int LuaToTarvel::GetNoADS(lua_State* /*L*/) { return LuaRgsHelper::Put(GameGlobal::NoADS); }
int LuaToTarvel::SetNoADS(lua_State* /*L*/) {
    GameGlobal::NoADS = LuaRgsHelper::Get<std::int32_t>(1);
    return 0;
}
int LuaToTarvel::GetIsEEA(lua_State* /*L*/) { return LuaRgsHelper::Put(GameGlobal::IsEEA); }
// A number, not a boolean: Lua treats 0 as true, so a script has to compare the result with 0.
int LuaToTarvel::GetIsEditor(lua_State* /*L*/) { return LuaRgsHelper::Put<std::int32_t>(0); }
int LuaToTarvel::GetTestADS(lua_State* /*L*/) { return LuaRgsHelper::Put(GameGlobal::TestADS); }
int LuaToTarvel::SetTestADS(lua_State* /*L*/) {
    GameGlobal::TestADS = LuaRgsHelper::Get<std::int32_t>(1);
    return 0;
}
int LuaToTarvel::SetFPS(lua_State* /*L*/) {
    GameGlobal::FPS = LuaRgsHelper::Get<std::int32_t>(1);
    return 0;
}
int LuaToTarvel::GetFPS(lua_State* /*L*/) { return LuaRgsHelper::Put(GameGlobal::FPS); }

int LuaToTarvel::SetL10nName(lua_State* /*L*/) {
    std::string zone = LuaRgsHelper::Get<std::string>(1);
    // The name is not kept: without a localization instance the call changes nothing and has to be
    // repeated later.
    if (MBLocalization* localization = MBLocalization::instance()) localization->RetryLoad(zone);
    return 0;
}

int LuaToTarvel::GetOptIP(lua_State* /*L*/) { return LuaRgsHelper::Put(GameGlobal::OptIP); }
int LuaToTarvel::SetOptIP(lua_State* /*L*/) {
    GameGlobal::OptIP = LuaRgsHelper::Get<std::string>(1);
    return 0;
}
int LuaToTarvel::GetSwitchMusic(lua_State* /*L*/) { return LuaRgsHelper::Put(GameGlobal::SwitchMusic); }
int LuaToTarvel::SetSwitchMusic(lua_State* /*L*/) {
    GameGlobal::SwitchMusic = LuaRgsHelper::Get<std::int32_t>(1);
    return 0;
}

// ---- tuning values ----

int LuaToTarvel::SetGoldInit(lua_State* /*L*/) {
    // The tuning names differ from the script names: SetGoldInit writes "CoinsInit".
    SetTuning("CoinsInit");
    return 0;
}
int LuaToTarvel::SetGoldDaily(lua_State* /*L*/) {
    SetTuning("CoinsDaily");
    return 0;
}
int LuaToTarvel::SetGoldAds(lua_State* /*L*/) {
    SetTuning("CoinsAds");
    return 0;
}
int LuaToTarvel::SetDragForce(lua_State* /*L*/) {
    SetTuning("dragForce");
    return 0;
}
int LuaToTarvel::GetDragForce(lua_State* /*L*/) {
    const auto& get = TuningAccess().get;
    return LuaRgsHelper::Put<std::int32_t>(get ? get("dragForce") : 0);
}

// ---- route configuration ----

int LuaToTarvel::GetPrivacyUrl(lua_State* L) {
    std::string name = LuaRgsHelper::Get<std::string>(1);
    if (!GameAppVers::mRouteCfg) {
        lua_pushnil(L);
        return 1;
    }
    // A member the configuration does not hold throws, as its lookup does.
    const nlohmann::ordered_json& value = GameAppVers::mRouteCfg->at(name);
    if (value.is_null()) {
        lua_pushnil(L);
        return 1;
    }
    // Text is returned as it is, because dump would put quotes around it. Other values become JSON
    // text, so the number 12 reaches the script as the string "12".
    return LuaRgsHelper::Put(value.is_string() ? value.get<std::string>() : value.dump());
}
