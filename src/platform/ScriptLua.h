// The Lua 5.1 C API as the script runtime and the binding layer include it.
//
// The program links the C++ build of Lua 5.1: a Lua error unwinds as a C++ exception (of a
// type private to Lua, not a std::exception), so destructors run on the way out. Code that
// a Lua error can pass through never catches (...) without rethrowing.
#pragma once

#include <lua.hpp>

// lua-cjson's header declares its openers without C linkage and LuaSocket's pulls in a
// private compat header; the three openers are declared here instead.
extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_socket_core(lua_State* L);
}
