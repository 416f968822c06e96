// What the two texture widgets of the UI layer (WimbLazyTexture, WimbHttpTexture) share: a
// basic sprite whose image comes from a name, `mUri`, through the widget's own GetTexture.
//
// Properties:
//   uvRect (x, y, width, height): the part of the image drawn, in image fractions;
//     (0, 0, 1, 1). A different value marks the widget changed.
//   border (left, bottom, right, top, image pixels): a different value marks it changed.
//   fixedAspect: a different value is stored, the draw region goes back to (0, 0, 1, 1)
//     and the widget is marked changed.
//   material: a different one takes the widget out of its panel, is stored, clears the
//     shader set on the widget, forgets the premultiplied-alpha answer (mPMA -1) and marks
//     the widget changed.
//   mainTexture: the widget's own image when there is one, else the material's main
//     texture when a material is set, else none. Setting it is ignored.
//   shader: the material's when a material is set, else the one set on the widget, else
//     "Unlit/Transparent Colored" through WimbShaderMgr::Load(name, false), kept. Setting a
//     different one: when the widget draws alone in its draw call and has no material, the
//     shader is stored and set on the draw call directly; otherwise the widget leaves its
//     panel, mPMA becomes -1, the shader is stored, the material cleared and the widget
//     marked changed.
//   premultipliedAlpha: worked out once (mPMA): the material exists, has a shader, and
//     that shader's name contains "Premultiplied".
//
// MakePixelPerfect (the toolkit's, through GetNativeSize): unless the drawing type is
// tiled, with a main texture, when the type is simple or filled or the widget has no
// border, the native size is the texture's, each side raised to the next even number; else
// the widget has no native size and keeps its size.
//
// MarkRepaint: out of the panel, mPMA -1, marked changed.
//
// Aspect fit (the widgets' updates run it while fixedAspect is on): with the main texture
// tw x th (each raised to the next even number), a = tw / th and the widget w x h: when
// a < w / h the draw region becomes (p, 0, 1 - p, 1) with p = (w - h * a) / w * 0.5, else
// (0, q, 1, 1 - q) with q = (h - w / a) / h * 0.5. Without a main texture nothing changes.
//
// Drawing dimensions: with the pivot offset (px, py) and size (w, h), x0 = -px * w,
// y0 = -py * h, x1 = x0 + w, y1 = y0 + h. With an image and a type other than tiled, when
// the image's tw and th are positive and the type is simple or filled, an odd width trims
// w / tw at the right edge (at the left when flipped horizontally) and an odd height
// h / th at the top (at the bottom when flipped vertically). The border's sums count only
// without fixedAspect; then the draw region (rx, ry, rz, rw) gives
// (lerp(x0, x1 - bx, rx), lerp(y0, y1 - by, ry), lerp(x0 + bx, x1, rz), lerp(y0 + by, y1, rw)).
//
// Geometry (OnFill): without a main texture nothing. outer = uvRect in image pixels,
// inner = outer less the border on each side; both become texture coordinates (divided
// by the image size, or with the one-pixel sampling inset and the vertical axis turned
// over when samplingOffset() says so: x min' = (x min + 1) / tw, x max' = (x max - 1) / tw,
// y min' = 1 - (y max - 1) / th, y max' = 1 - (y min + 1) / th); then the basic sprite's
// fill and the post-fill callback.
//
// Template fields: the basic sprite's, and "uvRect" ([x, y, w, h]), "border" ([left,
// bottom, right, top]), "fixedAspect" (boolean).
#pragma once

#include <string>

#include "engine/UiBasicSprite.h"
#include "engine/Vector4.h"

class WimbTextureBase : public engine::UiBasicSprite {
public:
    static constexpr const char* kDefaultShader = "Unlit/Transparent Colored";

    const engine::Vector4& uvRect() const { return mRectUV; }
    void SetUvRect(engine::Vector4 rect) { Change(mRectUV, rect); }
    bool fixedAspect() const { return mFixedAspect; }
    void SetFixedAspect(bool fixed);

    void SetMaterial(engine::Material* material) override;
    engine::Texture* mainTexture() override;
    void SetMainTexture(engine::Texture*) override {}
    engine::Shader* shader() override;
    void SetShader(engine::Shader* shader) override;
    bool premultipliedAlpha() override;
    engine::Vector4 drawingDimensions() override;
    bool GetNativeSize(int& width, int& height) const override;
    bool hasContent() const override;

    void OnFill(std::vector<engine::Vector3>& verts, std::vector<engine::Vector2>& uvs,
                std::vector<engine::Color>& cols) override;

    // The widget's own image, or none.
    virtual engine::Texture* GetTexture() = 0;

    void MarkRepaint();
    // See above.
    void AspectFit();

    // n, or n + 1 when odd.
    static int Even(int n) { return n % 2 != 0 ? n + 1 : n; }
    // A rectangle (x min, y min, x max, y max) in image pixels as texture coordinates, with
    // or without the one-pixel inset; unchanged when tw or th is 0.
    static engine::Vector4 ToTexCoords(engine::Vector4 rect, float tw, float th, bool inset);

    static void RegisterFields(engine::FieldTable& table);

protected:
    WimbTextureBase() = default;

    // Whether OnFill insets its coordinates by one pixel; none in the base.
    virtual bool samplingOffset() const { return false; }

    engine::Vector4 mRectUV{0, 0, 1, 1};
    bool mFixedAspect = false;
    std::string mUri;
    int mPMA = -1;
};
