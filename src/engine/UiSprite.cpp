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

Texture* UiSprite::DrawTexture() {
    UiAtlas* a = mAtlas.Get();
    return a ? a->DrawTexture() : nullptr;
}

Material* UiSprite::DrawMaterial() {
    UiAtlas* a = mAtlas.Get();
    return a && a->mLazy ? a->mWeakMaterial.Get() : nullptr;
}

bool UiSprite::GetNativeSize(int& width, int& height) const {
    const UiSpriteData* s = GetAtlasSprite();
    if (!s) return false;
    width = s->width;
    height = s->height;
    return true;
}

void UiSprite::Check() const {
    if (mSpriteName.empty()) return;
    const UiAtlas* a = mAtlas.Get();
    if (!a)
        ReportMissingOnce("sprite without atlas:" + mSpriteName,
                          "UiSprite '" + name() + "': no atlas for sprite '" + mSpriteName + "'");
    else if (!a->GetSprite(mSpriteName))
        ReportMissingOnce("sprite:" + a->name() + "/" + mSpriteName,
                          "UiSprite '" + name() + "': atlas '" + a->name() + "' has no sprite '" + mSpriteName + "'");
}

void UiSprite::RegisterFields(FieldTable& table) {
    UiWidget::RegisterFields(table);
    table.Add("atlas", &UiSprite::mAtlas);
    table.Add("spriteName", &UiSprite::mSpriteName);
}

}  // namespace engine
