// A sprite renderer: a scene object's sprite, by name, tinted by a colour, with the
// materials of every renderer (Renderer.h). There is no renderer, so the record keeps
// exactly what would be drawn.
//
// Template fields: "spriteName" (text), "color" ([r, g, b, a]).
#pragma once

#include <string>
#include <utility>

#include "engine/Renderer.h"
#include "engine/Math.h"

namespace engine {

class FieldTable;

class SpriteRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";

    const std::string& spriteName() const { return mSpriteName; }
    void SetSpriteName(std::string name) { mSpriteName = std::move(name); }
    // White and opaque unless set.
    const Color& color() const { return mColor; }
    void SetColor(Color color) { mColor = color; }

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates by its type name.
    static void Register();

private:
    std::string mSpriteName;
    Color mColor;
};

}  // namespace engine
