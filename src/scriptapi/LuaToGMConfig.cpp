/*
 * Passes script calls on to GM_TOOL::TcpClient and keeps no state of its own. Each function reads
 * its arguments from the script stack, makes the client call and returns the number of results it
 * pushed. Addresses are parsed before they are used, and an absent setting travels as an empty
 * optional, so nil stays distinct from an empty text.
 */
#include "scriptapi/LuaToGMConfig.h"

#include <optional>
#include <string>

#include "app/GameApp.h"
#include "app/TcpClient.h"
#include "foundation/kv_gameware_net.h"
#include "script/LuaRgsHelper.h"
#include "scriptapi/ScriptArgs.h"

int LuaToGMConfig::GMReconnect(lua_State* /*L*/) {
    // True asks for a disconnect, and argument 2 is then not read.
    if (LuaRgsHelper::Get<bool>(1)) {
        if (GM_TOOL::TcpClient::Connected()) GM_TOOL::TcpClient::DisconnectServer();
        return 0;
    }
    std::string address = LuaRgsHelper::Get<std::string>(2);
    // An address that doesn't parse is ignored without an error to the script.
    if (kv_gameware_net::IPAddress::Parse(address)) GM_TOOL::TcpClient::ReconnectServer(std::move(address));
    return 0;
}

int LuaToGMConfig::GMLoad(lua_State* /*L*/) {
    GM_TOOL::TcpClient::Load(GameApp::GetSceneObject());
    return 0;
}

int LuaToGMConfig::SetGMConfig(lua_State* L) {
    std::string key = LuaRgsHelper::Get<std::string>(1);
    std::optional<std::string> value;
    if (!lua_isnoneornil(L, 2)) value = LuaRgsHelper::Get<std::string>(2);
    GM_TOOL::TcpClient::SaveConfig(key, std::move(value));
    return 0;
}

int LuaToGMConfig::GetGMConfig(lua_State* L) {
    std::optional<std::string> value = GM_TOOL::TcpClient::LoadConfig(LuaRgsHelper::Get<std::string>(1));
    if (!value) {
        lua_pushnil(L);
        return 1;
    }
    return LuaRgsHelper::Put(*value);
}

int LuaToGMConfig::GetGMConnected(lua_State* L) {
    lua_pushboolean(L, GM_TOOL::TcpClient::Connected());
    return 1;
}

int LuaToGMConfig::StrIsIP(lua_State* L) {
    std::string text;
    lua_pushboolean(L, ScriptApi::RawText(L, 1, text) && kv_gameware_net::IPAddress::Parse(text).has_value());
    return 1;
}
