// RawTable::Dict and RawTable::LoadCell.
#include <algorithm>
#include <exception>

#include "assets/RawAsset.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/MBContext.h"
#include "masterdata/RawTable.h"

namespace Plumo::Excel {

// Entries follow the order of the table's rows and are not sorted here, so Get relies on rows that
// already ascend by id. Without an "id" column the method returns before any file is parsed.
void RawTable::Dict::Load(RawTable& table, const Files& files) {
    const int idCol = Field::FindField(table.Fields.Fields, "id");
    if (idCol < 0) return;
    mTable = &table;
    // Asks for at least one entry, so an empty table does not request zero bytes. If the
    // allocation fails, the loop below is skipped and the index stays empty.
    mItems = static_cast<IdRawLine*>(
        table.mHeap.Allocate(std::max(table.mCount, 1) * static_cast<int>(sizeof(IdRawLine))));
    mCount = 0;
    for (RawLine* line = table.mHead; line && mItems; line = line->mNext) {
        // A row too short to reach the id column is indexed under id 0.
        const RawText* cell = line->GetText(idCol);
        mItems[mCount++] = IdRawLine{cell ? MBContext::ParseInt(cell->mData, cell->mSize) : 0, line};
    }
    // Leaves eight slots more than the table has fields, so 5 fields give 13; AppendText drops
    // cells past that.
    mTextCount = table.Fields.Count() + 8;
    mTexts = static_cast<RawText*>(table.mHeap.Allocate(mTextCount * static_cast<int>(sizeof(RawText))));
    if (!mTexts) mTextCount = 0;
    for (const auto& file : files) {
        if (!file) continue;
        mFileUri = file->name();
        mIdCol = -1;
        mTextIndex = 0;
        mTitleIndex = 0;
        const std::int32_t units = file->charCount();
        const char16_t* chars = file->charp();
        if (!chars || units <= 0) continue;
        // The file's characters are its own; the parse unescapes a copy in the heap.
        auto* copy = static_cast<char16_t*>(table.mHeap.Allocate((units + 1) * static_cast<int>(sizeof(char16_t))));
        // A failed copy skips just this file; the loop goes on with the next.
        if (!copy) continue;
        std::copy(chars, chars + units, copy);
        copy[units] = u'\0';
        Parse(copy, units);
    }
}

// With ids 1, 3, 7, 9 a search for 7 probes index 1 (3, too small), then index 2, and returns that
// line. An empty index starts with hi at -1 and gives null. Among duplicate ids, the one probed
// first wins.
RawLine* RawTable::Dict::Get(std::int32_t id) const {
    int lo = 0;
    int hi = mCount - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const std::int32_t found = mItems[mid].id;
        if (found == id) return mItems[mid].line;
        if (found < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

void RawTable::Dict::AppendText(char16_t* data, int nSize) {
    if (mTextIndex >= mTextCount) return;
    data[nSize] = u'\0';
    mTexts[mTextIndex] = RawText{data, nSize};
    ++mTextIndex;
}

void RawTable::Dict::AppendLine() {
    if (mTextIndex != 0) mTextIndex = 1;
}

// The Dict is local, but its index and text copies come from the table's heap and take up room
// there until Dispose. An exception ends the whole run, including the files still to come.
void RawTable::LoadCell(const Files& files) {
    if (files.empty()) return;
    try {
        Dict dict;
        dict.Load(*this, files);
    } catch (const std::exception& e) {
        FWDebugUtil::LogError("RawTable.LoadCell error : {0}", e.what());
    }
}

}  // namespace Plumo::Excel
