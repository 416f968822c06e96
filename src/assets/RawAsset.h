// A loaded raw file: content that is read as bytes or text rather than as an engine object
// (master-data tables, texts, scripts, level packages). It hands its content out as a byte
// array, as text, as native bytes or as native UTF-16 characters; each form is made once,
// on first request, and kept until the asset is disposed.
//
// The base answers none and 0 and owns nothing; the asset is always one of its three kinds
// (AssetBundleManager::RawAsset_Data, RawAsset_Text, RawAsset_File, in
// assets/RawAssetKinds.h). Every native buffer a kind holds is owned by it and given back
// by OnDispose, which clears each field before it frees it, so a second run frees nothing;
// Dispose runs it, and so does the destruction of a kind that was never disposed.
//
// Made and read on one thread at a time; the last release may happen on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Plumo {

class RawAsset {
public:
    using ByteArray = std::shared_ptr<const std::vector<std::uint8_t>>;

    RawAsset() = default;
    virtual ~RawAsset() = default;
    RawAsset(const RawAsset&) = delete;
    RawAsset& operator=(const RawAsset&) = delete;

    // Gives back every native buffer (OnDispose).
    void Dispose() { OnDispose(); }

    // The asset's name; empty for none.
    virtual std::string name() { return {}; }
    // The content as a byte array; none when there is none.
    virtual ByteArray bytes() { return nullptr; }
    // The content as text; none when there is none.
    virtual const std::string* source() { return nullptr; }
    // The content as native bytes and their count.
    virtual const std::uint8_t* bytep() { return nullptr; }
    virtual std::int32_t byteCount() { return 0; }
    // The content decoded to native UTF-16 (ended by a 0 character) and its unit count.
    virtual const char16_t* charp() { return nullptr; }
    virtual std::int32_t charCount() { return 0; }

    virtual void OnDispose() {}
};

}  // namespace Plumo
