#include "foundation/ExcelParser.h"

#include "foundation/ExcelGrammar.h"

namespace Plumo::Excel {

namespace {

struct ParserSink {
    Parser& parser;
    char16_t* p;
    void Cell(int start, int pos) { parser.AppendText(p + start, pos - start); }
    void Row(int) { parser.AppendLine(); }
    void OpenQuote(int) {}
};

}  // namespace

void Parser::Parse(char16_t* pChars, int end) {
    ParserSink sink{*this, pChars};
    ExcelGrammar::Run(pChars, end, sink);
}

int Parser::MakeNewline(char16_t* p, int c) { return JoinEscape(p, c, u'n'); }

int Parser::JoinEscape(char16_t* p, int c, char16_t second) {
    int w = 0;
    int r = 0;
    while (r < c) {
        if (p[r] == u'\\' && r + 1 < c && p[r + 1] == second) {
            p[w++] = u'\n';
            r += 2;
        } else {
            p[w++] = p[r++];
        }
    }
    return w;
}

}  // namespace Plumo::Excel
