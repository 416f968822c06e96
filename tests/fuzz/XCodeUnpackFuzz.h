// One input of the constants-file and record harness. The first byte chooses:
// - even: the rest is a constants text, read by LuaRgsXCode::Parse (its errors are
//   caught) and, when the read succeeds, registered into a new script table;
// - odd: the second byte gives the length of a string.unpack format taken from the bytes
//   after it (as many as there are), the remaining bytes are the data; what unpack gives
//   is packed again with the same format. Script errors are caught.
// A read outside a block is the sanitizers' to find. L has the string functions
// registered and is LuaToAddonMgr::m_L.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/ScriptLua.h"
#include "script/LuaRgsTableX.h"
#include "scriptapi/LuaRgsXCode.h"

namespace fuzz {

inline const char kUnpackRepack[] = R"(
local format, data = ...
local results = {pcall(string.unpack, format, data)}
if results[1] then pcall(string.pack, format, unpack(results, 2, table.maxn(results))) end
)";

// Runs one input; the stack is left as it was.
inline void XCodeUnpackFuzzOne(lua_State* L, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const int top = lua_gettop(L);
    const char* bytes = reinterpret_cast<const char*>(data);
    if ((data[0] & 1u) == 0) {
        try {
            DovaZur::LuaRgsXCode reader;
            reader.Parse(std::string_view(bytes + 1, size - 1));
            LuaRgsTableX table;
            reader.Register(table);
        } catch (const std::exception&) {
        }
    } else if (size >= 2) {
        const std::size_t formatLength = std::min<std::size_t>(data[1], size - 2);
        if (luaL_loadbuffer(L, kUnpackRepack, sizeof kUnpackRepack - 1, "=fuzz") == 0) {
            lua_pushlstring(L, bytes + 2, formatLength);
            lua_pushlstring(L, bytes + 2 + formatLength, size - 2 - formatLength);
            lua_pcall(L, 2, 0, 0);
        }
    }
    lua_settop(L, top);
}

}  // namespace fuzz
