/*
 * Adapts the offset-based callbacks of the shared grammar to the pointer-based virtual calls of
 * Parser, and joins escaped line feeds just before text is pushed to Lua.
 */
#include "masterdata/LuaToMBParser.h"

#include "foundation/ExcelGrammar.h"

namespace LuaToMB {

namespace {

using ByteGrammar = Plumo::Excel::BasicGrammar<std::uint8_t, true>;

struct ParserSink {
    Parser& parser;
    std::uint8_t* p;
    void Cell(int start, int pos) { parser.AppendText(p + start, p + pos); }
    void Row(int) { parser.AppendLine(); }
    void OpenQuote(int line) {
        // The count is tested before it rises, so only the first open quote sets the line.
        if (parser.mOpenQuotes++ == 0) parser.mOpenQuoteLine = line;
    }
};

}  // namespace

bool Parser::Parse(std::uint8_t* pos, std::uint8_t* end) {
    mOpenQuotes = 0;
    mOpenQuoteLine = 0;
    ParserSink sink{*this, pos};
    ByteGrammar::Run(pos, static_cast<int>(end - pos), sink);
    return true;
}

int Parser::MakeNewline(std::uint8_t* p, int c) { return ByteGrammar::JoinEscape(p, c, std::uint8_t('n')); }

void PushString(lua_State* L, std::uint8_t* p, int c) {
    // Joining shortens the text, so the returned length is the one to push.
    const int n = c > 0 ? Parser::MakeNewline(p, c) : 0;
    lua_pushlstring(L, reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
}

}  // namespace LuaToMB
