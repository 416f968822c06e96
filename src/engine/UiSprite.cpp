/*
 * Looks up a named sprite in an atlas and turns its pixel rectangle and border into texture
 * coordinates for the basic sprite's fill. GetAtlasSprite is the common gate: the border, the
 * native size and the fill all go through it and give nothing when it returns nullptr. The setters
 * mark the widget as changed and repeat the missing-sprite check only while the sprite is active,
 * since OnInit runs the check otherwise.
 */
#include "engine/UiSprite.h"

#include <utility>

#include "engine/FieldTable.h"

namespace engine {

void UiSprite::SetAtlas(UiAtlas* atlas) {
    if (atlas == mAtlas.Get()) return;
    mAtlas = StrongRef<UiAtlas>(atlas);
    MarkAsChanged();
    if (isActiveAndEnabled()) Check();
}

void UiSprite::SetSpriteName(std::string name) {
    if (name == mSpriteName) return;
    mSpriteName = std::move(name);
    MarkAsChanged();
    if (isActiveAndEnabled()) Check();
}

const UiSpriteData* UiSprite::GetAtlasSprite() const {
    const UiAtlas* a = mAtlas.Get();
    return a && !mSpriteName.empty() ? a->GetSprite(mSpriteName) : nullptr;
}

Texture* UiSprite::mainTexture() {
    UiAtlas* a = mAtlas.Get();
    return a ? a->DrawTexture() : nullptr;
}

Material* UiSprite::material() {
    if (Material* m = UiBasicSprite::material()) return m;
    // This is null as well when the atlas is missing or not lazy.
    return DrawMaterial();
}

Vector4 UiSprite::border() {
    const UiSpriteData* s = GetAtlasSprite();
    if (!s) return {};
    return {static_cast<float>(s->borderLeft), static_cast<float>(s->borderBottom),
            static_cast<float>(s->borderRight), static_cast<float>(s->borderTop)};
}

void UiSprite::OnFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols) {
    const UiSpriteData* s = GetAtlasSprite();
    Texture* texture = mainTexture();
    // The size test also keeps the divisions below from dividing by zero.
    if (!s || !texture || texture->width() < 1 || texture->height() < 1) return;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // Both rectangles are left, bottom, right, top as fractions of the texture. With x = 32, width
    // 64 and a left border of 8 in a texture 256 wide, outer runs from 0.125 to 0.375 and inner
    // starts at 0.15625.
    const Vector4 outer{s->x / tw, s->y / th, (s->x + s->width) / tw, (s->y + s->height) / th};
    const Vector4 inner{(s->x + s->borderLeft) / tw, (s->y + s->borderBottom) / th,
                        (s->x + s->width - s->borderRight) / tw, (s->y + s->height - s->borderTop) / th};
    // Taken before Fill, so it marks where this sprite's vertices start in buffers that may
    // already hold others.
    const int offset = static_cast<int>(verts.size());
    Fill(verts, uvs, cols, outer, inner);
    PostFillBuffers(offset, verts, uvs, cols);
}

Material* UiSprite::DrawMaterial() {
    UiAtlas* a = mAtlas.Get();
    return a && a->mLazy ? a->mWeakMaterial.Get() : nullptr;
}

bool UiSprite::GetNativeSize(int& width, int& height) const {
    const UiSpriteData* s = GetAtlasSprite();
    // On false, width and height keep the caller's values.
    if (!s) return false;
    width = s->width;
    height = s->height;
    return true;
}

void UiSprite::Check() const {
    if (mSpriteName.empty()) return;
    const UiAtlas* a = mAtlas.Get();
    // The second key joins atlas and sprite name, so a name missing from two atlases is reported
    // for each, while sprites that lack an atlas share one report per sprite name.
    if (!a)
        ReportMissingOnce("sprite without atlas:" + mSpriteName,
                          "UiSprite '" + name() + "': no atlas for sprite '" + mSpriteName + "'");
    else if (!a->GetSprite(mSpriteName))
        ReportMissingOnce("sprite:" + a->name() + "/" + mSpriteName,
                          "UiSprite '" + name() + "': atlas '" + a->name() + "' has no sprite '" + mSpriteName + "'");
}

void UiSprite::RegisterFields(FieldTable& table) {
    UiBasicSprite::RegisterFields(table);
    table.Add("atlas", &UiSprite::mAtlas);
    table.Add("spriteName", &UiSprite::mSpriteName);
}

}  // namespace engine
