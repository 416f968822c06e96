/*
 * Looks up the renderer's sprite by name in its atlas on each call, and binds template field names
 * to the members.
 */
#include "engine/SpriteRenderer.h"

#include "engine/FieldTable.h"

namespace engine {

const UiSpriteData* SpriteRenderer::sprite() const {
    const UiAtlas* a = mAtlas.Get();
    // The atlas is searched only for a non-empty name; otherwise the result is null.
    return a && !mSpriteName.empty() ? a->GetSprite(mSpriteName) : nullptr;
}

void SpriteRenderer::RegisterFields(FieldTable& table) {
    // The base class's fields go into the same table first.
    Renderer::RegisterFields(table);
    table.Add("spriteName", &SpriteRenderer::mSpriteName);
    table.Add("color", &SpriteRenderer::mColor);
    table.Add("atlas", &SpriteRenderer::mAtlas);
    table.Add("flipX", &SpriteRenderer::flipX);
    table.Add("flipY", &SpriteRenderer::flipY);
}

void SpriteRenderer::Register() { FieldTable::RegisterComponent<SpriteRenderer>(kTypeName); }

}  // namespace engine
