// The abstract reader of the master-data text format: Parse applies the grammar
// (ExcelGrammar.h) and reports each cell to AppendText and each row end to AppendLine,
// ending with one last AppendLine (an empty text gives exactly one).
#pragma once

namespace Plumo::Excel {

class Parser {
public:
    virtual ~Parser() = default;

    // One cell: its first unit and its length.
    virtual void AppendText(char16_t* pChars, int nSize) = 0;
    // A row end.
    virtual void AppendLine() = 0;

    // The `end` units at pChars, followed by a 0 unit; quoted cells are unescaped in place.
    void Parse(char16_t* pChars, int end);

    // Unterminated quotes met since the last Parse started, and the line the first of them
    // opened on (0 when none).
    int mOpenQuotes = 0;
    int mOpenQuoteLine = 0;

    // Replaces, in place, every backslash followed by the letter n with one line feed and
    // moves the rest left; returns the new length (c when there is no such pair). The
    // units between the new length and c keep their old values.
    static int MakeNewline(char16_t* p, int c);
    // The same for a backslash followed by `second`.
    static int JoinEscape(char16_t* p, int c, char16_t second);
};

}  // namespace Plumo::Excel
