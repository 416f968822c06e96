// Raw assets, RawData and CharData: what each form of the content gives, and that every
// native buffer goes back exactly once, however often it is disposed.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "assets/CharData.h"
#include "assets/PkgFunctions.h"
#include "assets/RawAssetKinds.h"
#include "assets/RawData.h"
#include "engine/Assets.h"
#include "engine/TextAsset.h"
#include "foundation/NativeMemory.h"

namespace {

using Plumo::AssetBundleManager;
using Plumo::NativeMemory;
using Plumo::NativeMemoryType;
using Plumo::RawData;
using PkgFunctions = Plumo::PkgTools::PkgFunctions;

// The package library with its destroyBuffer counted per buffer.
std::map<std::uint8_t*, int>& GivenBack() {
    // A function-local static is built on first use, and operator[] starts an unseen buffer at 0,
    // so a buffer that was not given back reads as 0.
    static std::map<std::uint8_t*, int> counts;
    return counts;
}
void CountingDestroy(std::uint8_t* buffer) {
    ++GivenBack()[buffer];
    // Pairs with the malloc in LibraryBuffer; the real destroyBuffer is bypassed for the whole
    // fixture.
    std::free(buffer);
}
void* CountingEntry(int index) {
    // Only this slot is swapped. The others come from the real library, because the binding fails
    // as a whole if one is null.
    if (index == static_cast<int>(JuxFunc::destroyBuffer)) return reinterpret_cast<void*>(&CountingDestroy);
    return getPkgFunction(index);
}

class RawAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        GivenBack().clear();
        PkgFunctions::Reset(&CountingEntry);
    }
    void TearDown() override {
        PkgFunctions::Reset();
        engine::Assets::DestroyAll();
    }
    // A buffer as the package library hands it out.
    static std::uint8_t* LibraryBuffer(const std::string& bytes) {
        // The extra byte keeps the block real for empty content, as malloc(0) may return null. It
        // is not a terminator and stays unwritten, so the length has to travel with the pointer.
        auto* buffer = static_cast<std::uint8_t*>(std::malloc(bytes.size() + 1));
        std::memcpy(buffer, bytes.data(), bytes.size());
        return buffer;
    }
    static std::string Text(const RawData::ByteArray& bytes) { return std::string(bytes->begin(), bytes->end()); }
};

TEST_F(RawAssetTest, RawAssetDataGivesItsBufferBackOnceAndKeepsWhatItMade) {
    // The accented letter takes the two bytes C3 A9, so these 6 bytes decode to 5 characters, with
    // U+00E9 at index 1.
    std::uint8_t* buffer = LibraryBuffer("h\xc3\xa9llo");
    const auto noneBefore = NativeMemory::GetInfo(NativeMemoryType::None);
    {
        AssetBundleManager::RawAsset_Data raw("lua/src/main", buffer, 6);
        // The name is the last part of the path: lua/src/main gives main.
        EXPECT_EQ(raw.name(), "main");
        EXPECT_EQ(raw.bytep(), buffer);
        EXPECT_EQ(raw.byteCount(), 6);
        const auto bytes = raw.bytes();
        EXPECT_EQ(Text(bytes), "h\xc3\xa9llo");
        EXPECT_EQ(raw.bytes(), bytes) << "made once";
        EXPECT_EQ(*raw.source(), "h\xc3\xa9llo");
        ASSERT_NE(raw.charp(), nullptr);
        EXPECT_EQ(raw.charCount(), 5);
        EXPECT_EQ(raw.charp()[1], u'\u00e9');
        // The characters end with a zero that charCount leaves out: index 5 is the terminator of 5
        // characters.
        EXPECT_EQ(raw.charp()[5], u'\0');

        // The byte array and the string were made before this call, which is why they can still be
        // read after the buffer has gone back.
        raw.Dispose();
        raw.Dispose();
        EXPECT_EQ(GivenBack()[buffer], 1);
        EXPECT_EQ(raw.bytep(), nullptr);
        EXPECT_EQ(raw.byteCount(), 0);
        EXPECT_EQ(Text(raw.bytes()), "h\xc3\xa9llo") << "the copy stays readable";
        EXPECT_EQ(*raw.source(), "h\xc3\xa9llo");
        EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None), noneBefore) << "the characters are freed";
    }
    EXPECT_EQ(GivenBack()[buffer], 1) << "destroying a disposed asset frees nothing more";

    std::uint8_t* other = LibraryBuffer("x");
    { AssetBundleManager::RawAsset_Data undisposed("x", other, 1); }
    EXPECT_EQ(GivenBack()[other], 1) << "destroyed without a dispose";
}

