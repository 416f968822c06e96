// The one grammar of the master-data text format (tab-separated text with quoted cells),
// shared by Parser, RawTable and Table over UTF-16 units and by the byte reader
// (masterdata/LuaToMBParser.h) over undecoded UTF-8 bytes. See docs/masterdata-format.md.
//
// Run(p, end, sink) scans the `end` units at p, which are followed by a 0 unit, and calls
//   sink.Cell(start, pos)  for each cell: units start to pos - 1 of p (the sink may write a
//                          0 unit at p[pos]; that unit is never read again),
//   sink.Row(line)         for each row end, with the line (from 1) the row started on,
//   sink.OpenQuote(line)   when a quoted cell runs to the end of the text unclosed,
// and always ends with one last Row. Quoted cells are unescaped in place.
//
// Over bytes (kBytes) the grammar differs in four ways: a 0 byte where a cell starts, or
// inside a plain cell, ends the text (the plain cell's bytes before it are reported when
// there are any); a CR directly followed by a 0 byte acts like a CR that is the text's last
// byte; after a closing quote a 0 byte is an ordinary byte of the cell; and the bytes need
// no 0 after them. (A byte-order mark is never skipped, in either form.)
#pragma once

#include <cstdint>

namespace Plumo::Excel {

template <class Unit, bool kBytes>
class BasicGrammar {
public:
    static constexpr Unit TAB = Unit('\t');
    static constexpr Unit LF = Unit('\n');
    static constexpr Unit CR = Unit('\r');
    static constexpr Unit QUOTE = Unit('"');

    static constexpr bool IsDelimiter(Unit u) { return u == TAB || u == LF || u == CR; }

    // Replaces, in place, every backslash followed by `second` with one line feed and moves
    // the rest left; returns the new length (c when there is no such pair). The units
    // between the new length and c keep their old values.
    static int JoinEscape(Unit* p, int c, Unit second) {
        int w = 0;
        int r = 0;
        while (r < c) {
            if (p[r] == Unit('\\') && r + 1 < c && p[r + 1] == second) {
                p[w++] = LF;
                r += 2;
            } else {
                p[w++] = p[r++];
            }
        }
        return w;
    }

    template <class Sink>
    static void Run(Unit* p, int end, Sink& sink) {
        State s{p, end, 0, 1, 1};
        while (s.c < end && Step(s, sink)) {
        }
        sink.Row(s.rowLine);
    }

private:
    struct State {
        Unit* p;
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
    // A CR at position d that ends the text: its last unit, or (bytes) one before a 0.
    static bool IsLastCR(const State& s, int d) { return d == s.end - 1 || (kBytes && s.p[d + 1] == Unit(0)); }

    template <class Sink>
    static bool Close(State& s, Sink& sink, int start, int pos, int d) {
        const Unit u = s.p[d];  // read before the sink may overwrite p[pos]
        sink.Cell(start, pos);
        if (u == TAB) {
            s.c = d + 1;
            return true;
        }
        if (u == CR) {
            if (IsLastCR(s, d)) return false;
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
        Unit* p = s.p;
        const int c = s.c;
        const Unit u = p[c];
        if (kBytes && u == Unit(0)) return false;
        if (u == CR && IsLastCR(s, c)) return false;
        if (IsDelimiter(u)) return Close(s, sink, c, c, c);
        if (u != QUOTE) {
            int i = c + 1;
            while (i < s.end && !IsDelimiter(p[i]) && !(kBytes && p[i] == Unit(0))) ++i;
            if (i == s.end || p[i] == Unit(0)) {
                sink.Cell(c, i);
                return false;
            }
            return Close(s, sink, c, i, i);
        }
        return Quoted(s, sink);
    }

    template <class Sink>
    static bool Quoted(State& s, Sink& sink) {
        Unit* p = s.p;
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
            const Unit u = p[r];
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
        // After the closing quote: units up to the next delimiter are appended; the end of
        // the text, and (UTF-16) a 0 unit, end the cell and the parse.
        for (;;) {
            if (r >= end || (!kBytes && p[r] == Unit(0))) {
                sink.Cell(q + 1, w);
                return false;
            }
            const Unit u = p[r];
            if (IsDelimiter(u)) break;
            p[w++] = u;
            ++r;
        }
        return Close(s, sink, q + 1, w, r);
    }
};

// The grammar over UTF-16 units followed by a 0 unit.
using ExcelGrammar = BasicGrammar<char16_t, false>;

}  // namespace Plumo::Excel
