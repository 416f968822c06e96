// A sprite widget: one sprite of an atlas, by name (UiAtlas.h), filled as a basic sprite
// (UiBasicSprite.h) from the sprite's rectangle and border.
//
// A sprite whose atlas or sprite is missing shows nothing (hasContent is false) and says
// so in the log once per name: "UiSprite '<object>': no atlas for sprite '<sprite>'", or
// "UiSprite '<object>': atlas '<atlas>' has no sprite '<sprite>'". An empty sprite name
// shows nothing without a word. The check runs when the sprite is enabled and when its
// atlas or name changes; nothing reads a missing atlas.
//
// Template fields: the widget's, and "atlas" ({"asset": name}), "spriteName" (text).
#pragma once

#include <string>

#include "engine/Asset.h"
#include "engine/UiAtlas.h"
#include "engine/UiBasicSprite.h"

namespace engine {

class UiSprite : public UiBasicSprite {
public:
    static constexpr const char* kTypeName = "UiSprite";

    UiAtlas* atlas() const { return mAtlas.Get(); }
    void SetAtlas(UiAtlas* atlas);
    const std::string& spriteName() const { return mSpriteName; }
    void SetSpriteName(std::string name);

    // The sprite shown; nullptr when the atlas or the sprite is missing.
    const UiSpriteData* GetAtlasSprite() const;

    bool hasContent() const override { return GetAtlasSprite() != nullptr; }
    // The atlas's texture to draw with (UiAtlas::DrawTexture).
    Texture* mainTexture() override;
    // A lazy atlas's material.
    Material* DrawMaterial() override;
    // The material set, else a lazy atlas's material.
    Material* material() override;
    // The sprite's border in its atlas (zero without a sprite).
    Vector4 border() override;
    // The sprite's rectangle of the atlas's texture, cut by its border.
    void OnFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols) override;
    // The sprite's size in its atlas.
    bool GetNativeSize(int& width, int& height) const override;

    static void RegisterFields(FieldTable& table);

protected:
    void OnInit() override { Check(); }

private:
    // Reports a missing atlas or sprite (once per name).
    void Check() const;

    StrongRef<UiAtlas> mAtlas;
    std::string mSpriteName;
};

}  // namespace engine
