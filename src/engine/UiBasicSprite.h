// The basic sprite: the base of the widgets that draw a textured quad (UiSprite,
// UiTexture and the UI layer's own texture widgets). It keeps the drawing type, the flip,
// the fill amount, the draw region, a material or a shader, a border, and a post-fill
// callback, and fills the quad from two rectangles of the texture.
//
// Drawing types: Simple and Sliced fill exactly; Tiled, Filled and Advanced fill as Simple
// (there is no renderer to tile or cut a quad for). The fill amount is kept (0..1) but no
// type reads it.
//
//   Simple: one quad over drawingDimensions with the outer rectangle's coordinates.
//   Sliced: without a border, Simple. With one, nine quads (36 vertices, rows from the
//           bottom, columns from the left): the drawing dimensions cut at
//           x0, x0 + border left, x1 - border right, x1 and y0, y0 + border bottom,
//           y1 - border top, y1, and the coordinates cut at the outer and inner rectangles.
//
// Flip (0 nothing, 1 horizontally, 2 vertically, 3 both) swaps the rectangles' x edges,
// y edges or both before the fill, so the image shows mirrored in the same quad.
//
// Rectangles are (x min, y min, x max, y max) in texture coordinates (0..1 from the
// bottom-left). Colours are the widget's colour with its final alpha; a premultiplied
// widget gets its rgb multiplied by that alpha.
//
// drawingDimensions: with the pivot offset (px, py) and size (w, h), x0 = -px * w,
// y0 = -py * h, x1 = x0 + w, y1 = y0 + h; with the border's sums bx = left + right and
// by = bottom + top and the draw region (rx, ry, rz, rw), the result is
// (lerp(x0, x1 - bx, rx), lerp(y0, y1 - by, ry), lerp(x0 + bx, x1, rz), lerp(y0 + by, y1, rw)).
//
// OnFill (the base): with a main texture of size tw x th, outer = the whole texture
// (0, 0, 1, 1) and inner = outer with the border (pixels) taken off each side; then the
// fill of the drawing type and the post-fill callback, when set, with the widget, the
// vertex count before the fill and the three buffers. Without a main texture nothing.
//
// Material and shader: the material set (none by default); the shader is the material's
// when one is set, else the one set on the widget. Setting either takes the widget out of
// its panel and marks it changed; setting a material leaves the shader set alone.
//
// Template fields: the widget's, and "type" (0..4), "flip" (0..3), "fillAmount" (0..1).
#pragma once

#include <functional>
#include <vector>

#include "engine/Asset.h"
#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/UiWidget.h"
#include "engine/Vector4.h"

namespace engine {

enum class UiSpriteType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3, Advanced = 4 };
enum class UiFlip : int { Nothing = 0, Horizontally = 1, Vertically = 2, Both = 3 };

class UiBasicSprite : public UiWidget {
public:
    UiSpriteType type() const { return mType; }
    void SetType(UiSpriteType type) { Change(mType, type); }
    UiFlip flip() const { return mFlip; }
    void SetFlip(UiFlip flip) { Change(mFlip, flip); }
    bool flippedHorizontally() const { return mFlip == UiFlip::Horizontally || mFlip == UiFlip::Both; }
    bool flippedVertically() const { return mFlip == UiFlip::Vertically || mFlip == UiFlip::Both; }
    // Clamped to 0..1.
    float fillAmount() const { return mFillAmount; }
    void SetFillAmount(float amount);
    // (x, y, z, w): the part of the widget's rectangle drawn, in fractions; (0, 0, 1, 1).
    const Vector4& drawRegion() const { return mDrawRegion; }
    void SetDrawRegion(Vector4 region) { Change(mDrawRegion, region); }

    Material* material() override { return mMaterial.Get(); }
    virtual void SetMaterial(Material* material);
    Shader* shader() override;
    virtual void SetShader(Shader* shader);
    // The texture drawn; the base's is the material's main texture.
    virtual Texture* mainTexture();
    // Ignored by the base.
    virtual void SetMainTexture(Texture*) {}
    // (left, bottom, right, top) in texture pixels; zero by default.
    virtual Vector4 border() { return mBorder; }
    virtual void SetBorder(Vector4 border) { Change(mBorder, border); }
    // Whether the colours are premultiplied by alpha; false in the base.
    virtual bool premultipliedAlpha() { return false; }
    // See above, in the widget's local units (x0, y0, x1, y1).
    virtual Vector4 drawingDimensions();

    // Called at the end of OnFill with the widget, the vertex count before the fill and the
    // three buffers.
    using PostFill = std::function<void(UiWidget& widget, int bufferOffset, std::vector<Vector3>& verts,
                                        std::vector<Vector2>& uvs, std::vector<Color>& cols)>;
    PostFill onPostFill;

    void OnFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols) override;
    Texture* DrawTexture() override { return mainTexture(); }

    static void RegisterFields(FieldTable& table);

protected:
    UiBasicSprite() = default;

    // The fill of the drawing type for the outer and inner rectangles (texture coordinates).
    void Fill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols, Vector4 outer,
              Vector4 inner);
    // Runs the post-fill callback, when set.
    void PostFillBuffers(int offset, std::vector<Vector3>& verts, std::vector<Vector2>& uvs,
                         std::vector<Color>& cols);
    // The colour each vertex gets.
    Color drawingColor();
    // The draw region's part of the rectangle (x0, y0)-(x1, y1), which a border of the sums
    // bx and by narrows (the formula of drawingDimensions above).
    static Vector4 RegionOf(float x0, float y0, float x1, float y1, float bx, float by, const Vector4& region);

    // The stored shader, for overrides that look one up on demand.
    Shader* storedShader() const { return mShader.Get(); }
    void StoreShader(Shader* shader) { mShader = StrongRef<Shader>(shader); }
    void StoreMaterial(Material* material) { mMaterial = StrongRef<Material>(material); }

private:
    void SimpleFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols,
                    Vector4 outer, Color color);
    void SlicedFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols,
                    Vector4 outer, Vector4 inner, Color color);

    UiSpriteType mType = UiSpriteType::Simple;
    UiFlip mFlip = UiFlip::Nothing;
    float mFillAmount = 1.0f;
    Vector4 mDrawRegion{0, 0, 1, 1};
    Vector4 mBorder;
    StrongRef<Material> mMaterial;
    StrongRef<Shader> mShader;
};

}  // namespace engine
