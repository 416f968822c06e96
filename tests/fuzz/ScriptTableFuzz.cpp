// libFuzzer harness of the script table reader and the column tables it builds
// (fuzz/ScriptTableFuzz.h): any bytes as a table's text, built by Tarvel.MB.LoadData and
// read back cell by cell. Built only by the "fuzz" preset:
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/script_table_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>

#include "fuzz/ScriptTableFuzz.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToMB.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        LuaToAddonMgr::m_L = state;
        LuaToMB::Register(state);
        return state;
    }();
    fuzz::ScriptTableFuzzOne(L, data, size);
    return 0;
}
