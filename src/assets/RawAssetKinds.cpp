/*
 * Converts raw content to byte arrays, text and native buffers for three sources: a package
 * library buffer, an engine text asset and a shared byte array. Each getter fills its cached field
 * when that is empty, and the count getters run the same conversion first because the count is set
 * along with the buffer. Native copies and decoded characters are freed through NativeMemory, but
 * the package buffer goes back through PkgFunctions::destroyBuffer, so the two must not be mixed.
 */
#include "assets/RawAssetKinds.h"

#include <cstring>
#include <utility>

#include "assets/PkgFunctions.h"
#include "foundation/NativeMemory.h"
#include "foundation/UTF8.h"

namespace Plumo {

namespace {

using ByteArray = RawAsset::ByteArray;

// The native interfaces count in 32-bit integers, so a size of 3000000000 becomes 2147483647 and
// only that many leading bytes are used.
std::int32_t ClampCount(std::size_t size) {
    return size > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(size);
}

// A native copy (kind None) of count bytes; null for none.
std::uint8_t* NativeCopy(const std::uint8_t* bytes, std::int32_t count) {
    if (!bytes || count <= 0) return nullptr;
    auto* copy = static_cast<std::uint8_t*>(NativeMemory::Alloc(count, NativeMemoryType::None));
    if (copy) std::memcpy(copy, bytes, static_cast<std::size_t>(count));
    return copy;
}

// Takes the field by reference and nulls it before freeing, so a repeated OnDispose finds null and
// frees nothing.
template <class T>
void FreeNative(T*& pointer) {
    if (T* p = std::exchange(pointer, nullptr)) NativeMemory::Free(p);
}

}  // namespace

// --- RawAsset_Data -------------------------------------------------------------------

const ByteArray& AssetBundleManager::RawAsset_Data::BytesEmpty() {
    // One empty array shared by all assets without content, so callers of bytes() get an empty
    // array here and not null.
    static const ByteArray empty = std::make_shared<const std::vector<std::uint8_t>>();
    return empty;
}

// Takes over data, which OnDispose returns with destroyBuffer; it must therefore be a buffer the
// package library handed out, and the caller must not free it.
AssetBundleManager::RawAsset_Data::RawAsset_Data(std::string file, std::uint8_t* data, std::int32_t size)
    : mData(data), mSize(size), mFile(std::move(file)) {}

// Each kind calls OnDispose from its own destructor, because by the time the base destructor runs,
// a virtual call would reach only the empty base version.
AssetBundleManager::RawAsset_Data::~RawAsset_Data() { OnDispose(); }

std::string AssetBundleManager::RawAsset_Data::name() {
    if (!mRawName) {
        // Both separators count, so "a/b\c.txt" gives "c.txt"; a path without one is used whole.
        const std::size_t slash = mFile.find_last_of("/\\");
        mRawName = slash == std::string::npos ? mFile : mFile.substr(slash + 1);
    }
    return *mRawName;
}

// The array is a copy, so one already handed out stays valid after OnDispose frees mData. A first
// request after disposal gives the shared empty array, as the size is then 0.
ByteArray AssetBundleManager::RawAsset_Data::bytes() {
    if (!mBytes) {
        if (mSize <= 0 || !mData)
            mBytes = BytesEmpty();
        else
            mBytes = std::make_shared<const std::vector<std::uint8_t>>(mData, mData + mSize);
    }
    return mBytes;
}

const std::string* AssetBundleManager::RawAsset_Data::source() {
    if (!mText) mText = UTF8::GetString(mData, mSize);
    return &*mText;
}

const char16_t* AssetBundleManager::RawAsset_Data::charp() {
    if (!mCharp && mSize >= 0) {
        int units = 0;
        // The decoder reports the unit count through units; mCharc takes it only when a buffer
        // came back, so a null pointer goes with a count of 0.
        mCharp = UTF8::GetNativeChars(mData, mSize, units);
        mCharc = mCharp ? units : 0;
    }
    return mCharp;
}

std::int32_t AssetBundleManager::RawAsset_Data::charCount() {
    // Called for its effect: mCharc is not set until the decoding has run.
    charp();
    return mCharc;
}

// The size is zeroed with the pointer, so later calls do not read the freed buffer. The managed
// copies in mBytes and mText are kept.
void AssetBundleManager::RawAsset_Data::OnDispose() {
    if (std::uint8_t* data = std::exchange(mData, nullptr)) PkgTools::PkgFunctions::destroyBuffer(data);
    mSize = 0;
    FreeNative(mCharp);
    mCharc = 0;
}

// --- RawAsset_Text -------------------------------------------------------------------

AssetBundleManager::RawAsset_Text::RawAsset_Text(engine::TextAsset* asset) : mAsset(asset) {}

AssetBundleManager::RawAsset_Text::~RawAsset_Text() { OnDispose(); }

std::string AssetBundleManager::RawAsset_Text::name() {
    engine::TextAsset* asset = mAsset.Get();
    return asset ? asset->name() : std::string();
}

ByteArray AssetBundleManager::RawAsset_Text::bytes() {
    if (!mBytes) {
        // The reference may yield no asset, so each conversion checks it first; forms already
        // cached are still returned without it.
        engine::TextAsset* asset = mAsset.Get();
        if (!asset) return nullptr;
        const std::string& bytes = asset->bytes();
        mBytes = std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
    }
    return mBytes;
}

const std::string* AssetBundleManager::RawAsset_Text::source() {
    if (!mText) {
        engine::TextAsset* asset = mAsset.Get();
        if (!asset) return nullptr;
        mText = std::string(asset->text());
    }
    return &*mText;
}

// Makes the native copy and its count together for bytep() and byteCount(). Empty content yields
// null and 0, so a later call simply tries again.
void AssetBundleManager::RawAsset_Text::MakeBytep() {
    if (mBytep) return;
    engine::TextAsset* asset = mAsset.Get();
    if (!asset) return;
    const std::string& bytes = asset->bytes();
    mBytep = NativeCopy(reinterpret_cast<const std::uint8_t*>(bytes.data()), ClampCount(bytes.size()));
    mBytec = mBytep ? ClampCount(bytes.size()) : 0;
}

const std::uint8_t* AssetBundleManager::RawAsset_Text::bytep() {
    MakeBytep();
    return mBytep;
}

std::int32_t AssetBundleManager::RawAsset_Text::byteCount() {
    MakeBytep();
    return mBytec;
}

const char16_t* AssetBundleManager::RawAsset_Text::charp() {
    if (!mCharp) {
        engine::TextAsset* asset = mAsset.Get();
        if (!asset) return nullptr;
        const std::string& bytes = asset->bytes();
        int units = 0;
        mCharp = UTF8::GetNativeChars(reinterpret_cast<const std::uint8_t*>(bytes.data()), ClampCount(bytes.size()),
                                      units);
        mCharc = mCharp ? units : 0;
    }
    return mCharp;
}

std::int32_t AssetBundleManager::RawAsset_Text::charCount() {
    charp();
    return mCharc;
}

// Frees only the native buffers; mAsset, mBytes and mText are left alone. If a getter makes a
// native buffer after this, the destructor's own run frees it.
void AssetBundleManager::RawAsset_Text::OnDispose() {
    FreeNative(mBytep);
    mBytec = 0;
    FreeNative(mCharp);
    mCharc = 0;
}

// --- RawAsset_File -------------------------------------------------------------------

AssetBundleManager::RawAsset_File::RawAsset_File(ByteArray data, std::string name)
    : mData(std::move(data)), mName(std::move(name)) {}

AssetBundleManager::RawAsset_File::~RawAsset_File() { OnDispose(); }

const std::string* AssetBundleManager::RawAsset_File::source() {
    // This check comes before the cached text, so without mData the answer is none. An empty array
    // is still content and goes to the decoder.
    if (!mData) return nullptr;
    if (!mText) mText = UTF8::GetString(mData->data(), ClampCount(mData->size()));
    return &*mText;
}

// The copy is separate from mData, so the pointer from bytep() is valid until OnDispose, whatever
// happens to the shared array.
void AssetBundleManager::RawAsset_File::MakeBytep() {
    if (mBytep || !mData) return;
    mBytep = NativeCopy(mData->data(), ClampCount(mData->size()));
    mBytec = mBytep ? ClampCount(mData->size()) : 0;
}

const std::uint8_t* AssetBundleManager::RawAsset_File::bytep() {
    MakeBytep();
    return mBytep;
}

std::int32_t AssetBundleManager::RawAsset_File::byteCount() {
    MakeBytep();
    return mBytec;
}

const char16_t* AssetBundleManager::RawAsset_File::charp() {
    if (!mCharp && mData) {
        int units = 0;
        mCharp = UTF8::GetNativeChars(mData->data(), ClampCount(mData->size()), units);
        mCharc = mCharp ? units : 0;
    }
    return mCharp;
}

std::int32_t AssetBundleManager::RawAsset_File::charCount() {
    charp();
    return mCharc;
}

// The shared array mData is not released here; it goes with the object, as its other owners may
// still use it.
void AssetBundleManager::RawAsset_File::OnDispose() {
    FreeNative(mBytep);
    mBytec = 0;
    FreeNative(mCharp);
    mCharc = 0;
}

}  // namespace Plumo
