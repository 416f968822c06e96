// A UI panel: groups the widgets below it (down to the next panel) with a depth, an alpha
// and an optional clip area.
//
// Depth: panels order their widgets first, widget depths order them inside a panel (the
// event camera hits the same way, EventCamera.h).
//
// Alpha: `finalAlpha` is the panel's alpha times the final alpha of the next panel above
// it; a widget's final alpha is its own alpha times its panel's final alpha.
//
// Clip region, in the panel's local units: `baseClipRegion` (centre x, centre y, width,
// height) is the clip area while `clipping` is Clip. `finalClipRegion` is that region
// when clipping, else the whole screen in UI units centred on the panel's origin,
// (0, 0, screen width * a, screen height * a) with a the UI root's pixel-size adjustment.
// `clipSoftness` (x, y) is the faded band inside the clip area's edges.
//
// Constrain offset (CalculateConstrainOffset): the shift that brings a rectangle
// (min, max in the panel's local units) into the clip area. The area is the final clip
// region, less the softness on each side while clipping. Per axis, with the rectangle
// [a, b] and the area [lo, hi]:
//   - a rectangle no larger than the area gets the least shift that puts it inside:
//     lo - a when a < lo, hi - b when b > hi, else 0;
//   - a larger rectangle gets the least shift that makes it cover the area:
//     lo - a when a > lo, hi - b when b < hi, else 0.
// A rectangle already inside (or already covering) gets 0 on that axis.
//
// Late frame: the panel updates its active, enabled widgets (down to the next panel;
// UiWidget::UpdateWidget), then refills its draw calls when what it shows changed, then
// renders each draw call once. See UiDrawCalls.h; it also refills when a build asks, and
// takes its draw calls off the active list when it is disabled, made inactive or destroyed.
//
// Template fields: "depth" (integer), "alpha" (number), "clipping" (0 None, 1 Clip),
// "baseClipRegion" ([cx, cy, w, h]), "clipSoftness" ([x, y]).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/UiDrawCalls.h"
#include "engine/Math.h"
#include "engine/Vector4.h"

namespace engine {

class FieldTable;
class UiWidget;

enum class UiClipping : int { None = 0, Clip = 1 };

class UiPanel : public Component {
public:
    static constexpr const char* kTypeName = "UiPanel";

    int depth() const { return mDepth; }
    void SetDepth(int depth) { mDepth = depth; }
    float alpha() const { return mAlpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    float finalAlpha() const;

    UiClipping clipping() const { return mClipping; }
    void SetClipping(UiClipping clipping) { mClipping = clipping; }
    bool clips() const { return mClipping != UiClipping::None; }
    const Vector4& baseClipRegion() const { return mBaseClipRegion; }
    void SetBaseClipRegion(Vector4 region) { mBaseClipRegion = region; }
    Vector2 clipSoftness() const { return mClipSoftness; }
    void SetClipSoftness(Vector2 softness) { mClipSoftness = softness; }
    Vector4 finalClipRegion() const;

    // See the rule above.
    Vector2 CalculateConstrainOffset(Vector2 min, Vector2 max) const;
    // The rule for one axis.
    static float ConstrainAxis(float a, float b, float lo, float hi);

    // The nearest panel on `object` or above it (inactive ones included); nullptr when none.
    static UiPanel* Find(const SceneObject& object);

    static void RegisterFields(FieldTable& table);

    // Refills the draw calls when what the panel shows changed since the last fill; true
    // when it refilled.
    bool UpdateDrawCalls();
    // Makes the next UpdateDrawCalls refill (a widget left the panel).
    void MarkDrawCallsDirty() { mDirty = true; }
    // Runs UpdateWidget of each active, enabled widget down to the next panel, in
    // hierarchy order.
    void UpdateWidgets();
    // The panel's draw calls (active while the panel is), in order.
    const std::vector<std::unique_ptr<UiDrawCalls>>& drawCalls() const { return mDrawCalls; }

    ~UiPanel() override;

protected:
    void LateUpdate() override;
    void OnDisable() override { ClearDrawCalls(); }
    void OnDestroy() override { ClearDrawCalls(); }

private:
    // One widget as the last fill saw it.
    struct Shown {
        int widget = 0;
        std::uint64_t changes = 0;
        int texture = 0;
        int material = 0;
        int shader = 0;
        bool operator==(const Shown&) const = default;
    };
    // The visible widgets down to the next panel, ordered by depth (stable).
    void CollectWidgets(const SceneObject& object, std::vector<UiWidget*>& out, bool visibleOnly) const;
    void ClearDrawCalls();

    std::vector<std::unique_ptr<UiDrawCalls>> mDrawCalls;
    std::vector<Shown> mShown;
    bool mFilled = false;
    bool mDirty = false;
    // Scratch of UpdateDrawCalls, kept to spare allocations.
    std::vector<UiWidget*> mWidgets;
    std::vector<Shown> mNext;
    std::vector<Ref<UiWidget>> mUpdating;

    int mDepth = 0;
    float mAlpha = 1.0f;
    UiClipping mClipping = UiClipping::None;
    Vector4 mBaseClipRegion;
    Vector2 mClipSoftness;
};

}  // namespace engine
