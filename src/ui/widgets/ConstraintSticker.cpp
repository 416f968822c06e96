/*
 * Turns the distance between two markers into the size of a scroll view and places its tab bar to
 * match. Waking looks up the scroll settings and subscribes to the container's stretch; the
 * stretch runs DoSticker, which measures, centres the top sticker and passes the size to
 * SetConstraintScroll. That method finds the view by way of the settings' tab object and arranges
 * clip area, drag collider, bar and tabs by axis.
 */
#include "ui/widgets/ConstraintSticker.h"

#include <cmath>
#include <cstdlib>

#include "engine/FieldTable.h"
#include "engine/UiPanel.h"
#include "foundation/GCOptimize.h"
#include "ui/scroll/M3UIScrollView.h"

void ConstraintSticker::Register() { engine::FieldTable::RegisterComponent<ConstraintSticker>(kTypeName); }

void ConstraintSticker::RegisterFields(engine::FieldTable& table) {
    table.Add("kTopPosition", &ConstraintSticker::kTopPosition);
    table.Add("kBottomPosition", &ConstraintSticker::kBottomPosition);
    table.Add("spacing", &ConstraintSticker::spacing);
    table.Add("kConstraint", &ConstraintSticker::kConstraint);
    table.Add("widgetContainer", &ConstraintSticker::widgetContainer);
}

void ConstraintSticker::Awake() {
    mGo = &sceneObject();
    mTransformCache = &transform();
    mSvSettings = engine::Ref<M3SVSettings>(GCOptimize::X_GetComponent<M3SVSettings>(mGo));
    // Always after the stretch, without looking whether the sticker has started.
    mSticker = engine::Ref<StretchedSticker>(
        StretchedSticker::FollowAfter(widgetContainer.Get(), *this, [this] { DoSticker(); }, false));
}

void ConstraintSticker::DoSticker() {
    // Without settings nothing is applied, and the markers stay visible.
    if (!mSvSettings || !mTransformCache) return;
    // A missing marker counts as the local origin, so the area then reaches from zero to the other
    // marker.
    const engine::Vector3 T = kTopPosition ? mTransformCache->InverseTransformPoint(kTopPosition->transform().position())
                                           : engine::Vector3{};
    const engine::Vector3 B = kBottomPosition
                                  ? mTransformCache->InverseTransformPoint(kBottomPosition->transform().position())
                                  : engine::Vector3{};
    if (engine::SceneObject* top = mSvSettings->TopSticker.Get())
        top->transform().SetLocalPosition({std::floor((T.x + B.x) / 2), std::floor((T.y + B.y) / 2), 0});
    // Rounding goes up before the sign is dropped, so the marker order matters for fractions: 10.5
    // gives 11, but -10.5 gives 10.
    const std::int32_t W = StretchedSticker::Span(T.x - B.x);
    const std::int32_t H = StretchedSticker::Span(T.y - B.y);
    SetConstraintScroll(W, H, kConstraint);
    if (kTopPosition) kTopPosition->SetActive(false);
    if (kBottomPosition) kBottomPosition->SetActive(false);
}

// Needs only the settings, not the markers, and returns without changing anything when the tab
// object or the view above it is absent. Panel, collider and bar are optional; each is skipped
// when missing.
void ConstraintSticker::SetConstraintScroll(std::int32_t W, std::int32_t H, Constraint constraint) {
    M3SVSettings* settings = mSvSettings.Get();
    engine::SceneObject* tabGo = settings ? settings->tabGo.Get() : nullptr;
    if (!tabGo) return;
    M3UIScrollView* view = tabGo->GetComponentInParent<M3UIScrollView>(true);
    if (!view) return;
    engine::UiPanel* panel = view->panel() ? view->panel() : GCOptimize::X_GetComponent<engine::UiPanel>(view);
    const float w = static_cast<float>(W), h = static_cast<float>(H);
    engine::BoxCollider* drag = settings->dragInst.Get();
    engine::UiWidget* bar = settings->TabBarIn.Get();
    const std::int32_t code = static_cast<std::int32_t>(constraint);
    // The low four bits pick the axis and the higher bits the alignment: 258 is 256 + 2, vertical
    // at the bottom, and 65537 is 65536 + 1, horizontal and centred.
    switch (code & kAxisMask) {
        case 1: {
            if (panel) panel->SetBaseClipRegion({0, 0, w, h});
            if (drag) drag->size = engine::Vector3{w, h + 20, 0};
            // With W = 1000 and spacing 210, half is 395: the tabs go to x = -395 and the bar to
            // -105, which add up to -500, half the width.
            const float half = std::floor((w - static_cast<float>(spacing)) / 2);
            if (bar) {
                bar->transform().SetLocalPosition({-std::floor(w / 2 - half), 0, 0});
                bar->SetDimensions(W, 2);
            }
            tabGo->transform().SetLocalPosition((code & kCentre) ? engine::Vector3{0, 0, 0}
                                                                 : engine::Vector3{-half, 0, 0});
            break;
        }
        case 2: {
            if (panel) panel->SetBaseClipRegion({0, 0, w, h});
            const float c = panel ? panel->clipSoftness().y : 0;
            if (drag) drag->size = engine::Vector3{w + 20, h, 0};
            const float half = std::floor((h - static_cast<float>(spacing)) / 2);
            // With H = 800, spacing 210 and softness 4, half is 295 and l is 406 - 295 = 111, so
            // the bar allows for the soft edge plus 2 units.
            const float l = std::ceil(((c + 2) * 2 + h) / 2 - half);
            if (bar) {
                bar->transform().SetLocalPosition({0, l, 0});
                bar->SetDimensions(2, H);
            }
            engine::Vector3 at{0, half, 0};
            if (code & kBottom) at = {0, -half, 0};
            // Tested last, so centring wins if both alignment bits are set.
            if (code & kCentre) at = {0, 0, 0};
            tabGo->transform().SetLocalPosition(at);
            break;
        }
        case 3:
            if (panel) panel->SetBaseClipRegion({0, 0, w, h});
            if (drag) drag->size = engine::Vector3{w, h + 20, 0};
            break;
        default:
            // Returns rather than breaks, so an unknown axis or None leaves the view's base
            // position alone too.
            return;
    }
    // Comes after the switch so that the view saves and restricts with the new clip area and tab
    // position in place.
    view->SaveBasePosition();
    view->RestrictWithinBounds(false);
}
