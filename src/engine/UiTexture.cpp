/*
 * Holds the widget's texture by strong reference and counts a change only when a different one is
 * set.
 */
#include "engine/UiTexture.h"

#include "engine/FieldTable.h"

namespace engine {

void UiTexture::SetMainTexture(Texture* texture) {
    if (texture == mTexture.Get()) return;
    mTexture = StrongRef<Texture>(texture);
    MarkAsChanged();
}

bool UiTexture::GetNativeSize(int& width, int& height) const {
    const Texture* t = mTexture.Get();
    // Both outputs stay untouched, and MakePixelPerfect then keeps the current size.
    if (!t) return false;
    width = t->width();
    height = t->height();
    return true;
}

void UiTexture::RegisterFields(FieldTable& table) {
    UiBasicSprite::RegisterFields(table);
    table.Add("mainTexture", &UiTexture::mTexture);
}

}  // namespace engine
