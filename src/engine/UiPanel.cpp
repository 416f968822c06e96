/*
 * Gathers the widgets below a panel and turns them into draw calls, one for each run of neighbours
 * in depth order that share texture, material and shader. LateUpdate sets the order: widgets
 * update first, then the draw calls are refilled if needed, then they render. A refill is needed
 * when a snapshot of ids and change counts differs from the last one, or when the panel was marked
 * dirty. Alpha and clip region are not cached but worked out on each call from the panel, the
 * panels above it and the UI root.
 */
#include "engine/UiPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/FieldTable.h"
#include "engine/Screen.h"
#include "engine/UiFields.h"
#include "engine/UiRoot.h"
#include "engine/UiWidget.h"

namespace engine {

template <>
struct FieldReader<Vector4> {
    static bool Read(const nlohmann::json& value, const FieldContext& context, Vector4& out) {
        float v[4] = {};
        if (!detail::ReadFloats(value, context, 4, 4, v, "expected [x, y, z, w]")) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
};

void UiPanel::SetAlpha(float alpha) { mAlpha = ui::Clamp01(alpha); }

float UiPanel::finalAlpha() const {
    const SceneObject* parent = sceneObject().parent();
    // The search starts at the parent because Find also looks on the object itself, and would
    // return this panel and recurse without end. An alpha of 0.5 below a panel of 0.5 gives 0.25.
    const UiPanel* above = parent ? Find(*parent) : nullptr;
    return mAlpha * (above ? above->finalAlpha() : 1.0f);
}

Vector4 UiPanel::finalClipRegion() const {
    if (clips()) return mBaseClipRegion;
    // With an active height of 1280 on a 1080 by 1920 screen, a is about 0.667 and the region is
    // 720 by 1280 units.
    const float a = UiRoot::GetPixelSizeAdjustment(sceneObject());
    return {0, 0, Screen::width() * a, Screen::height() * a};
}

// In the area [0, 100], [-10, 20] fits and shifts by 10, while [20, 170] is larger and shifts by
// -20 to become [0, 150], which covers the area.
float UiPanel::ConstrainAxis(float a, float b, float lo, float hi) {
    if (b - a <= hi - lo) {
        if (a < lo) return lo - a;
        if (b > hi) return hi - b;
        return 0;
    }
    if (a > lo) return lo - a;
    if (b < hi) return hi - b;
    return 0;
}

Vector2 UiPanel::CalculateConstrainOffset(Vector2 min, Vector2 max) const {
    const Vector4 c = finalClipRegion();
    const Vector2 soft = clips() ? mClipSoftness : Vector2();
    // Half the region less the softness: a width of 200 with a softness of 10 reaches 90 units to
    // each side of the centre.
    const float hx = c.z * 0.5f - soft.x, hy = c.w * 0.5f - soft.y;
    return {ConstrainAxis(min.x, max.x, c.x - hx, c.x + hx), ConstrainAxis(min.y, max.y, c.y - hy, c.y + hy)};
}

UiPanel* UiPanel::Find(const SceneObject& object) { return object.GetComponentInParent<UiPanel>(true); }

void UiPanel::RegisterFields(FieldTable& table) {
    table.Add("depth", &UiPanel::mDepth);
    ui::AddSetterField<UiPanel, float>(table, "alpha", [](UiPanel& self, float alpha, const FieldContext&) {
        self.SetAlpha(alpha);
        return true;
    });
    ui::AddEnumField(table, "clipping", &UiPanel::mClipping, UiClipping::Clip, "clipping is 0 (none) or 1 (clip)");
    table.Add("baseClipRegion", &UiPanel::mBaseClipRegion);
    table.Add("clipSoftness", &UiPanel::mClipSoftness);
}

UiPanel::~UiPanel() { ClearDrawCalls(); }

void UiPanel::CollectWidgets(const SceneObject& object, std::vector<UiWidget*>& out, bool visibleOnly) const {
    // An inactive object ends the walk for everything below it.
    if (!object.activeInHierarchy()) return;
    for (int i = 0; i < object.componentCount(); ++i) {
        auto* widget = dynamic_cast<UiWidget*>(object.GetComponentAt(i));
        if (widget && (visibleOnly ? widget->isVisible() : widget->isActiveAndEnabled())) out.push_back(widget);
    }
    for (int i = 0; i < object.childCount(); ++i) {
        const SceneObject* child = object.GetChild(i);
        if (child && !child->GetComponent<UiPanel>()) CollectWidgets(*child, out, visibleOnly);
    }
}

void UiPanel::LateUpdate() {
    UpdateWidgets();
    // A widget's update may have disabled this panel, and filling now would bring back the draw
    // calls that OnDisable cleared.
    if (!isActiveAndEnabled()) return;
    UpdateDrawCalls();
    // A render callback may refill or clear the list: walk by index.
    for (std::size_t i = 0; i < mDrawCalls.size(); ++i) mDrawCalls[i]->Render();
}

void UiPanel::UpdateWidgets() {
    mWidgets.clear();
    CollectWidgets(sceneObject(), mWidgets, false);
    // An update can destroy or disable a widget later in the list, so the walk goes over refs and
    // tests each one again just before its turn.
    mUpdating.assign(mWidgets.begin(), mWidgets.end());
    for (const Ref<UiWidget>& ref : mUpdating)
        if (UiWidget* widget = ref.Get(); widget && widget->isActiveAndEnabled()) widget->UpdateWidget();
    mUpdating.clear();
}

namespace {
int IdOf(const Object* object) { return object ? object->GetInstanceID() : 0; }
}  // namespace

bool UiPanel::UpdateDrawCalls() {
    mWidgets.clear();
    CollectWidgets(sceneObject(), mWidgets, true);
    // Widgets of equal depth keep their hierarchy order, so the snapshot and the runs stay the
    // same from frame to frame.
    std::stable_sort(mWidgets.begin(), mWidgets.end(),
                     [](const UiWidget* a, const UiWidget* b) { return a->depth() < b->depth(); });
    mNext.clear();
    for (UiWidget* widget : mWidgets)
        mNext.push_back({widget->GetInstanceID(), widget->changeCount(), IdOf(widget->DrawTexture()),
                         IdOf(widget->material()), IdOf(widget->shader())});
    // mFilled tells a panel filled with no widgets from one not filled yet, as both have an empty
    // mShown.
    if (mFilled && !mDirty && mNext == mShown) return false;
    // Clearing also empties mShown and resets both flags, so it has to come before the swap and
    // before mFilled is set.
    ClearDrawCalls();
    mShown.swap(mNext);
    mFilled = true;
    UiDrawCalls* run = nullptr;
    for (std::size_t i = 0; i < mWidgets.size(); ++i) {
        UiWidget* widget = mWidgets[i];
        Texture* texture = widget->DrawTexture();
        // A widget without a texture does not end the run, so its neighbours can still share a
        // draw call.
        if (!texture) continue;
        Material* material = widget->material();
        Shader* shader = widget->shader();
        // Only neighbours are joined: textures A, A, B, A give three draw calls, because moving
        // the last A into the first would change its order against B.
        if (!run || run->drawTexture.Get() != texture || run->baseMaterial.Get() != material ||
            run->shader.Get() != shader) {
            mDrawCalls.push_back(std::make_unique<UiDrawCalls>(this, texture, widget->DrawMaterial()));
            run = mDrawCalls.back().get();
            run->baseMaterial = StrongRef<Material>(material);
            run->shader = StrongRef<Shader>(shader);
            // The list already holds the new draw call, hence the - 1: the first one gets the
            // starting queue itself.
            run->renderQueue = UiDrawCalls::kStartingRenderQueue + static_cast<int>(mDrawCalls.size()) - 1;
            UiDrawCalls::Activate(run);
        } else if (!run->material.Get()) {
            run->material = StrongRef<Material>(widget->DrawMaterial());
        }
        run->widgets.emplace_back(widget);
        widget->mDrawCall = run;
        widget->UpdateGeometry();
    }
    UiDrawCalls::CountRefill();
    return true;
}

void UiPanel::ClearDrawCalls() {
    // Each draw call comes off the active list while it still exists, since clearing the vector
    // destroys it. A second call finds the list empty and does no harm.
    for (const auto& drawCall : mDrawCalls) UiDrawCalls::Deactivate(drawCall.get());
    mDrawCalls.clear();
    mShown.clear();
    mFilled = false;
    mDirty = false;
}

}  // namespace engine
