/*
 * Feeds the shared grammar's cells and rows to the parser through a small adapter. Cells point
 * into the caller's buffer, which is unescaped in place.
 */
#include "foundation/ExcelParser.h"

#include "foundation/ExcelGrammar.h"

namespace Plumo::Excel {

namespace {

struct ParserSink {
    Parser& parser;
    char16_t* p;
    void Cell(int start, int pos) { parser.AppendText(p + start, pos - start); }
    void Row(int) { parser.AppendLine(); }
    void OpenQuote(int line) {
        if (parser.mOpenQuotes++ == 0) parser.mOpenQuoteLine = line;
    }
};

}  // namespace

void Parser::Parse(char16_t* pChars, int end) {
    // Cleared before the scan, so the open-quote results describe this text alone.
    mOpenQuotes = 0;
    mOpenQuoteLine = 0;
    ParserSink sink{*this, pChars};
    ExcelGrammar::Run(pChars, end, sink);
}

int Parser::MakeNewline(char16_t* p, int c) { return JoinEscape(p, c, u'n'); }

int Parser::JoinEscape(char16_t* p, int c, char16_t second) { return ExcelGrammar::JoinEscape(p, c, second); }

}  // namespace Plumo::Excel
