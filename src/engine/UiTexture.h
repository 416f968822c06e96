// A texture widget: shows one whole texture. Without a texture it shows nothing.
//
// Template fields: the widget's, and "mainTexture" ({"asset": name}).
#pragma once

#include "engine/Asset.h"
#include "engine/Texture.h"
#include "engine/UiWidget.h"

namespace engine {

class UiTexture : public UiWidget {
public:
    static constexpr const char* kTypeName = "UiTexture";

    Texture* mainTexture() const { return mTexture.Get(); }
    void SetMainTexture(Texture* texture);

    bool hasContent() const override { return mTexture.Get() != nullptr; }
    Texture* DrawTexture() override { return mTexture.Get(); }
    // The texture's size in pixels.
    bool GetNativeSize(int& width, int& height) const override;

    static void RegisterFields(FieldTable& table);

private:
    StrongRef<Texture> mTexture;
};

}  // namespace engine
