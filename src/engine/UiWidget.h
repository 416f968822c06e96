// The base of the UI toolkit's widgets: a rectangle with a depth, a size, a pivot, a
// colour and an alpha, drawn by nothing (there is no renderer) but exact in every value.
//
// Geometry: the widget's rectangle lies in its object's local units, width x height, with
// the pivot at the local origin. The pivot's offset (0..1 per axis, from the left and the
// bottom) says where: Center is (0.5, 0.5), TopLeft (0, 1), BottomRight (1, 0).
//
// Aspect: with `aspect` Free, SetDimensions takes both values; BasedOnWidth keeps the
// width and makes the height round(width / aspectRatio); BasedOnHeight keeps the height
// and makes the width round(height * aspectRatio). An aspect ratio of 0 or less counts
// as Free. MakePixelPerfect gives the widget its native size (a sprite's size in its
// atlas, a texture's size in pixels); under an aspect rule the ratio becomes the native
// one. A widget without a native size keeps its size.
//
// Changes: every setter that changes a value counts it (`changeCount`), as does
// MarkAsChanged; whoever caches what a widget shows compares the counter.
//
// Updates: each late frame a panel updates its active widgets (UpdateWidget runs the
// virtual OnUpdate) before it refills and renders its draw calls. OnInit runs each time the
// widget is enabled. On destruction the widget leaves its panel (RemoveFromPanel), drops
// its geometry, then calls the virtual ClearPkgTexture (the base does nothing).
//
// Geometry: UpdateGeometry empties the widget's buffers and lets OnFill fill them with
// vertices, texture coordinates and colours (the base fills none); a panel does it for each
// widget it draws whose change count moved since the last fill.
//
// Draw call: the panel's draw call that holds the widget (drawCall(), none while it has none);
// each time that draw call renders, the widget's render callbacks (onRender) run in order with
// the draw call's material.
//
// Template fields (set as they stand, no rule applied): "depth", "width", "height"
// (integers, at least 0), "pivot" (UiPivot's value), "color" ([r, g, b, a]),
// "aspect" (UiAspect's value), "aspectRatio" (number).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class FieldTable;
class Material;
class Shader;
class Texture;
class UiDrawCalls;
class UiPanel;

// A widget's filled geometry: one vertex, texture coordinate and colour per corner, four
// corners per quad.
struct UiGeometry {
    std::vector<Vector3> verts;
    std::vector<Vector2> uvs;
    std::vector<Color> cols;
    void Clear() {
        verts.clear();
        uvs.clear();
        cols.clear();
    }
    bool empty() const { return verts.empty(); }
};

enum class UiPivot : int { TopLeft = 0, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
enum class UiAspect : int { Free = 0, BasedOnWidth = 1, BasedOnHeight = 2 };

class UiWidget : public Component {
public:
    int depth() const { return mDepth; }
    void SetDepth(int depth);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    // Negative values count as 0; the aspect rule applies.
    void SetDimensions(int width, int height);
    void SetWidth(int width) { SetDimensions(width, mHeight); }
    void SetHeight(int height) { SetDimensions(mWidth, height); }

    UiPivot pivot() const { return mPivot; }
    void SetPivot(UiPivot pivot);
    Vector2 pivotOffset() const { return PivotOffset(mPivot); }
    static Vector2 PivotOffset(UiPivot pivot);

    const Color& color() const { return mColor; }
    void SetColor(Color color);
    // The colour's alpha.
    float alpha() const { return mColor.a; }
    void SetAlpha(float alpha);
    // alpha * the panel's final alpha (1 without a panel).
    float finalAlpha() const;

    UiAspect aspect() const { return mAspect; }
    float aspectRatio() const { return mAspectRatio; }
    // Switching from Free to a rule locks the current width / height as the ratio.
    void SetAspect(UiAspect aspect);
    void SetAspectRatio(float ratio);

    // The native size; false when the widget has none (the base has none).
    virtual bool GetNativeSize(int& width, int& height) const;
    void MakePixelPerfect();

