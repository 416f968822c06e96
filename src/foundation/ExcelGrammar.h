// The one grammar of the master-data text format (tab-separated UTF-16 text with quoted
// cells), shared by Parser, RawTable and Table. See docs/masterdata-format.md.
//
// Run(p, end, sink) scans the `end` units at p, which are followed by a 0 unit, and calls
//   sink.Cell(start, pos)  for each cell: units start to pos - 1 of p (the sink may write a
//                          0 unit at p[pos]; that unit is never read again),
//   sink.Row(line)         for each row end, with the line (from 1) the row started on,
//   sink.OpenQuote(line)   when a quoted cell runs to the end of the text unclosed,
// and always ends with one last Row. Quoted cells are unescaped in place.
#pragma once

#include <cstdint>

namespace Plumo::Excel {

class ExcelGrammar {
public:
    static constexpr char16_t TAB = u'\t';
    static constexpr char16_t LF = u'\n';
    static constexpr char16_t CR = u'\r';
    static constexpr char16_t QUOTE = u'"';

    static constexpr bool IsDelimiter(char16_t u) { return u == TAB || u == LF || u == CR; }

    template <class Sink>
    static void Run(char16_t* p, int end, Sink& sink) {
        State s{p, end, 0, 1, 1};
        while (s.c < end && Step(s, sink)) {
        }
        sink.Row(s.rowLine);
    }

private:
    struct State {
        char16_t* p;
        int end;
        int c;        // where the current cell starts
        int line;     // the current line of the text
        int rowLine;  // the line the current row started on
    };

    template <class Sink>
    static void EndRow(State& s, Sink& sink) {
        sink.Row(s.rowLine);
        ++s.line;
        s.rowLine = s.line;
    }

    // The delimiter at position d closes the cell [start, pos): TAB goes on, LF ends the
    // row, CR ends the row (with one LF after it) unless it is the text's last unit.
    // False when scanning stops.
    template <class Sink>
    static bool Close(State& s, Sink& sink, int start, int pos, int d) {
        const char16_t u = s.p[d];  // read before the sink may overwrite p[pos]
        sink.Cell(start, pos);
        if (u == TAB) {
            s.c = d + 1;
            return true;
        }
        if (u == CR) {
            if (d == s.end - 1) return false;
            EndRow(s, sink);
            s.c = d + 1;
            if (s.p[s.c] == LF) ++s.c;
            return true;
        }
        EndRow(s, sink);
        s.c = d + 1;
        return true;
    }

    // One cell from s.c; false when scanning stops.
    template <class Sink>
    static bool Step(State& s, Sink& sink) {
        char16_t* p = s.p;
        const int c = s.c;
        const char16_t u = p[c];
        if (u == CR && c == s.end - 1) return false;
        if (IsDelimiter(u)) return Close(s, sink, c, c, c);
        if (u != QUOTE) {
            int i = c + 1;
            while (i < s.end && !IsDelimiter(p[i])) ++i;
            if (i == s.end) {
                sink.Cell(c, s.end);
                return false;
            }
            return Close(s, sink, c, i, i);
        }
        return Quoted(s, sink);
    }

    template <class Sink>
    static bool Quoted(State& s, Sink& sink) {
        char16_t* p = s.p;
        const int q = s.c;
        const int end = s.end;
        if (q == end - 1) {
            sink.Cell(q, end);  // a quote as the last unit: a one-quote cell
            return false;
        }
        int w = q + 1;
        int r = q + 1;
        for (;;) {
            if (r >= end) {
                sink.OpenQuote(s.rowLine);
                sink.Cell(q, w);  // the opening quote and the copied content
                return false;
            }
            const char16_t u = p[r];
            if (u == QUOTE) {
                if (r + 1 < end && p[r + 1] == QUOTE) {
                    p[w++] = QUOTE;
                    r += 2;
                    continue;
                }
                ++r;
                break;
            }
            if (u == LF || (u == CR && !(r + 1 < end && p[r + 1] == LF))) ++s.line;
            p[w++] = u;
            ++r;
        }
        // After the closing quote: units up to the next delimiter are appended; a 0 unit
        // (the end of the text included) ends the cell and the parse.
        for (;;) {
            const char16_t u = r < end ? p[r] : u'\0';
            if (u == u'\0') {
                sink.Cell(q + 1, w);
                return false;
            }
            if (IsDelimiter(u)) break;
            p[w++] = u;
            ++r;
        }
        return Close(s, sink, q + 1, w, r);
    }
};

}  // namespace Plumo::Excel
