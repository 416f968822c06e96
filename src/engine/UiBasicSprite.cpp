/*
 * Turns a sprite widget into quads, appended to buffers the caller passes in. OnFill derives the
 * texture coordinates from the border, Fill applies the flip and chooses one quad or a nine-part
 * grid, and PostFillBuffers then lets a callback alter the result. Positions come from
 * drawingDimensions and colours from drawingColor. The material and shader setters take the widget
 * off its panel before the swap and mark it changed afterwards.
 */
#include "engine/UiBasicSprite.h"

#include <utility>

#include "engine/FieldTable.h"
#include "engine/UiFields.h"

namespace engine {

void UiBasicSprite::SetFillAmount(float amount) { Change(mFillAmount, ui::Clamp01(amount)); }

void UiBasicSprite::SetMaterial(Material* material) {
    // Setting the same material again must not cost a removal from the panel. In the other case
    // RemoveFromPanel runs first, while the old material is still in place.
    if (material == mMaterial.Get()) return;
    RemoveFromPanel();
    mMaterial = StrongRef<Material>(material);
    MarkAsChanged();
}

// A material's own shader wins, so the one given to SetShader shows through only while no material
// is set.
Shader* UiBasicSprite::shader() {
    if (Material* m = mMaterial.Get()) return m->shader();
    return mShader.Get();
}

void UiBasicSprite::SetShader(Shader* shader) {
    if (shader == mShader.Get()) return;
    RemoveFromPanel();
    mShader = StrongRef<Shader>(shader);
    MarkAsChanged();
}

// Without a material there is no texture, and OnFill then adds nothing.
Texture* UiBasicSprite::mainTexture() {
    Material* m = mMaterial.Get();
    return m ? m->mainTexture() : nullptr;
}

// The rectangle is relative to the pivot: a width of 100 with a pivot of 0.5 runs from -50 to 50.
// The draw region then narrows it, with the summed borders as the size to keep.
Vector4 UiBasicSprite::drawingDimensions() {
    const Vector2 p = pivotOffset();
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    const float x0 = -p.x * w, y0 = -p.y * h, x1 = x0 + w, y1 = y0 + h;
    const Vector4 b = border();
    const float bx = b.x + b.z, by = b.y + b.w;
    return RegionOf(x0, y0, x1, y1, bx, by, mDrawRegion);
}

// Each edge travels the full size less the borders, so equal region values still leave room for
// them. With x from -50 to 50, bx 20 and both r.x and r.z at 0.5, the edges are -10 and 10,
// exactly 20 apart.
Vector4 UiBasicSprite::RegionOf(float x0, float y0, float x1, float y1, float bx, float by, const Vector4& r) {
    return {Lerp(x0, x1 - bx, r.x), Lerp(y0, y1 - by, r.y), Lerp(x0 + bx, x1, r.z), Lerp(y0 + by, y1, r.w)};
}

Color UiBasicSprite::drawingColor() {
    Color c = color();
    // The final alpha must be in place before the multiplication: red 1 at a final alpha of 0.5
    // becomes 0.5 when premultiplied.
    c.a = finalAlpha();
    if (premultipliedAlpha()) {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}

void UiBasicSprite::OnFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols) {
    Texture* texture = mainTexture();
    if (!texture) return;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    const Vector4 b = border();
    Vector4 inner{0, 0, 1, 1};
    // Border pixels become fractions of the texture: 10 on each side of a 100 wide texture gives
    // 0.1 and 0.9. The size test avoids dividing by zero and leaves inner equal to outer.
    if (tw > 0 && th > 0) inner = {b.x / tw, b.y / th, 1 - b.z / tw, 1 - b.w / th};
    // Taken before Fill, since the buffers may already hold other vertices; the callback uses it
    // to find where this sprite's begin.
    const int offset = static_cast<int>(verts.size());
    Fill(verts, uvs, cols, {0, 0, 1, 1}, inner);
    PostFillBuffers(offset, verts, uvs, cols);
}

void UiBasicSprite::PostFillBuffers(int offset, std::vector<Vector3>& verts, std::vector<Vector2>& uvs,
                                    std::vector<Color>& cols) {
    if (onPostFill) onPostFill(*this, offset, verts, uvs, cols);
}

void UiBasicSprite::Fill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols,
                         Vector4 outer, Vector4 inner) {
    // Flipping swaps texture coordinates and leaves positions alone. Outer and inner must swap
    // together: 0, 0.1, 0.9, 1 across becomes 1, 0.9, 0.1, 0, still in step.
    if (flippedHorizontally()) {
        std::swap(outer.x, outer.z);
        std::swap(inner.x, inner.z);
    }
    if (flippedVertically()) {
        std::swap(outer.y, outer.w);
        std::swap(inner.y, inner.w);
    }
    const Color c = drawingColor();
    if (mType == UiSpriteType::Sliced)
        SlicedFill(verts, uvs, cols, outer, inner, c);
    else
        SimpleFill(verts, uvs, cols, outer, c);
}

