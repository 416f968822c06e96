// The byte reader of tab-separated text: the master-data grammar applied to undecoded
// UTF-8 bytes (foundation/ExcelGrammar.h, with its byte rules), reporting each cell as a
// span of the buffer and each row end, ending with one last row end (an empty text gives
// exactly one). Quoted cells are unescaped in place, so the buffer must be writable and
// owned by the caller; nothing is written after a cell.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/ScriptLua.h"

namespace LuaToMB {

class Parser {
public:
    virtual ~Parser() = default;

    // One cell: its first byte and the byte after its last.
    virtual void AppendText(std::uint8_t* p, std::uint8_t* e) = 0;
    // A row end.
    virtual void AppendLine() = 0;

    // The bytes from pos to end; true.
    bool Parse(std::uint8_t* pos, std::uint8_t* end);

    // Unterminated quotes met since the last Parse started, and the line the first of them
    // opened on (0 when none).
    int mOpenQuotes = 0;
    int mOpenQuoteLine = 0;

    // Every backslash followed by the letter n becomes one line feed, in place; the new
    // length (c when there is no such pair).
    static int MakeNewline(std::uint8_t* p, int c);
};

// The newline rule applied in place to the c bytes at p, then the bytes pushed on L as one
// string.
void PushString(lua_State* L, std::uint8_t* p, int c);

}  // namespace LuaToMB
