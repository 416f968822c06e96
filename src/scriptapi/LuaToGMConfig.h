// The debug-link functions of the Tarvel module, over GM_TOOL::TcpClient: connect,
// reconnect (to an IPv4 or IPv6 address only) and disconnect the link, and read and write
// its settings file "gh/GMTool.json" below the storage root (written whole).
//
// Main thread only.
#pragma once

#include "platform/ScriptLua.h"

class LuaToGMConfig {
public:
    LuaToGMConfig() = delete;

    static int GMReconnect(lua_State* L);
    static int GMLoad(lua_State* L);
    static int SetGMConfig(lua_State* L);
    static int GetGMConfig(lua_State* L);
    static int GetGMConnected(lua_State* L);
    static int StrIsIP(lua_State* L);
};
