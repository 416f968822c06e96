// A packed sprite sheet: one texture and the sprites cut from it, looked up by name through
// an index rebuilt whenever it no longer matches the list. The sprite atlas cache loads a
// sheet template "addons/atlas/<name>" and asks its sheet (this component, an
// engine::SpriteSheet) for sprites.
//
// GetSprite(name):
//   1. a null or empty name, or an empty list, gives none;
//   2. an index holding another number of entries than the list is rebuilt;
//   3. a name in the index whose position is stale (outside the list, or holding another
//      sprite than when the index was built, as after SortAlphabetically) rebuilds the index
//      and looks again
//      (none when the name is then missing); else the sprite at the position;
//   4. else the list is searched in order for the exact name (bytewise); when found, the
//      index is rebuilt and that sprite returned; else none.
// With two sprites of one name the index has fewer entries than the list, so every look-up
// rebuilds it, and the later sprite wins.
//
// MarkSpriteListAsChanged rebuilds the index: each sprite (null ones skipped), in list
// order, at its position (a later one of the same name wins).
// GetRandomSprite(startsWith): startsWith itself when a sprite has exactly that name; else
// one of the names that begin with it (list order), drawn by engine::Random::Range(0,
// count); none when no name does.
// SortAlphabetically: sorts the list by name in NameOrder (null sprites last; the sort is
// stable); the index is left as it is.
// GetListOfSprites(): the names of the non-null sprites with a non-empty name, list order.
// GetListOfSprites(match): an empty match gives all; a name equal to the match ignoring
// ASCII letter case is given alone; else the match is split at spaces (empty pieces
// dropped) and lower-cased, and the names whose lower-cased text contains every piece are
// given, in list order.
//
// Template (type "TexturePackerSprite"): "spriteTexture" ({"asset": name}) and
// "spriteList" ([{"name", "x", "y", "width", "height"}, ...], pixels from the texture's
// bottom-left); each sprite's texture is the sheet's texture.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Asset.h"
#include "engine/SpriteSheet.h"
#include "engine/Texture.h"

namespace engine {
class FieldTable;
}

class TexturePackerSprite : public engine::SpriteSheet {
public:
    static constexpr const char* kTypeName = "TexturePackerSprite";
    using SpritePtr = std::shared_ptr<engine::Sprite>;

    engine::Texture* spriteTexture() const { return mSpriteTexture.Get(); }
    // Also becomes the texture of every sprite of the list.
    void SetSpriteTexture(engine::Texture* texture);
    const std::vector<SpritePtr>& spriteList() const { return mSprites; }
    // Empties the index, so that the next look-up rebuilds it.
    void SetSpriteList(std::vector<SpritePtr> sprites);

    const engine::Sprite* GetSprite(std::string_view name) override;
    void MarkSpriteListAsChanged();
    std::optional<std::string> GetRandomSprite(std::string_view startsWith) const;
    void SortAlphabetically();
    std::vector<std::string> GetListOfSprites() const;
    std::vector<std::string> GetListOfSprites(std::string_view match) const;
    bool Upgrade() const { return false; }
    void MarkAsChanged() {}

    // Not used by the sheet itself.
    int mPMA = -1;

    // The index's size (tests, benchmarks).
    std::size_t indexSize() const { return mSpriteIndices.size(); }

    static void RegisterFields(engine::FieldTable& table);
    static void Register();

protected:
    void OnDestroy() override { mSpriteIndices.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // An index entry: the position, and the sprite found there when the index was built,
    // so that a stale position is told by one pointer comparison.
    struct Entry {
        int position = 0;
        const engine::Sprite* sprite = nullptr;
    };
    // The entry of `name`; none when absent.
    const Entry* Find(std::string_view name) const;
    bool Holds(const Entry& entry) const;

    engine::StrongRef<engine::Texture> mSpriteTexture;
    std::vector<SpritePtr> mSprites;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> mSpriteIndices;
};
