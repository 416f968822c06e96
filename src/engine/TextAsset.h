// A text asset: the bytes of a text or binary file (".txt", ".json", ".bytes", ...).
#pragma once

#include <string>
#include <string_view>

#include "engine/Asset.h"

namespace engine {

class TextAsset : public Asset {
public:
    explicit TextAsset(std::string bytes = {}, std::string name = {});

    // The content as UTF-8 text: the bytes without a leading UTF-8 byte-order mark.
    std::string_view text() const;
    // The content exactly as stored.
    const std::string& bytes() const { return mBytes; }
    std::size_t size() const { return mBytes.size(); }

private:
    std::string mBytes;
};

}  // namespace engine
