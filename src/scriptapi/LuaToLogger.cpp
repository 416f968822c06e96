/*
 * Turns script arguments into log lines. The four level functions differ only in the level they
 * give to LogCommon, which takes argument 1 as the format, converts the others with ArgToObject
 * and sends the finished text to FWDebugUtil::Write. LogPerf writes no line through sb; it wraps a
 * script call in a TinyPerf timer.
 */
#include "scriptapi/LuaToLogger.h"

#include <vector>

#include "foundation/TinyPerf.h"
#include "foundation/log/FWStringBuilder.h"
#include "script/LuaRgsHelper.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/ScriptArgs.h"

namespace {

// The index must be absolute, because tostring is pushed before the value is copied. The text is
// copied before the pop, after which Lua may collect it. A result that is neither text nor number
// gives an empty string.
std::string GlobalToString(lua_State* L, int index) {
    lua_getglobal(L, "tostring");
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    std::size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    std::string result = text ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return result;
}

}  // namespace

FormatArg LuaToLogger::ArgToObject(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNIL:
        case LUA_TNONE: return FormatArg("(nil)");
        case LUA_TBOOLEAN: return FormatArg(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: return FormatArg(static_cast<double>(lua_tonumber(L, index)));
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return FormatArg(std::string(text, length));
        }
        case LUA_TUSERDATA: {
            vorn::Var object = LuaToAddonMgr::Weak::GetObject(index);
            // Userdata that yields no program object falls back to the script's own tostring.
            if (!object.IsNone()) return FormatArg(object.ToString());
            return FormatArg(GlobalToString(L, index));
        }
        default: return FormatArg(GlobalToString(L, index));
    }
}

void LuaToLogger::LogCommon(lua_State* L, LOG_TYPE level) {
    const int n = lua_gettop(L);
    std::string format;
    if (n >= 1) ScriptApi::RawText(L, 1, format);
    if (n <= 1) {
        sb.clear();
        sb += "[LUA]";
        sb += format;
    } else {
        std::vector<FormatArg> values;
        values.reserve(static_cast<std::size_t>(n - 1));
        // The values are converted before sb is cleared: tostring can run script code, and a log
        // call in there would overwrite a half-built line.
        for (int i = 2; i <= n; ++i) values.push_back(ArgToObject(L, i));
        sb.clear();
        sb += "[LUA]";
        FWStringBuilder::AppendFormat(sb, format, values);
    }
    FWDebugUtil::Write(level, sb, {});
}

int LuaToLogger::Log(lua_State* L) {
    LogCommon(L, LOG_TYPE::None);
    return 0;
}

int LuaToLogger::LogNote(lua_State* L) {
    LogCommon(L, LOG_TYPE::Note);
    return 0;
}

int LuaToLogger::LogWarning(lua_State* L) {
    LogCommon(L, LOG_TYPE::Warning);
    return 0;
}

int LuaToLogger::LogError(lua_State* L) {
    LogCommon(L, LOG_TYPE::Error);
    return 0;
}

int LuaToLogger::LogPerf(lua_State* L) {
    std::string name;
    ScriptApi::RawText(L, 1, name);
    Plumo::TinyPerf perf(name, true);
    const int top = lua_gettop(L);
    LuaToAddonMgr::mBaseState->PushTraceback(L);
    // The timed function is the last argument, whatever its position. It is copied above the
    // traceback handler, so the handler lies below the function during the call.
    lua_pushvalue(L, top);
    LuaToAddonMgr::CallFunction(0, 0);
    lua_settop(L, top);
    perf.Dispose();
    return 0;
}
