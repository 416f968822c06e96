/*
 * Copies a cell's text into a heap as a record plus a separate character array. A negative length
 * counts as 0 and gives an empty, terminated cell without reading s.
 */
#include "masterdata/RawText.h"

#include <algorithm>

namespace Plumo::Excel {

RawText* RawText::Create(TinyNativeHeap& heap, const char16_t* s, int c) {
    if (c < 0) c = 0;
    auto* text = static_cast<RawText*>(heap.Allocate(static_cast<int>(sizeof(RawText))));
    auto* data = static_cast<char16_t*>(heap.Allocate((c + 1) * static_cast<int>(sizeof(char16_t))));
    if (!text || !data) return nullptr;
    if (c > 0) std::copy(s, s + c, data);
    data[c] = u'\0';
    text->mData = data;
    text->mSize = c;
    return text;
}

}  // namespace Plumo::Excel
