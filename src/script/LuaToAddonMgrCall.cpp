// The program's calls into add-on functions: the lookups that prepare a call, the
// protected call of what is prepared, its traceback and the stack guard.
#include <string>

#include "foundation/log/FWDebugUtil.h"
#include "script/LuaToAddonMgr.h"

namespace {
constexpr int kUndefinedStatus = -1;  // a failure that is no Lua error (see LuaRgsHelper::PCall)
constexpr int kTracebackFrames = 9;
}  // namespace

// ---- preparing a call ----

bool LuaToAddonMgr::CallCheck() {
    lua_State* L = m_L;
    if (!L || !mScriptMgr) return false;
    // Expects the table and, above it, the key. The key is copied because lua_rawget replaces the
    // copy with the value found, giving table, key, value.
    lua_pushvalue(L, -1);
    lua_rawget(L, -3);
    if (!lua_isfunction(L, -1)) {
        // Takes away the value as well as the caller's table and key, so a failed lookup leaves
        // the stack as it was before they were pushed.
        lua_pop(L, 3);
        return false;
    }
    // table, key, function -> traceback, function
    lua_replace(L, -2);
    mScriptMgr->State().PushTraceback(L);
    // The handler moves from the top into the table's old slot, below the function. CallFunction
    // counts on this layout, with the arguments pushed directly above.
    lua_replace(L, -3);
    return true;
}

namespace {

// Pushes the module table of a loaded add-on; false without a state or a module table.
bool PushModule(const LuaToAddonMgr::AddonStruct* m) {
    lua_State* L = LuaToAddonMgr::m_L;
    // A negative reference means no module table has been stored yet; luaL_ref gives out positive
    // ones for tables.
    if (!L || !LuaToAddonMgr::mScriptMgr || !m || m->m_Ref_Module < 0) return false;
    lua_rawgeti(L, LUA_REGISTRYINDEX, m->m_Ref_Module);
    return true;
}

// Needs the module table on top of the stack, as PushModule leaves it. CallCheck uses up the table
// and the key, whether it succeeds or not.
bool CallCheckNamed(const LuaToAddonMgr::AddonStruct& m, std::string_view name) {
    lua_pushlstring(LuaToAddonMgr::m_L, name.data(), name.size());
    if (LuaToAddonMgr::CallCheck()) return true;
    FWDebugUtil::LogError("Call check : bad function {0} in module {1}", std::string(name), m.m_Name);
    return false;
}

bool CallCheckRef(const LuaToAddonMgr::AddonStruct* m, std::int32_t ref_name) {
    if (!PushModule(m)) return false;
    // ref_name is a registry reference to the key, so no string has to be pushed for the call.
    // Unlike the lookup by name, this one logs nothing when the function is missing.
    lua_rawgeti(LuaToAddonMgr::m_L, LUA_REGISTRYINDEX, ref_name);
    return LuaToAddonMgr::CallCheck();
}

}  // namespace

bool LuaToAddonMgr::CallCheck(const AddonRef& m, std::int32_t ref_name) { return CallCheckRef(m.get(), ref_name); }

bool LuaToAddonMgr::CallCheck(const AddonRef& m, std::string_view name) {
    if (!PushModule(m.get())) return false;
    return CallCheckNamed(*m, name);
}

bool LuaToAddonMgr::CallCheck(std::string_view mod, std::string_view name) {
    if (!m_L || !mScriptMgr) return false;
    // GetModule loads the add-on if that hasn't happened yet, so a first call by name can run its
    // files before the function is looked up.
    AddonRef m = GetModule(m_L, mod);
    if (!m) {
        FWDebugUtil::LogError("Call check : failed get module {0}", std::string(mod));
        return false;
    }
    if (!PushModule(m.get())) return false;
    return CallCheckNamed(*m, name);
}

bool LuaToAddonMgr::CallCheckGlobal(std::int32_t ref_name) {
    if (!m_L || !mScriptMgr) return false;
    // The table behind m_ref_G_metatable takes the place of a module table, and the raw lookup in
    // CallCheck sees its own fields alone.
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_ref_G_metatable);
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, ref_name);
    return CallCheck();
}

std::int32_t LuaToAddonMgr::ReadyCall(const std::vector<vorn::Var>& args) {
    if (!m_L || !mScriptMgr) return 0;
    // Pushes the arguments in order above the function, so this must follow a successful
    // CallCheck. The count returned is what CallFunction needs to find the handler below them.
    for (const vorn::Var& arg : args) mScriptMgr->State().PushVar(m_L, arg);
    return static_cast<std::int32_t>(args.size());
}

