#include "engine/SpriteRenderer.h"

#include "engine/FieldTable.h"

namespace engine {

void SpriteRenderer::RegisterFields(FieldTable& table) {
    Renderer::RegisterFields(table);
    table.Add("spriteName", &SpriteRenderer::mSpriteName);
    table.Add("color", &SpriteRenderer::mColor);
}

void SpriteRenderer::Register() { FieldTable::RegisterComponent<SpriteRenderer>(kTypeName); }

}  // namespace engine
