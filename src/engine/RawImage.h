// A raw image of the engine's own UI: one whole texture, tinted by a colour (a full-screen
// overlay, for one). There is no renderer, so the record keeps exactly what would be drawn.
// Without a texture it shows nothing.
//
// Template fields: "texture" ({"asset": name}), "color" ([r, g, b, a]).
#pragma once

#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

class FieldTable;

class RawImage : public Component {
public:
    static constexpr const char* kTypeName = "RawImage";

    Texture* texture() const { return mTexture.Get(); }
    // Keeps the texture loaded while it is shown.
    void SetTexture(Texture* texture) { mTexture = StrongRef<Texture>(texture); }
    // White and opaque unless set.
    const Color& color() const { return mColor; }
    void SetColor(Color color) { mColor = color; }

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates by its type name.
    static void Register();

private:
    StrongRef<Texture> mTexture;
    Color mColor;
};

}  // namespace engine
