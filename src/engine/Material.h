// A material: a shader, textures by property name, and named float, integer and colour
// properties, texture offsets and scales, shader keywords and a render queue. It holds its shader and
// textures strongly, so they stay loaded as long as the material does.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/Shader.h"
#include "engine/Texture.h"

namespace engine {

class Material : public Asset {
public:
    explicit Material(Shader* shader = nullptr);
    // A copy of another material's shader, properties and keywords.
    explicit Material(const Material* source);

    Shader* shader() const { return mShader.Get(); }
    void SetShader(Shader* shader) { mShader = StrongRef<Shader>(shader); }

    // The texture of a property ("_MainTex", ...); none when unset or gone.
    Texture* GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, Texture* texture);
    // Names of the properties that have a texture set, sorted.
    std::vector<std::string> GetTexturePropertyNames() const;
    Texture* mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(Texture* texture) { SetTexture("_MainTex", texture); }

    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureScale(std::string_view property) const;  // (1, 1) when unset
    void SetTextureScale(std::string_view property, Vector2 scale);

    // Unset properties read 0, 0 and white.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    int GetInt(std::string_view property) const;
    void SetInt(std::string_view property, int value);
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color color() const { return GetColor("_Color"); }
    void SetColorMain(Color value) { SetColor("_Color", value); }
    // True when any kind of value is set under the name.
    bool HasProperty(std::string_view property) const;

    // The queue the material draws in; -1 (the default) means the shader's own.
    int renderQueue() const { return mRenderQueue; }
    void SetRenderQueue(int queue) { mRenderQueue = queue; }

    const std::vector<std::string>& shaderKeywords() const { return mKeywords; }
    void SetShaderKeywords(std::vector<std::string> keywords) { mKeywords = std::move(keywords); }
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

private:
    StrongRef<Shader> mShader;
    std::map<std::string, StrongRef<Texture>, std::less<>> mTextures;
    std::map<std::string, Vector2, std::less<>> mOffsets;
    std::map<std::string, Vector2, std::less<>> mScales;
    std::map<std::string, float, std::less<>> mFloats;
    std::map<std::string, int, std::less<>> mInts;
    std::map<std::string, Color, std::less<>> mColors;
    std::vector<std::string> mKeywords;
    int mRenderQueue = -1;
};

}  // namespace engine
