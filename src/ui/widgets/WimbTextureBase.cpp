/*
 * Draws one image as a basic sprite, the image coming from the widget's own GetTexture or, failing
 * that, from its material. mainTexture is the hub: native size, aspect fit, drawing bounds and the
 * geometry fill start from it, and without an image they either give up or use the plain
 * rectangle. The material and shader setters share the stored pair and mPMA, the cached alpha
 * answer. Apart from one direct route in SetShader, they take the widget out of its panel before
 * changing that state and mark it changed afterwards.
 */
#include "ui/widgets/WimbTextureBase.h"

#include <vector>

#include "engine/FieldTable.h"
#include "engine/Material.h"
#include "engine/Shader.h"
#include "engine/UiDrawCalls.h"
#include "engine/UiFields.h"
#include "ui/widgets/WimbShaderMgr.h"

using engine::Vector4;

void WimbTextureBase::SetFixedAspect(bool fixed) {
    if (fixed == mFixedAspect) return;
    mFixedAspect = fixed;
    // The region is reset in both directions. Switching off must not leave the margins of an
    // earlier AspectFit behind, and switching on starts from the full area until the next fit.
    SetDrawRegion({0, 0, 1, 1});
    MarkAsChanged();
}

void WimbTextureBase::SetMaterial(engine::Material* material) {
    if (material == this->material()) return;
    RemoveFromPanel();
    StoreMaterial(material);
    // shader() falls back to the stored shader once there is no material, so an old one left here
    // would come back into force when the material is removed.
    StoreShader(nullptr);
    mPMA = -1;
    MarkAsChanged();
}

engine::Texture* WimbTextureBase::mainTexture() {
    if (engine::Texture* own = GetTexture()) return own;
    if (engine::Material* m = material()) return m->mainTexture();
    return nullptr;
}

engine::Shader* WimbTextureBase::shader() {
    if (engine::Material* m = material()) return m->shader();
    if (engine::Shader* s = storedShader()) return s;
    StoreShader(WimbShaderMgr::Load(kDefaultShader, false));
    return storedShader();
}

void WimbTextureBase::SetShader(engine::Shader* shader) {
    if (shader == storedShader()) return;
    engine::UiDrawCalls* dc = drawCall();
    // Without a material premultipliedAlpha answers false whatever the shader is, so this route
    // can leave mPMA as it stands.
    if (dc && dc->isSingleWidget() && !material()) {
        StoreShader(shader);
        dc->SetShader(shader);
        return;
    }
    RemoveFromPanel();
    mPMA = -1;
    StoreShader(shader);
    StoreMaterial(nullptr);
    MarkAsChanged();
}

bool WimbTextureBase::premultipliedAlpha() {
    if (mPMA == -1) {
        engine::Material* m = material();
        mPMA = m && m->shader() && m->shader()->name().find("Premultiplied") != std::string::npos ? 1 : 0;
    }
    return mPMA == 1;
}

void WimbTextureBase::MarkRepaint() {
    RemoveFromPanel();
    mPMA = -1;
    MarkAsChanged();
}

bool WimbTextureBase::GetNativeSize(int& width, int& height) const {
    auto& self = const_cast<WimbTextureBase&>(*this);
    if (type() == engine::UiSpriteType::Tiled) return false;
    engine::Texture* texture = self.mainTexture();
    if (!texture) return false;
    const Vector4 b = self.border();
    const bool noBorder = b.x == 0 && b.y == 0 && b.z == 0 && b.w == 0;
    if (type() != engine::UiSpriteType::Simple && type() != engine::UiSpriteType::Filled && !noBorder) return false;
    // Written only on success, so a caller's values survive a false return. A 101 x 64 texture
    // gives 102 x 64.
    width = Even(texture->width());
    height = Even(texture->height());
    return true;
}

bool WimbTextureBase::hasContent() const { return const_cast<WimbTextureBase&>(*this).mainTexture() != nullptr; }

void WimbTextureBase::AspectFit() {
    engine::Texture* texture = mainTexture();
    if (!texture) return;
    const float tw = static_cast<float>(Even(texture->width()));
    const float th = static_cast<float>(Even(texture->height()));
    const float a = tw / th;
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    // The image is narrower than the widget, so the margins go left and right; otherwise they go
    // below and above. A 100 x 50 texture in a 100 x 100 widget has a = 2 against 1, so q = (100 -
    // 50) / 100 * 0.5 = 0.25 and the region is (0, 0.25, 1, 0.75).
    if (a < w / h) {
        const float p = (w - h * a) / w * 0.5f;
        SetDrawRegion({p, 0, 1 - p, 1});
    } else {
        const float q = (h - w / a) / h * 0.5f;
        SetDrawRegion({0, q, 1, 1 - q});
    }
}

