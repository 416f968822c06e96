// The native-memory master-data table of the game-code loaders: every decoded text
// buffer, kept line and cell array lives in one bump heap released at once by Dispose;
// cells are NUL-terminated spans of the decoded buffers (no string object per cell).
//
// Each LoadChars call reads one text and appends its rows (a table of several files);
// each text drops its own title row. Rows keep the file and line they came from, so that
// the row loader can name them in its messages.
//
// Main thread only; the heap is not shared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/TinyNativeHeap.h"
#include "masterdata/MBLoadAssistor.h"
#include "masterdata/ExcelField.h"
#include "masterdata/ExcelParser.h"
#include "masterdata/RawText.h"

namespace Plumo {
class RawAsset;
}

namespace Plumo::Excel {

class RawTable {
public:
    // Files already read, as the asynchronous loader hands them over (not owned).
    using Files = std::vector<std::shared_ptr<RawAsset>>;

    // An id index over a loaded table, and a parser of further files into its buffer.
    // Nothing applies the parsed cells to the table.
    class Dict : public Parser {
    public:
        struct IdRawLine {
            std::int32_t id;
            RawLine* line;
        };

        RawTable* mTable = nullptr;
        IdRawLine* mItems = nullptr;
        std::int32_t mCount = 0;
        std::int32_t mTitleIndex = 0;
        RawText* mTexts = nullptr;
        std::int32_t mTextCount = 0;
        std::int32_t mTextIndex = 0;
        std::vector<std::int32_t> mMapping;
        std::int32_t mIdCol = -1;
        std::string mFileUri;

        // Indexes the table by its "id" column (nothing without one) and parses each file.
        void Load(RawTable& table, const Files& files);
        // The line with that id (bisection; entries in ascending id order), or null.
        RawLine* Get(std::int32_t id) const;

        void AppendText(char16_t* data, int nSize) override;
        void AppendLine() override;
    };

    // The most columns a descriptor of the game code may list: the row loader maps a
    // repeated name to 1000 + k (MBContext), so positions from 1000 on are refused at load.
    static constexpr std::int32_t cMaxColumns = 999;
    // "<count> columns, a table has at most 999" for a descriptor of more columns; "".
    static std::string TooManyColumns(std::size_t count);

    TinyNativeHeap mHeap;
    RawLine* mTail = nullptr;
    std::int32_t mTitleSize = 0;
    RawLine* mHead = nullptr;
    std::int32_t mCount = 0;
    FieldSet Fields;
    bool IgnoreTitle = true;

    RawTable() = default;
    virtual ~RawTable() { Dispose(); }
    RawTable(const RawTable&) = delete;
    RawTable& operator=(const RawTable&) = delete;

    // Reads the asset uri + extension e (ABLoadRaw), decodes it and appends its rows.
    // False when it cannot be read, is not valid UTF-8 (logged with file and line) or is
    // too large to decode (logged).
    bool LoadText(const std::string& uri, std::string_view e);
    // Appends the rows of one decoded text of `end` units followed by a 0 unit. A table
    // without fields takes one unnamed field per part of the title row.
    void LoadChars(char16_t* pChars, int end);
    // TAB-separated parts of the first line.
    static int ParseTitle(const char16_t* pChars, int end);
    void CreateFields(int fieldc) { Fields.SetUnnamed(fieldc); }

    // The descriptor readers (MBDescriptor.cpp). A descriptor without "files", or of more
    // than cMaxColumns columns, fails (logged with the descriptor).
    bool LoadJson(const std::string& uri, const std::string& fileDir);
    bool LoadConfig(const std::string& fileUri, const MBRawConfig& cfg, const Files& files);
    // Parses further files into an id index (Dict); applies nothing. Errors are logged.
    void LoadCell(const Files& files);

    // Releases the heap with every line, cell and buffer; the table is then empty.
    virtual void Dispose();

    // The name of the text a row came from (RawLine::mFile); "" for an unnamed text.
    const std::string& FileName(std::int32_t file) const;
    // The name given to the texts read from now on (LoadText and LoadConfig set it).
    void SetCurrentFile(std::string name);

    // The grammar's callbacks: fill the next slot of n with [startPos, pos) and end the
    // cell with a 0 unit; close the row of n and give the line for the next row.
    void AppendText(RawLine* n, char16_t* pChars, int startPos, int pos);
    RawLine* AppendLine(RawLine* p);

    // Unterminated quotes met while reading (each logged as a warning).
    std::int32_t mOpenQuotes = 0;
    // The text being read (an index for FileName), and the line its next row starts on.
    std::int32_t CurrentFile() const { return mFile; }
    void SetRowLine(std::int32_t line) { mRowLine = line; }

private:
    RawLine* NewLine();

    std::vector<std::string> mFileNames;
    std::int32_t mFile = -1;
    std::int32_t mRowLine = 1;
};

}  // namespace Plumo::Excel