    // Whether the widget shows anything: active, enabled, and with content (a sprite whose
    // atlas and sprite exist, ...).
    bool isVisible() const { return isActiveAndEnabled() && hasContent(); }
    virtual bool hasContent() const { return true; }
    // The texture the widget draws with, for its panel's draw calls; none when it draws
    // with none (the base, a label). A sprite of a lazy atlas loads the atlas's material.
    virtual Texture* DrawTexture() { return nullptr; }
    // The material the widget draws with when it must be held while drawn (a lazy atlas's,
    // which nothing else holds); none otherwise.
    virtual Material* DrawMaterial() { return nullptr; }
    // The material and shader the widget draws with, which with the texture decide its draw
    // call; none in the base.
    virtual Material* material() { return nullptr; }
    virtual Shader* shader() { return nullptr; }

    // Runs OnUpdate (the panel calls it each late frame for its active widgets).
    void UpdateWidget() { OnUpdate(); }
    // Empties the geometry and fills it again (OnFill).
    void UpdateGeometry();
    const UiGeometry& geometry() const { return mGeometry; }
    // Vertices, texture coordinates and colours appended to the three buffers; the base
    // adds none.
    virtual void OnFill(std::vector<Vector3>& verts, std::vector<Vector2>& uvs, std::vector<Color>& cols);

    // The draw call that holds the widget; none before its panel filled one, and after the
    // widget left it.
    UiDrawCalls* drawCall() const { return mDrawCall; }
    // Takes the widget out of its panel's draw calls: the panel refills at its next step.
    void RemoveFromPanel();
    // Called by each render of the widget's draw call, in order, with its material.
    using RenderCallback = std::function<void(Material* material)>;
    std::vector<RenderCallback> onRender;

    void MarkAsChanged() {
        ++mChangeCount;
        if (attached()) sceneObject().ClearSubtreeBounds();
    }
    std::uint64_t changeCount() const { return mChangeCount; }
    // Tells the widgets on `object` and below (active ones) that a parent changed: each
    // counts a change.
    static void MarkParentAsChanged(const SceneObject& object);

    // The nearest panel on the widget's object or above it; nullptr when none.
    UiPanel* panel() const;

    // The rectangle's corners in local units: bottom-left, top-left, top-right,
    // bottom-right; and the same in world space.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;

    // The box around the corners of every widget on `content` and below (active and
    // enabled ones unless `includeInactive`), in the local units of `relativeTo`; an empty
    // box at the origin when there is none.
    static Bounds CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                                bool includeInactive = false);
    // The same in world space; an empty box at `content`'s position when there is none.
    static Bounds CalculateAbsoluteWidgetBounds(const Transform& content, bool includeInactive = false);

    static void RegisterFields(FieldTable& table);

protected:
    UiWidget() = default;

    // Called each time the widget is enabled; the base does nothing. Overrides call the base.
    virtual void OnInit() {}
    // One update of the widget (see UpdateWidget); the base does nothing.
    virtual void OnUpdate() {}
    // Called on destruction, after the widget left its panel and dropped its geometry; the
    // base does nothing.
    virtual void ClearPkgTexture() {}

    void OnEnable() override { OnInit(); }
    void OnDestroy() override;

    // Sets `field` to `value` and counts the change, when they differ.
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        MarkAsChanged();
    }

    // Logs `message` as an error the first time `key` is reported in this process; the
    // widgets report what they miss (an atlas, a sprite, a font) once per name this way.
    static void ReportMissingOnce(const std::string& key, const std::string& message);

private:
    int mDepth = 0;
    int mWidth = 100;
    int mHeight = 100;
    UiPivot mPivot = UiPivot::Center;
    Color mColor;
    UiAspect mAspect = UiAspect::Free;
    float mAspectRatio = 1.0f;
    std::uint64_t mChangeCount = 0;
    UiGeometry mGeometry;
    UiDrawCalls* mDrawCall = nullptr;
    friend class UiPanel;
    friend class UiDrawCalls;
};

}  // namespace engine
