// libFuzzer harness of the constants-file reader and of string.unpack
// (fuzz/XCodeUnpackFuzz.h): any bytes as a constants text, or as an unpack format and its
// data. Built only by the "fuzz" preset:
//
//   cmake --preset fuzz && cmake --build --preset fuzz
//   build/fuzz/xcode_unpack_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>

#include "fuzz/XCodeUnpackFuzz.h"
#include "script/LuaToAddonMgr.h"
#include "scriptapi/LuaToCString.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        LuaToAddonMgr::m_L = state;
        LuaToCString::Register(state);
        return state;
    }();
    fuzz::XCodeUnpackFuzzOne(L, data, size);
    return 0;
}