TEST_F(RawAssetTest, AnEmptyRawAssetDataUsesTheSharedEmptyArray) {
    std::uint8_t* buffer = LibraryBuffer("");
    auto raw = std::make_shared<AssetBundleManager::RawAsset_Data>("empty", buffer, 0);
    // Compares the shared pointers, not the contents: empty content must give the one shared array
    // and not a new one.
    EXPECT_EQ(raw->bytes(), AssetBundleManager::RawAsset_Data::BytesEmpty());
    EXPECT_EQ(*raw->source(), "");
    EXPECT_EQ(raw->charCount(), 0);
    raw.reset();
    // A length of zero does not mean that there is no buffer; the block was still allocated and
    // has to go back.
    EXPECT_EQ(GivenBack()[buffer], 1);
}

TEST_F(RawAssetTest, RawAssetTextAndFileMakeNativeCopiesOnceAndFreeThem) {
    const auto noneBefore = NativeMemory::GetInfo(NativeMemoryType::None);
    // The literal is split because a hex escape takes in all the hex digits that follow, and a, b
    // and c are hex digits. The content is a three-byte UTF-8 byte order mark followed by three
    // letters.
    auto* asset = engine::Assets::Create<engine::TextAsset>(std::string("\xef\xbb\xbf" "abc"), "t");
    {
        AssetBundleManager::RawAsset_Text raw(asset);
        EXPECT_EQ(raw.name(), "t");
        EXPECT_EQ(*raw.source(), "abc");
        EXPECT_EQ(raw.bytes()->size(), 6u);
        const std::uint8_t* p = raw.bytep();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(raw.bytep(), p);
        EXPECT_EQ(raw.byteCount(), 6);
        EXPECT_NE(p, reinterpret_cast<const std::uint8_t*>(asset->bytes().data())) << "a native copy";
        // The byte order mark stays in the native characters as one character, so 1 + 3 gives 4,
        // while source() above drops it and bytes() keeps all 6 bytes.
        EXPECT_EQ(raw.charCount(), 4);
        EXPECT_EQ(asset->useCount(), 1) << "the raw asset holds its text asset";
        raw.Dispose();
        EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None), noneBefore);
        raw.Dispose();
    }
    EXPECT_EQ(asset->useCount(), 0);

    {
        AssetBundleManager::RawAsset_File file(std::make_shared<const std::vector<std::uint8_t>>(3, 'z'), "f.bin");
        EXPECT_EQ(file.name(), "f.bin");
        EXPECT_EQ(*file.source(), "zzz");
        EXPECT_EQ(file.byteCount(), 3);
        EXPECT_EQ(file.charCount(), 3);
        // Asking for the counts was enough to allocate native memory, so the destructor has
        // something to free here.
        EXPECT_NE(NativeMemory::GetInfo(NativeMemoryType::None), noneBefore);
    }
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::None), noneBefore) << "destroyed without a dispose";

    // A null array is kept apart from an empty one: each accessor answers null instead of an empty
    // value.
    AssetBundleManager::RawAsset_File none(nullptr, "none");
    EXPECT_EQ(none.source(), nullptr);
    EXPECT_EQ(none.bytep(), nullptr);
    EXPECT_EQ(none.charp(), nullptr);
    EXPECT_EQ(none.bytes(), nullptr);
}

TEST_F(RawAssetTest, RawDataOverALibraryBuffer) {
    std::uint8_t* buffer = LibraryBuffer("abcd");
    {
        RawData raw(buffer, 4);
        EXPECT_TRUE(raw.valid());
        EXPECT_EQ(raw.bytep(), buffer);
        EXPECT_EQ(Text(raw.bytes()), "abcd");
        EXPECT_EQ(raw.bytes(), raw.data()) << "the copy is kept in data";
        RawData moved = std::move(raw);
        // Reads the moved-from object on purpose: its pointer must be null, or both objects would
        // give back the same buffer.
        EXPECT_EQ(raw.raw(), nullptr);
        moved.Dispose();
        moved.Dispose();
        EXPECT_EQ(moved.raw(), nullptr);
    }
    // Two Dispose calls and two destructors ran over this buffer, and together they may return it
    // only once.
    EXPECT_EQ(GivenBack()[buffer], 1);
}

