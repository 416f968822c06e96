// Running Lua text in tests: a chunk in protected mode, or an expression as text.
#pragma once

#include <string>

#include "platform/ScriptLua.h"

namespace testsupport {

// Runs a chunk in protected mode with its results left on the stack; returns the error
// message ("compile: ..." for a chunk that does not compile), or "" on success.
inline std::string RunLua(lua_State* L, const std::string& code, int results = 0) {
    if (luaL_loadbuffer(L, code.data(), code.size(), "=test") != 0) {
        std::string message = lua_tostring(L, -1);
        lua_pop(L, 1);
        return "compile: " + message;
    }
    if (lua_pcall(L, 0, results, 0) != 0) {
        std::string message = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(error object)";
        lua_pop(L, 1);
        return message;
    }
    return "";
}

// Runs `return tostring(<expression>)` and gives the text, or "error: " and the error.
inline std::string EvalLua(lua_State* L, const std::string& expression) {
    std::string error = RunLua(L, "return tostring(" + expression + ")", 1);
    if (!error.empty()) return "error: " + error;
    std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    return text;
}

}  // namespace testsupport
