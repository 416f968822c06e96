// A sprite atlas: one texture and the sprites cut from it, by name. An atlas is a JSON
// asset of our own (".atlas"; docs/assets-format.md, "Sprite atlases"):
//
//   {"texture": "<texture asset name>",
//    "sprites": {"<name>": {"x": 0, "y": 0, "width": 48, "height": 24,
//                           "border": [left, bottom, right, top]}, ...}}
//
// x, y (the sprite's bottom-left pixel in the texture) and "border" are optional (0).
// Every number is a whole number; width and height are at least 1; the sprite lies
// inside the texture and its borders inside the sprite. An atlas whose texture does not
// resolve to a texture, or with any malformed sprite entry, is refused whole.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/Texture.h"

namespace engine {

struct UiSpriteData {
    std::string name;
    int x = 0, y = 0;
    int width = 0, height = 0;
    int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    bool hasBorder() const { return borderLeft || borderBottom || borderRight || borderTop; }
    bool operator==(const UiSpriteData&) const = default;
};

class UiAtlas : public Asset {
public:
    // Finds the texture an atlas names; none when absent.
    using Resolver = std::function<Asset*(std::string_view name)>;

    // The atlas's texture (held while the atlas lives); none once destroyed outright.
    Texture* texture() const { return mTexture.Get(); }
    // The sprite of that name; nullptr when the atlas has none.
    const UiSpriteData* GetSprite(std::string_view name) const;
    // The sprite names, in bytewise order.
    std::vector<std::string> spriteNames() const;

    // An atlas owned by the asset registry, from its JSON text; throws
    // std::runtime_error (with the reason) when the text is refused. Nothing is made then.
    static UiAtlas* Decode(std::string_view text, const Resolver& resolve);
    // The same, logging "Atlas '<name>': <reason>" and giving none when refused.
    static UiAtlas* Load(std::string_view text, std::string name, const Resolver& resolve);

private:
    StrongRef<Texture> mTexture;
    std::map<std::string, UiSpriteData, std::less<>> mSprites;
};

}  // namespace engine
