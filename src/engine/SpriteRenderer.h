// A sprite renderer: a scene object's sprite, by name, tinted by a colour and flipped on
// either axis, with the materials of every renderer (Renderer.h). There is no renderer, so
// the record keeps exactly what would be drawn.
//
// The sprite's geometry (its rectangle, pivot and pixels per unit) comes from the atlas the
// renderer names, when it names one that holds a sprite of that name; the animator sets
// the name frame by frame (Animator.h).
//
// Template fields: the renderer's, "spriteName" (text), "color" ([r, g, b, a]), "atlas"
// ({"asset": name}), "flipX", "flipY" (bool).
#pragma once

#include <string>
#include <utility>

#include "engine/Asset.h"
#include "engine/Renderer.h"
#include "engine/Math.h"
#include "engine/UiAtlas.h"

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

    UiAtlas* atlas() const { return mAtlas.Get(); }
    void SetAtlas(UiAtlas* atlas) { mAtlas = StrongRef<UiAtlas>(atlas); }
    // The sprite shown: the atlas's sprite of the name; nullptr without an atlas, with an
    // empty name or a name the atlas does not hold.
    const UiSpriteData* sprite() const;

    bool flipX = false;
    bool flipY = false;

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates by its type name.
    static void Register();

private:
    std::string mSpriteName;
    Color mColor;
    StrongRef<UiAtlas> mAtlas;
};

}  // namespace engine