Vector4 WimbTextureBase::drawingDimensions() {
    const engine::Vector2 p = pivotOffset();
    const float w = static_cast<float>(width()), h = static_cast<float>(height());
    float x0 = -p.x * w, y0 = -p.y * h;
    float x1 = x0 + w, y1 = y0 + h;
    engine::Texture* texture = mainTexture();
    const engine::UiSpriteType t = type();
    if (texture && t != engine::UiSpriteType::Tiled) {
        const int tw = texture->width(), th = texture->height();
        if (tw > 0 && th > 0 && (t == engine::UiSpriteType::Simple || t == engine::UiSpriteType::Filled)) {
            // Takes back the pixel that Even adds, scaled to the widget. A 101 pixel wide image in
            // a 202 wide widget has sx = 2, so the right edge moves in by 2.
            const float ox = tw % 2 != 0 ? 1.0f : 0.0f, oy = th % 2 != 0 ? 1.0f : 0.0f;
            const float sx = w / static_cast<float>(tw), sy = h / static_cast<float>(th);
            if (!flippedHorizontally())
                x1 -= sx * ox;
            else
                x0 += sx * ox;
            if (!flippedVertically())
                y1 -= sy * oy;
            else
                y0 += sy * oy;
        }
    }
    float bx = 0, by = 0;
    // With a fixed aspect the sums stay 0, so the fitted region is a fraction of the whole
    // rectangle and the margins keep the proportions AspectFit worked out.
    if (!mFixedAspect) {
        const Vector4 b = border();
        bx = b.x + b.z;
        by = b.y + b.w;
    }
    return RegionOf(x0, y0, x1, y1, bx, by, drawRegion());
}

Vector4 WimbTextureBase::ToTexCoords(Vector4 rect, float tw, float th, bool inset) {
    if (tw == 0 || th == 0) return rect;
    if (!inset) return {rect.x / tw, rect.y / th, rect.z / tw, rect.w / th};
    // The minimum y comes from the rectangle's maximum, which keeps min below max after the flip.
    // The full rectangle (0, 0, 100, 50) of a 100 x 50 image becomes (0.01, 0.02, 0.99, 0.98).
    return {(rect.x + 1) / tw, 1 - (rect.w - 1) / th, (rect.z - 1) / tw, 1 - (rect.y + 1) / th};
}

void WimbTextureBase::OnFill(std::vector<engine::Vector3>& verts, std::vector<engine::Vector2>& uvs,
                             std::vector<engine::Color>& cols) {
    engine::Texture* texture = mainTexture();
    if (!texture) return;
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // (x min, y min, x max, y max) in image pixels.
    const Vector4 outer{mRectUV.x * tw, mRectUV.y * th, mRectUV.x * tw + tw * mRectUV.z,
                        mRectUV.y * th + th * mRectUV.w};
    const Vector4 b = border();
    const Vector4 inner{outer.x + b.x, outer.y + b.y, outer.z - b.z, outer.w - b.w};
    const bool inset = samplingOffset();
    // Taken before Fill appends, so the callback can tell where this widget's vertices begin in
    // buffers that may already hold others.
    const int offset = static_cast<int>(verts.size());
    Fill(verts, uvs, cols, ToTexCoords(outer, tw, th, inset), ToTexCoords(inner, tw, th, inset));
    PostFillBuffers(offset, verts, uvs, cols);
}

namespace {

// A field of four numbers handed to `apply`.
template <class Apply>
void AddFour(engine::FieldTable& table, const char* name, Apply apply) {
    engine::ui::AddSetterField<WimbTextureBase, std::vector<float>>(
        table, name, [apply](WimbTextureBase& self, std::vector<float> v, const engine::FieldContext& context) {
            // The size is checked before indexing; a list of another length is reported and apply
            // is not called, so the widget keeps its value.
            if (v.size() != 4) {
                context.Error("expected four numbers");
                return false;
            }
            apply(self, Vector4{v[0], v[1], v[2], v[3]});
            return true;
        });
}

}  // namespace

void WimbTextureBase::RegisterFields(engine::FieldTable& table) {
    engine::UiBasicSprite::RegisterFields(table);
    AddFour(table, "uvRect", [](WimbTextureBase& self, Vector4 v) { self.SetUvRect(v); });
    AddFour(table, "border", [](WimbTextureBase& self, Vector4 v) { self.SetBorder(v); });
    engine::ui::AddSetterField<WimbTextureBase, bool>(table, "fixedAspect",
                                                      [](WimbTextureBase& self, bool fixed, const engine::FieldContext&) {
                                                          self.SetFixedAspect(fixed);
                                                          return true;
                                                      });
}
