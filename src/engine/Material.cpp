/*
 * Keeps a material's values in one map per kind, so the same name can hold a float and a colour at
 * once. The getters look a name up without creating an entry and fall back to a default; the
 * setters add or overwrite one. Keywords sit in a plain list, and enabling one puts it at the end.
 */
#include "engine/Material.h"

#include <algorithm>

namespace engine {

Material::Material(Shader* shader) : mShader(shader) {}

// Copies member by member, so a new field has to be added here too. Both materials then refer to
// the same shader and textures, but setting a property on one leaves the other as it was. A null
// source gives an empty material with render queue -1.
Material::Material(const Material* source) {
    if (!source) return;
    SetName(source->name());
    mShader = source->mShader;
    mTextures = source->mTextures;
    mOffsets = source->mOffsets;
    mScales = source->mScales;
    mFloats = source->mFloats;
    mInts = source->mInts;
    mColors = source->mColors;
    mKeywords = source->mKeywords;
    mRenderQueue = source->mRenderQueue;
}

Texture* Material::GetTexture(std::string_view property) const {
    auto it = mTextures.find(property);
    return it == mTextures.end() ? nullptr : it->second.Get();
}

void Material::SetTexture(std::string_view property, Texture* texture) {
    if (!texture) {
        // Null erases the entry instead of storing an empty reference, so HasProperty stops
        // counting it.
        if (auto it = mTextures.find(property); it != mTextures.end()) mTextures.erase(it);
        return;
    }
    mTextures.insert_or_assign(std::string(property), StrongRef<Texture>(texture));
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
    std::vector<std::string> names;
    for (const auto& [name, texture] : mTextures)
        if (texture) names.push_back(name);
    return names;
}

template <class Map, class T>
static T Lookup(const Map& map, std::string_view key, T fallback) {
    // The maps compare with std::less<>, so a string_view is looked up without building a
    // std::string.
    auto it = map.find(key);
    return it == map.end() ? fallback : it->second;
}

Vector2 Material::GetTextureOffset(std::string_view property) const { return Lookup(mOffsets, property, Vector2()); }
void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    mOffsets.insert_or_assign(std::string(property), offset);
}
Vector2 Material::GetTextureScale(std::string_view property) const { return Lookup(mScales, property, Vector2(1, 1)); }
void Material::SetTextureScale(std::string_view property, Vector2 scale) {
    mScales.insert_or_assign(std::string(property), scale);
}
float Material::GetFloat(std::string_view property) const { return Lookup(mFloats, property, 0.0f); }
void Material::SetFloat(std::string_view property, float value) { mFloats.insert_or_assign(std::string(property), value); }
int Material::GetInt(std::string_view property) const { return Lookup(mInts, property, 0); }
void Material::SetInt(std::string_view property, int value) { mInts.insert_or_assign(std::string(property), value); }
Color Material::GetColor(std::string_view property) const { return Lookup(mColors, property, Color()); }
void Material::SetColor(std::string_view property, Color value) { mColors.insert_or_assign(std::string(property), value); }

// Kinds do not convert: after SetInt("_X", 3) this is true, yet GetFloat("_X") still reads 0.
bool Material::HasProperty(std::string_view property) const {
    return mTextures.contains(property) || mOffsets.contains(property) || mScales.contains(property) ||
           mFloats.contains(property) || mInts.contains(property) || mColors.contains(property);
}

void Material::EnableKeyword(std::string_view keyword) {
    if (!IsKeywordEnabled(keyword)) mKeywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
    // Removes every copy, since SetShaderKeywords can store duplicates that EnableKeyword would
    // not add.
    std::erase_if(mKeywords, [&](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(mKeywords.begin(), mKeywords.end(), keyword) != mKeywords.end();
}

}  // namespace engine
