// The growable text builder of string.merge: a first native block of 4032 bytes (4000 of
// text and 32 of scratch, where numbers are turned into digits from the end backwards)
// and further native pages of 4000 bytes, all counted under NativeMemory kind StringMerge.
//
// Reset starts a new text in the first block; the appends fill the current page and open
// a new one when it is full; Build pushes the text onto a Lua stack; Dispose frees every
// extra page (the first block stays). Use Scope around a build so that the pages go also
// when an error unwinds it. The destructor disposes and frees the first block.
//
// Main thread only; one text at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ScriptLua.h"

class StringMergeHelper {
public:
    static constexpr std::int32_t kPageSize = 4000;
    static constexpr std::int32_t kScratchSize = 32;
    static constexpr std::size_t kPageCapacity = 10;

    StringMergeHelper();
    ~StringMergeHelper();
    StringMergeHelper(const StringMergeHelper&) = delete;
    StringMergeHelper& operator=(const StringMergeHelper&) = delete;

    // Disposes the builder when it ends.
    class Scope {
    public:
        explicit Scope(StringMergeHelper& helper) : mHelper(helper) {}
        ~Scope() { mHelper.Dispose(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        StringMergeHelper& mHelper;
    };

    void Reset();
    void Append(std::string_view bytes);
    void AppendByte(std::uint8_t byte);
    // count copies of one byte.
    void AppendRepeat(std::uint8_t byte, std::int64_t count);
    // "-" when negative, zeros until the digits reach width, then the decimal digits of the
    // magnitude.
    void AppendDecimal(std::int32_t value, std::int64_t width);
    // Zeros until the digits reach width, then the hexadecimal digits (A-F or a-f).
    void AppendHex(std::uint32_t value, std::int64_t width, bool upper);
    // Pushes the text written since Reset.
    void Build(lua_State* L) const;
    void Dispose();

    std::int64_t Size() const { return mSize; }
    std::size_t PageCount() const { return mPages.size(); }

private:
    // Room for n more bytes in the text, else a std::length_error.
    void Reserve(std::int64_t n) const;
    void OpenPage();
    // The digits written at the end of the scratch area: width zeros first, then them.
    void AppendDigits(const std::uint8_t* digits, std::int64_t count, std::int64_t width);

    std::uint8_t* mCache = nullptr;
    std::vector<std::uint8_t*> mPages;
    std::uint8_t* mPos = nullptr;
    std::uint8_t* mEnd = nullptr;
    std::int64_t mSize = 0;
};