bool LuaToAddonMgr::CallFunction(const std::vector<vorn::Var>& args, std::int32_t ret) {
    if (!m_L) return false;
    return CallFunction(ReadyCall(args), ret);
}

void LuaToAddonMgr::Call(std::string_view mod, std::string_view fn, const std::vector<vorn::Var>& args) {
    // The arguments are pushed only after the lookup succeeds; otherwise nothing would take them
    // off the stack again.
    if (CallCheck(mod, fn)) CallFunction(args, 0);
}

void LuaToAddonMgr::CallModuleFunction(const AddonRef& m, std::int32_t ref_self, std::int32_t ref_name) {
    if (!CallCheck(m, ref_name)) return;
    // The value behind ref_self goes in as the single argument, which is how a Lua method receives
    // its self.
    lua_rawgeti(m_L, LUA_REGISTRYINDEX, ref_self);
    CallFunction(1, 0);
}

void LuaToAddonMgr::AddonStruct::Call(std::int32_t func, const std::vector<vorn::Var>& args) const {
    if (CallCheckRef(this, func)) CallFunction(ReadyCall(args), 0);
}

// ---- the call ----

LuaToAddonMgr::GuardStack LuaToAddonMgr::MakeGuard() { return GuardStack(m_L ? lua_gettop(m_L) : 0); }

bool LuaToAddonMgr::CallFunction(std::int32_t arg, std::int32_t ret) {
    lua_State* L = m_L;
    if (!L) return false;
    // The height below the handler and the function. With 5 values already there and 2 arguments,
    // the top is 9 and base is 9 - 2 - 2 = 5, so the handler sits at 6. Each way out below goes
    // back to this height, plus the results asked for.
    int base = lua_gettop(L) - arg - 2;
    int status = 0;
    std::string exception;
    try {
        status = lua_pcall(L, arg, ret, base + 1);
    } catch (const std::exception& error) {
        // A C++ exception that passes through lua_pcall gives no status, so one outside Lua's own
        // codes is set to send it to the branch with the traceback.
        status = kUndefinedStatus;
        exception = error.what();
    }
    if (status == kUndefinedStatus) {
        if (exception.empty()) exception = "Unknown Lua Error";
        std::string traceback = GetTraceback();
        lua_settop(L, base);
        FWDebugUtil::LogError("failed call lua function with exception : {0}\ntraceback :\n{1}", exception, traceback);
        return false;
    }
    if (status != 0) {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "Unknown Lua Error";
        // The message is copied before this cut, since the string it came from may be collected
        // once it is off the stack.
        lua_settop(L, base);
        FWDebugUtil::LogError("failed call lua function : {0}", message);
        return false;
    }
    // Removing the handler from under the results moves them down, so with base 5 and ret 1 the
    // result ends at 6, on top for the caller to read and pop.
    if (ret > 0)
        lua_remove(L, base + 1);
    else
        lua_settop(L, base);
    return true;
}

// Appends to sb without clearing it and returns the source of the innermost frame listed, or no
// value when no frame qualifies.
std::optional<std::string> LuaToAddonMgr::MakeTraceback(std::string& sb) {
    std::optional<std::string> first;
    lua_State* L = m_L;
    if (!L) return first;
    lua_Debug ar;
    int frames = 0;
    // The level and the frame count run apart: native levels are passed over without using up any
    // of the 9 frames.
    for (int level = 0; frames < kTracebackFrames && lua_getstack(L, level, &ar); ++level) {
        // The letters ask for the name, the source and the current line. A finished entry reads
        // like "    ui/bag.bytes(12) : open method Lua".
        lua_getinfo(L, "nSl", &ar);
        if (ar.currentline < 1) continue;  // a native level
        if (frames > 0) sb += '\n';
        // "    {0}({1}) : {2} {3} {4}": source, line, name, how it was named, kind.
        sb += "    ";
        sb += ar.source ? ar.source : "";
        sb += '(' + std::to_string(ar.currentline) + ") : ";
        sb += ar.name ? ar.name : "";
        sb += ' ';
        sb += ar.namewhat ? ar.namewhat : "";
        sb += ' ';
        sb += ar.what ? ar.what : "";
        if (!first) first = ar.source ? ar.source : "";
        ++frames;
    }
    return first;
}

std::string LuaToAddonMgr::GetTraceback() {
    std::string sb;
    sb.reserve(1000);
    MakeTraceback(sb);
    return sb;
}
