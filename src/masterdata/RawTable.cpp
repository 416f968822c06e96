/*
 * Reads tab-separated text into linked rows whose cells point into the decoded buffer. LoadText
 * checks and decodes an asset, then LoadChars runs the grammar, whose events reach AppendText and
 * AppendLine through a sink. One spare line is filled at a time; AppendLine links it into the list
 * when the row is kept and otherwise hands it back for reuse. The file index and row line must be
 * set before a row closes, because they are stamped on it then.
 */
#include "masterdata/RawTable.h"

#include <utility>

#include "assets/AssetBundleManager.h"
#include "assets/RawData.h"
#include "foundation/UTF8.h"
#include "foundation/log/FWDebugUtil.h"
#include "masterdata/ExcelGrammar.h"
#include "masterdata/MBSource.h"

namespace Plumo::Excel {

namespace {

// Holds the line being filled between grammar events. Row must take over the line AppendLine
// returns, since a kept line already belongs to the list.
struct RawTableSink {
    RawTable& table;
    char16_t* p;
    RawLine* line;
    void Cell(int start, int pos) { table.AppendText(line, p, start, pos); }
    void Row(int rowLine);
    void OpenQuote(int rowLine);
};

}  // namespace

bool RawTable::LoadText(const std::string& uri, std::string_view e) {
    RawData raw = AssetBundleManager::ABLoadRaw(uri, e);
    if (!raw.valid()) return false;
    const std::string file = uri + std::string(e);
    const std::int32_t count = raw.byteCount();
    const std::uint8_t* bytes = count > 0 ? raw.bytep() : nullptr;
    const std::int64_t bad = MBSource::FindBadUtf8(bytes, bytes ? count : 0);
    if (bad >= 0) {
        FWDebugUtil::LogError("[MB] not valid UTF-8 : {0}, line {1}", file, MBSource::LineOf(bytes, bad));
        return false;
    }
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so two bytes per input byte are
    // enough, and the extra 2 hold the terminator: 3 bytes of text ask for 8.
    const std::optional<int> room = MBSource::DecodeRoom(file, count, 2);
    if (!room) return false;
    auto* buffer = static_cast<char16_t*>(mHeap.AllocateChunk(*room));
    if (!buffer) return false;
    const int units = bytes ? UTF8::Decode(buffer, count, bytes, count) : 0;
    buffer[units] = u'\0';
    raw.Dispose();
    // Done only after the checks, so a refused file leaves no name behind, and before LoadChars,
    // so its rows carry the new index.
    SetCurrentFile(file);
    LoadChars(buffer, units);
    return true;
}

void RawTable::LoadChars(char16_t* pChars, int end) {
    // The fields must be known before NewLine, which sizes the cell array by their count.
    if (!Fields.HasFields) CreateFields(ParseTitle(pChars, end));
    if (IgnoreTitle) mTitleSize = 1;
    mRowLine = 1;
    RawTableSink sink{*this, pChars, NewLine()};
    ExcelGrammar::Run(pChars, end, sink);
}

// Counts one part more than there are TABs: "id\tname\r\n" gives 2, and an empty text gives 1.
int RawTable::ParseTitle(const char16_t* pChars, int end) {
    int parts = 1;
    for (int i = 0; i < end; ++i) {
        const char16_t u = pChars[i];
        if (u == ExcelGrammar::LF || u == ExcelGrammar::CR) break;
        if (u == ExcelGrammar::TAB) ++parts;
    }
    return parts;
}

// Head and tail point into the heap, so they are cleared along with it. Fields and mOpenQuotes
// keep their values.
void RawTable::Dispose() {
    mHeap.Dispose();
    mHead = nullptr;
    mTail = nullptr;
    mCount = 0;
    mTitleSize = 0;
    mFileNames.clear();
    mFile = -1;
}

const std::string& RawTable::FileName(std::int32_t file) const {
    // A static string lets the method return a reference even for index -1, which rows of an
    // unnamed text carry.
    static const std::string none;
    return file >= 0 && static_cast<std::size_t>(file) < mFileNames.size() ? mFileNames[static_cast<std::size_t>(file)]
                                                                          : none;
}

void RawTable::SetCurrentFile(std::string name) {
    mFileNames.push_back(std::move(name));
    mFile = static_cast<std::int32_t>(mFileNames.size()) - 1;
}

// Copies nothing: the cell points into pChars, so that buffer must live as long as the table.
// Cells beyond the field count are dropped.
void RawTable::AppendText(RawLine* n, char16_t* pChars, int startPos, int pos) {
    if (n->mCount >= Fields.Count()) return;
    RawText& text = n->mTexts[n->mCount];
    text.mData = pChars + startPos;
    text.mSize = pos - startPos;
    // This overwrites the unit at pos, so the buffer must be writable and have a unit behind its
    // last character.
    pChars[pos] = u'\0';
    ++n->mCount;
}

RawLine* RawTable::AppendLine(RawLine* p) {
    if (mTitleSize != 0) {
        mTitleSize = 0;
        // Resetting the count is enough to reuse the line, as GetText refuses slots from mCount
        // on.
        p->mCount = 0;
        return p;
    }
    bool empty = true;
    for (int i = 0; i < p->mCount && empty; ++i) empty = p->mTexts[i].mSize == 0;
    if (empty) {
        p->mCount = 0;
        return p;
    }
    p->mFile = mFile;
    p->mLine = mRowLine;
    if (mTail)
        mTail->mNext = p;
    else
        mHead = p;
    mTail = p;
    ++mCount;
    // The next line is allocated right away, so after the last row one unlinked line stays in the
    // heap.
    return NewLine();
}

// Throws std::bad_alloc when the heap has no room, unlike LoadText, which returns false when the
// text buffer cannot be had. The slots are not filled here; a count of 0 keeps them out of reach.
RawLine* RawTable::NewLine() {
    auto* line = static_cast<RawLine*>(mHeap.Allocate(static_cast<int>(sizeof(RawLine))));
    if (!line) throw std::bad_alloc();
    const int fields = Fields.Count();
    RawText* texts = nullptr;
    if (fields > 0) {
        texts = static_cast<RawText*>(mHeap.Allocate(fields * static_cast<int>(sizeof(RawText))));
        if (!texts) throw std::bad_alloc();
    }
    *line = RawLine{nullptr, texts, 0, -1, 0};
    return line;
}

void RawTableSink::Row(int rowLine) {
    // Must come before AppendLine, which copies this number into a kept row.
    table.SetRowLine(rowLine);
    line = table.AppendLine(line);
}

void RawTableSink::OpenQuote(int rowLine) {
    ++table.mOpenQuotes;
    FWDebugUtil::LogWarning("[MB] unterminated quote, the rest of the text is one cell : {0}, line {1}",
                            table.FileName(table.CurrentFile()), rowLine);
}

}  // namespace Plumo::Excel
