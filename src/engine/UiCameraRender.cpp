// UiCamera::Render: the solid-fill rule documented in UiCamera.h.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/UiCamera.h"
#include "engine/UiPanel.h"
#include "engine/UiRoot.h"
#include "engine/UiWidget.h"

namespace engine {

namespace {

// A box in target pixels. A minimum above its maximum means empty, and the fill loops then do
// nothing.
struct PixelRect {
    float minX, minY, maxX, maxY;
};

// The sort keys are read once per widget here, so the comparison only looks at plain integers.
struct DrawItem {
    UiWidget* widget;
    int panelDepth;
    int depth;
};

}  // namespace

void UiCamera::Render() const {
    RenderTexture* target = targetTexture;
    // A screen without area would make the scale divisions below divide by zero.
    if (!target || pixelWidth() < 1 || pixelHeight() < 1) return;
    const float sx = static_cast<float>(target->width()) / static_cast<float>(pixelWidth());
    const float sy = static_cast<float>(target->height()) / static_cast<float>(pixelHeight());

    std::vector<UiWidget*> widgets;
    if (const UiRoot* r = root()) {
        widgets = r->sceneObject().GetComponentsInChildren<UiWidget>();
    } else if (const Scene* scene = Scene::Current()) {
        for (int i = 0; i < scene->rootCount(); ++i)
            for (UiWidget* w : scene->GetRoot(i)->GetComponentsInChildren<UiWidget>()) widgets.push_back(w);
    }
    std::vector<DrawItem> items;
    for (UiWidget* w : widgets) {
        if (!w->isActiveAndEnabled() || !SeesLayer(w->sceneObject().layer())) continue;
        if (!InDepthRange(w->transform().position())) continue;
        const UiPanel* panel = w->panel();
        // INT_MIN sorts widgets without a panel before those of panels with a greater depth, so
        // they end up underneath.
        items.push_back({w, panel ? panel->depth() : INT_MIN, w->depth()});
    }
    // Stability matters: widgets equal in both depths keep the order in which they were collected,
    // which settles what covers what.
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.panelDepth != b.panelDepth ? a.panelDepth < b.panelDepth : a.depth < b.depth;
    });

    // Starts from an inverted box so that the first usable corner sets all four edges. A rotated
    // rectangle grows to its axis-aligned bounds. A NaN coordinate loses the comparisons and
    // leaves the box as it was.
    auto toPixels = [&](const std::array<Vector3, 4>& corners) {
        PixelRect rect{INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const Vector3& c : corners) {
            const Vector3 s = WorldToScreenPoint(c);
            rect.minX = std::min(rect.minX, s.x * sx);
            rect.maxX = std::max(rect.maxX, s.x * sx);
            rect.minY = std::min(rect.minY, s.y * sy);
            rect.maxY = std::max(rect.maxY, s.y * sy);
        }
        return rect;
    };

    for (const DrawItem& item : items) {
        PixelRect rect = toPixels(item.widget->worldCorners());
        // Narrows the box by one clipping panel after another on the way up; panels that do not
        // clip are passed over but the walk goes on through them.
        for (const UiPanel* p = item.widget->panel(); p;) {
            if (p->clips()) {
                const Vector4 region = p->finalClipRegion();
                // The region holds a centre and a size in the panel's local space: (100, 0, 200,
                // 50) spans x 0 to 200 and y -25 to 25.
                const float hw = region.z * 0.5f, hh = region.w * 0.5f;
                const Transform& t = p->transform();
                const PixelRect clip = toPixels({t.TransformPoint({region.x - hw, region.y - hh, 0}),
                                                 t.TransformPoint({region.x - hw, region.y + hh, 0}),
                                                 t.TransformPoint({region.x + hw, region.y + hh, 0}),
                                                 t.TransformPoint({region.x + hw, region.y - hh, 0})});
                // The intersection of both boxes. If they do not overlap, a minimum passes its
                // maximum and later panels cannot widen the box again.
                rect = {std::max(rect.minX, clip.minX), std::max(rect.minY, clip.minY),
                        std::min(rect.maxX, clip.maxX), std::min(rect.maxY, clip.maxY)};
            }
            // The search resumes at the parent, because starting at the panel's own object would
            // find the same panel again and never end.
            const SceneObject* above = p->sceneObject().parent();
            p = above ? UiPanel::Find(*above) : nullptr;
        }
        // Pixels whose centre lies inside: x + 0.5 in [min, max). A rectangle with an edge
        // that is not a number (a widget placed or scaled by one) covers no pixel; the
        // others are clamped to the target before they become pixel indices.
        if (std::isnan(rect.minX) || std::isnan(rect.maxX) || std::isnan(rect.minY) || std::isnan(rect.maxY))
            continue;
        // Gives the first pixel whose centre is at or past the edge. Edges 2.25 and 5.5 give
        // ceil(1.75) = 2 and ceil(5.0) = 5, so pixels 2, 3 and 4 are filled. Clamping comes before
        // the cast because converting an infinite or huge value to int is undefined.
        const auto pixel = [](float edge, int limit) {
            const double shifted = edge - 0.5f;
            return static_cast<int>(std::ceil(std::clamp(shifted, 0.0, static_cast<double>(limit))));
        };
        const int x0 = pixel(rect.minX, target->width());
        const int x1 = pixel(rect.maxX, target->width());
        const int y0 = pixel(rect.minY, target->height());
        const int y1 = pixel(rect.maxY, target->height());
        Color color = item.widget->color();
        // The final alpha replaces the colour's own alpha, it is not multiplied with it.
        color.a = item.widget->finalAlpha();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) target->BlendPixel(x, y, color);
    }
}

}  // namespace engine
