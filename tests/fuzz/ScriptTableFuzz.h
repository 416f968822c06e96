// One input of the script-table harness: the first byte chooses a descriptor (every field
// type, an ignored field, a multi-array group), the rest is the table's text. The text is
// built with Tarvel.MB.LoadData and every cell of what it builds is read back: GetCell of
// every column at every row (and one before and after), Index of every row by every key,
// and the text form of every value. Script errors are caught; a read outside a block is
// the sanitizers' to find. L has Tarvel.MB registered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ScriptLua.h"

namespace fuzz {

inline const char* const kScriptTableDescriptors[] = {
    R"({"fields": [{"name": "id", "type": "int"}, {"name": "f", "type": "float"}, {"name": "s", "type": "string"},
        {"name": "li", "type": "int[]"}, {"name": "lf", "type": "float[]"}, {"name": "ls", "type": "string[]"}]})",
    R"({"fields": [{"name": "id", "type": "int"}, {"name": "x", "type": "int", "ignore": true},
        {"name": "g", "type": "int", "index": 1}, {"name": "g", "type": "string", "index": 2},
        {"name": "g", "type": "int[]", "index": 3}], "ignoreTitle": 0})",
    R"({"fields": [{"name": "id", "type": "int"}], "ignoreTitle": 2})",
};

inline const char kScriptTableReader[] = R"(
local json, text = ...
local C, R, n = Tarvel.MB.LoadData(json, text)
if not C then return end
local function show(v)
    pcall(tostring, v)
    if type(v) == "userdata" then pcall(function() return #v, v[0], v[1] end) end
end
for k, col in pairs(C) do
    for i = -1, n do
        local ok, v = pcall(Tarvel.MB.GetCell, i, C, col)
        if ok then show(v) end
    end
end
if type(C.id) == "userdata" then
    for _, id in ipairs({0, 1, 2, 255, 256, 65535, 65536}) do pcall(function() return C.id[id] end) end
    -- At most n + 1 steps: ids that are not ascending and positive (the text's fault) can
    -- lead the iteration back to an earlier row.
    pcall(function()
        local next, col, id = Tarvel.MB.IdColumn.__pairs(C.id)
        for _ = 0, n do
            id = next(col, id)
            if id == nil then break end
        end
    end)
end
for j = 1, n do
    for k in pairs(C) do
        local ok, v = pcall(Tarvel.MB.Index, R[j], k)
        if ok then show(v) end
    end
end
)";

// Runs one input; the stack is left as it was.
inline void ScriptTableFuzzOne(lua_State* L, const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const int top = lua_gettop(L);
    const std::size_t choice = data[0] % (sizeof kScriptTableDescriptors / sizeof kScriptTableDescriptors[0]);
    if (luaL_loadbuffer(L, kScriptTableReader, sizeof kScriptTableReader - 1, "=fuzz") == 0) {
        lua_pushstring(L, kScriptTableDescriptors[choice]);
        lua_pushlstring(L, reinterpret_cast<const char*>(data + 1), size - 1);
        lua_pcall(L, 2, 0, 0);
    }
    lua_settop(L, top);
    lua_gc(L, LUA_GCCOLLECT, 0);
}

}  // namespace fuzz