TEST_F(RawAssetTest, RawDataOverAnArrayPinsItOnceAndNeverCallsTheLibrary) {
    auto array = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{1, 2, 3});
    RawData raw(array);
    EXPECT_EQ(raw.byteCount(), 3);
    // Pinning waits for the first bytep(); asking for the byte count does not cause it.
    EXPECT_FALSE(raw.pinned());
    const std::uint8_t* p = raw.bytep();
    // The pointer leads into the array itself, with no native copy, so it relies on the array
    // staying alive and pinned.
    EXPECT_EQ(p, array->data());
    EXPECT_TRUE(raw.pinned());
    EXPECT_EQ(raw.bytep(), p);
    EXPECT_EQ(raw.bytes(), array);
    raw.Dispose();
    EXPECT_FALSE(raw.pinned());
    EXPECT_TRUE(GivenBack().empty());

    RawData empty(RawData::BytesEmpty());
    EXPECT_TRUE(empty.valid());
    // An empty array is valid content but has no first byte to point to, hence null here although
    // valid() is true.
    EXPECT_EQ(empty.bytep(), nullptr);
    EXPECT_EQ(empty.bytes(), RawData::BytesEmpty());
}

TEST_F(RawAssetTest, RawDataWithoutContent) {
    RawData none;
    EXPECT_FALSE(none.valid());
    EXPECT_EQ(none.bytes(), nullptr);
    EXPECT_EQ(none.bytep(), nullptr);
    none.Dispose();
    EXPECT_TRUE(GivenBack().empty());
    // A null pointer with length 0, given explicitly, is empty content and valid, unlike the
    // default-constructed object above, which has no content at all.
    RawData zero(nullptr, 0);
    EXPECT_TRUE(zero.valid());
    EXPECT_EQ(zero.bytes(), RawData::BytesEmpty());
}

TEST_F(RawAssetTest, CharDataDecodesOnceAndFreesItsBuffer) {
    const auto before = NativeMemory::GetInfo(NativeMemoryType::AssetBundle);
    {
        RawData zero(nullptr, 0);
        AssetBundleManager::CharData chars;
        EXPECT_TRUE(chars.Load(zero));
        EXPECT_TRUE(chars.IsValid());
        EXPECT_EQ(chars.charCount(), 0);

        RawData none;
        // A failed Load also drops the earlier result, so the object does not go on showing the
        // characters of the previous content.
        EXPECT_FALSE(chars.Load(none));
        EXPECT_FALSE(chars.IsValid());

        // "a", U+1F600 (four bytes), "b": a surrogate pair counts as two characters.
        RawData text(std::make_shared<const std::vector<std::uint8_t>>(
            std::vector<std::uint8_t>{'a', 0xF0, 0x9F, 0x98, 0x80, 'b'}));
        ASSERT_TRUE(chars.Load(text));
        EXPECT_EQ(chars.charCount(), 4);
        // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give 0xD83D,
        // and its lower ten, 0x200, added to 0xDC00 give 0xDE00.
        EXPECT_EQ(chars.data()[1], 0xD83D);
        EXPECT_EQ(chars.data()[2], 0xDE00);
        EXPECT_EQ(chars.data()[4], u'\0');
        // One block is live for the decoded text; the count is taken relative to the start because
        // other code may hold blocks of this type.
        EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::AssetBundle).count, before.count + 1);

        std::uint8_t* buffer = LibraryBuffer("xyz");
        RawData raw(buffer, 3);
        ASSERT_TRUE(chars.Load(raw));
        EXPECT_EQ(chars.charCount(), 3);
        EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::AssetBundle).count, before.count + 1)
            << "the earlier decoding is freed";
        chars.Dispose();
        chars.Dispose();
        EXPECT_EQ(chars.data(), nullptr);
        EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::AssetBundle), before);
        // The object can be filled again after Dispose. This block is left in place so that the
        // destructor has to free it, which the check after the scope confirms.
        chars.LoadData(reinterpret_cast<const std::uint8_t*>("q"), 1);
    }
    EXPECT_EQ(NativeMemory::GetInfo(NativeMemoryType::AssetBundle), before) << "destroyed without a dispose";
}

}  // namespace
