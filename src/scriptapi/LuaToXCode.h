// The constants-file function of the Tarvel module:
//
//   local K = {}
//   Tarvel.LoadXCode(K, "demo/xcode")   -- reads the text asset "demo/xcode.txt" into K
//
// Main thread only; no state of its own.
#pragma once

#include "platform/ScriptLua.h"

class LuaToXCode {
public:
    LuaToXCode() = delete;

    // (table, file): false for a missing table or name, or when the text asset file +
    // ".txt" does not load. Otherwise the text is read with a new LuaRgsXCode and, once the
    // whole read has succeeded, every constant is set into the table; true. A syntax error
    // of the text fails the call with the reader's text and leaves the table unchanged.
    static int LoadXCode(lua_State* L);
};