void UiBasicSprite::SimpleFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols,
                               Vector4 u, Color color) {
    const Vector4 v = drawingDimensions();
    // The corners go round from (x, y) through (x, w) and (z, w) to (z, y). The coordinates below
    // must keep this order, and all three buffers grow by four to stay parallel.
    verts.insert(verts.end(), {Vector3(v.x, v.y), Vector3(v.x, v.w), Vector3(v.z, v.w), Vector3(v.z, v.y)});
    uvs.insert(uvs.end(), {Vector2(u.x, u.y), Vector2(u.x, u.w), Vector2(u.z, u.w), Vector2(u.z, u.y)});
    cols.insert(cols.end(), 4, color);
}

void UiBasicSprite::SlicedFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols,
                               Vector4 outer, Vector4 inner, Color color) {
    const Vector4 b = border();
    // With no border the outer cells of the grid would have no area, so one quad does the same
    // work.
    if (b.x == 0 && b.y == 0 && b.z == 0 && b.w == 0) {
        SimpleFill(verts, uvs, cols, outer, color);
        return;
    }
    const Vector4 v = drawingDimensions();
    // Borders keep their size and only the middle stretches: from -50 to 50 with borders of 10,
    // the cuts fall at -50, -40, 40 and 50, matched by the texture cuts in `us`.
    const float xs[4] = {v.x, v.x + b.x, v.z - b.z, v.z};
    const float ys[4] = {v.y, v.y + b.y, v.w - b.w, v.w};
    const float us[4] = {outer.x, inner.x, inner.z, outer.z};
    const float ws[4] = {outer.y, inner.y, inner.w, outer.w};
    // Nine cells of four vertices each add 36, row by row; neighbours share no vertices.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            verts.insert(verts.end(), {Vector3(xs[x], ys[y]), Vector3(xs[x], ys[y + 1]), Vector3(xs[x + 1], ys[y + 1]),
                                       Vector3(xs[x + 1], ys[y])});
            uvs.insert(uvs.end(), {Vector2(us[x], ws[y]), Vector2(us[x], ws[y + 1]), Vector2(us[x + 1], ws[y + 1]),
                                   Vector2(us[x + 1], ws[y])});
            cols.insert(cols.end(), 4, color);
        }
}

void UiBasicSprite::RegisterFields(FieldTable& table) {
    UiWidget::RegisterFields(table);
    ui::AddEnumField(table, "type", &UiBasicSprite::mType, UiSpriteType::Advanced,
                     "a drawing type is 0 (simple) to 4 (advanced)");
    ui::AddEnumField(table, "flip", &UiBasicSprite::mFlip, UiFlip::Both, "a flip is 0 (nothing) to 3 (both)");
    ui::AddSetterField<UiBasicSprite, float>(table, "fillAmount",
                                             [](UiBasicSprite& self, float amount, const FieldContext&) {
                                                 // Written straight to the member, with the same
                                                 // clamp as SetFillAmount but without going through
                                                 // Change.
                                                 self.mFillAmount = ui::Clamp01(amount);
                                                 return true;
                                             });
}

}  // namespace engine
