// The three kinds of raw asset (RawAsset.h):
//   RawAsset_Data  a raw package entry in a buffer of the package library, which it owns
//                  and gives back (destroyBuffer) on disposal;
//   RawAsset_Text  an engine text asset, held strongly while the raw asset lives;
//   RawAsset_File  a raw file held as a byte array with a name.
// Native copies of bytes are native memory of kind None; the UTF-16 decodings come from
// UTF8::GetNativeChars (kind None). Each is made once and freed once by OnDispose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "assets/AssetBundleManager.h"
#include "assets/RawAsset.h"
#include "engine/Asset.h"
#include "engine/TextAsset.h"

namespace Plumo {

class AssetBundleManager::RawAsset_Data : public RawAsset {
public:
    // One shared empty byte array.
    static const ByteArray& BytesEmpty();

    // Takes ownership of `data` (size bytes from the package library) of the asset `file`.
    RawAsset_Data(std::string file, std::uint8_t* data, std::int32_t size);
    ~RawAsset_Data() override;

    // The file-name part of the index name (after the last "/" or "\").
    std::string name() override;
    // A copy of the bytes, made once; BytesEmpty for no bytes.
    ByteArray bytes() override;
    // The bytes decoded as UTF-8, made once.
    const std::string* source() override;
    const std::uint8_t* bytep() override { return mData; }
    std::int32_t byteCount() override { return mSize; }
    const char16_t* charp() override;
    std::int32_t charCount() override;
    // Gives the buffer back and frees the characters; the copy and the text stay.
    void OnDispose() override;

    const std::string& file() const { return mFile; }

private:
    std::uint8_t* mData;
    std::int32_t mSize;
    std::string mFile;
    ByteArray mBytes;
    std::optional<std::string> mText;
    std::optional<std::string> mRawName;
    char16_t* mCharp = nullptr;
    std::int32_t mCharc = 0;
};

class AssetBundleManager::RawAsset_Text : public RawAsset {
public:
    explicit RawAsset_Text(engine::TextAsset* asset);
    ~RawAsset_Text() override;

    std::string name() override;
    ByteArray bytes() override;
    const std::string* source() override;
    const std::uint8_t* bytep() override;
    std::int32_t byteCount() override;
    const char16_t* charp() override;
    std::int32_t charCount() override;
    void OnDispose() override;

    engine::TextAsset* asset() const { return mAsset.Get(); }

private:
    void MakeBytep();
    engine::StrongRef<engine::TextAsset> mAsset;
    ByteArray mBytes;
    std::optional<std::string> mText;
    std::uint8_t* mBytep = nullptr;
    std::int32_t mBytec = 0;
    char16_t* mCharp = nullptr;
    std::int32_t mCharc = 0;
};

class AssetBundleManager::RawAsset_File : public RawAsset {
public:
    RawAsset_File(ByteArray data, std::string name);
    ~RawAsset_File() override;

    std::string name() override { return mName; }
    ByteArray bytes() override { return mData; }
    const std::string* source() override;
    const std::uint8_t* bytep() override;
    std::int32_t byteCount() override;
    const char16_t* charp() override;
    std::int32_t charCount() override;
    void OnDispose() override;

private:
    void MakeBytep();
    ByteArray mData;
    std::string mName;
    std::optional<std::string> mText;
    std::uint8_t* mBytep = nullptr;
    std::int32_t mBytec = 0;
    char16_t* mCharp = nullptr;
    std::int32_t mCharc = 0;
};

}  // namespace Plumo
