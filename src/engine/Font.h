// A font: its name and the font file's bytes (".ttf", ".otf"); there is no rasteriser.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/Asset.h"

namespace engine {

class Font : public Asset {
public:
    explicit Font(std::string name = {}, std::string data = {})
        : Asset(std::move(name)), mData(std::move(data)) {}

    const std::string& data() const { return mData; }
    // A font that renders any text at any size.
    bool dynamic() const { return true; }
    int fontSize() const { return mFontSize; }
    void SetFontSize(int size) { mFontSize = size; }

private:
    std::string mData;
    int mFontSize = 16;
};

}  // namespace engine
