/*
 * Binds the template names "texture" and "color" to the record's members and registers the
 * component type.
 */
#include "engine/RawImage.h"

#include "engine/FieldTable.h"

namespace engine {

void RawImage::RegisterFields(FieldTable& table) {
    table.Add("texture", &RawImage::mTexture);
    table.Add("color", &RawImage::mColor);
}

void RawImage::Register() { FieldTable::RegisterComponent<RawImage>(kTypeName); }

}  // namespace engine
