#include "engine/UiAtlas.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/JsonReader.h"
#include "engine/Log.h"

namespace engine {

namespace {

using nlohmann::json;

int WholeNumber(const json& entry, const char* key, int fallback, const std::string& sprite) {
    const auto it = entry.find(key);
    if (it == entry.end()) return fallback;
    if (!it->is_number_integer() || it->get<std::int64_t>() < 0 || it->get<std::int64_t>() > 1 << 24)
        throw std::runtime_error("sprite '" + sprite + "': \"" + key + "\" is not a whole number from 0");
    return it->get<int>();
}

UiSpriteData ReadSprite(const std::string& name, const json& entry, const Texture& texture) {
    if (!entry.is_object()) throw std::runtime_error("sprite '" + name + "' is not an object");
    UiSpriteData s;
    s.name = name;
    s.x = WholeNumber(entry, "x", 0, name);
    s.y = WholeNumber(entry, "y", 0, name);
    s.width = WholeNumber(entry, "width", 0, name);
    s.height = WholeNumber(entry, "height", 0, name);
    if (s.width < 1 || s.height < 1) throw std::runtime_error("sprite '" + name + "' needs a width and a height of at least 1");
    if (const auto it = entry.find("border"); it != entry.end()) {
        if (!it->is_array() || it->size() != 4)
            throw std::runtime_error("sprite '" + name + "': \"border\" is not [left, bottom, right, top]");
        int b[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const json& v = (*it)[i];
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 1 << 24)
                throw std::runtime_error("sprite '" + name + "': a border is not a whole number from 0");
            b[i] = v.get<int>();
        }
        s.borderLeft = b[0];
        s.borderBottom = b[1];
        s.borderRight = b[2];
        s.borderTop = b[3];
    }
    if (s.x + s.width > texture.width() || s.y + s.height > texture.height())
        throw std::runtime_error("sprite '" + name + "' lies outside the texture");
    if (s.borderLeft + s.borderRight > s.width || s.borderBottom + s.borderTop > s.height)
        throw std::runtime_error("sprite '" + name + "': its borders are larger than the sprite");
    return s;
}

}  // namespace

const UiSpriteData* UiAtlas::GetSprite(std::string_view name) const {
    const auto it = mSprites.find(name);
    return it == mSprites.end() ? nullptr : &it->second;
}

std::vector<std::string> UiAtlas::spriteNames() const {
    std::vector<std::string> names;
    for (const auto& [name, sprite] : mSprites) names.push_back(name);
    return names;
}

UiAtlas* UiAtlas::Decode(std::string_view text, const Resolver& resolve) {
    json doc;
    try {
        doc = JsonReader::Parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object()) throw std::runtime_error("an atlas is a JSON object");
    const auto tex = doc.find("texture");
    if (tex == doc.end() || !tex->is_string()) throw std::runtime_error("\"texture\" is not a texture name");
    const std::string textureName = tex->get<std::string>();
    auto* texture = dynamic_cast<Texture*>(resolve ? resolve(textureName) : nullptr);
    if (!texture) throw std::runtime_error("texture '" + textureName + "' not found");
    const auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object()) throw std::runtime_error("\"sprites\" is not an object");

    auto atlas = std::unique_ptr<UiAtlas>(new UiAtlas);
    for (const auto& [name, entry] : sprites->items()) atlas->mSprites.emplace(name, ReadSprite(name, entry, *texture));
    atlas->mTexture = StrongRef<Texture>(texture);
    return static_cast<UiAtlas*>(Assets::Adopt(std::move(atlas)));
}

UiAtlas* UiAtlas::Load(std::string_view text, std::string name, const Resolver& resolve) {
    try {
        UiAtlas* atlas = Decode(text, resolve);
        atlas->SetName(std::move(name));
        return atlas;
    } catch (const std::exception& e) {
        Log::Error("Atlas '" + name + "': " + e.what());
        return nullptr;
    }
}

}  // namespace engine
