// A texture widget: shows one whole texture, filled as a basic sprite (UiBasicSprite.h).
// Without a texture it shows nothing.
//
// Template fields: the widget's, and "mainTexture" ({"asset": name}).
#pragma once

#include "engine/Asset.h"
#include "engine/Texture.h"
#include "engine/UiBasicSprite.h"

namespace engine {

class UiTexture : public UiBasicSprite {
public:
    static constexpr const char* kTypeName = "UiTexture";

    Texture* mainTexture() override { return mTexture.Get(); }
    void SetMainTexture(Texture* texture) override;

    bool hasContent() const override { return mTexture.Get() != nullptr; }
    // The texture's size in pixels.
    bool GetNativeSize(int& width, int& height) const override;

    static void RegisterFields(FieldTable& table);

private:
    StrongRef<Texture> mTexture;
};

}  // namespace engine
