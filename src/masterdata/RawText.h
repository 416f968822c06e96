// The native records of a master-data text table: one cell (RawText) and one row
// (RawLine). Both live in the table's bump heap (TinyNativeHeap) and stay valid until the
// table is disposed; cells point into the table's decoded UTF-16 buffers.
#pragma once

#include <cstdint>

#include "foundation/TinyNativeHeap.h"

namespace Plumo::Excel {

// One cell: a NUL-terminated span of UTF-16 units.
struct RawText {
    char16_t* mData;     // the first unit; a 0 unit follows the last one
    std::int32_t mSize;  // units without the NUL

    // A new cell in `heap` holding a NUL-terminated copy of the c units at s; null when
    // the heap cannot give the room (logged by the heap).
    static RawText* Create(TinyNativeHeap& heap, const char16_t* s, int c);
    RawText* Copy(TinyNativeHeap& heap) const { return Create(heap, mData, mSize); }
};

// One kept row of a RawTable.
struct RawLine {
    RawLine* mNext;      // the next kept line, null at the tail
    RawText* mTexts;     // one slot per field of the table
    std::int32_t mCount; // slots filled, in column order
    std::int32_t mFile;  // which text of the table the row came from (RawTable::FileName)
    std::int32_t mLine;  // the line of that text the row starts on, from 1

    // Slot i, or null when i is not below mCount.
    RawText* GetText(int i) const { return i >= 0 && i < mCount ? mTexts + i : nullptr; }
    RawLine* GetNext() const { return mNext; }
};

}  // namespace Plumo::Excel
