#include "engine/UiWidget.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "engine/FieldTable.h"
#include "engine/Log.h"
#include "engine/UiFields.h"
#include "engine/UiPanel.h"

namespace engine {

namespace {

int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

void UiWidget::SetDepth(int depth) { Change(mDepth, depth); }

void UiWidget::SetDimensions(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (mAspectRatio > 0) {
        if (mAspect == UiAspect::BasedOnWidth)
            height = RoundToInt(static_cast<float>(width) / mAspectRatio);
        else if (mAspect == UiAspect::BasedOnHeight)
            width = RoundToInt(static_cast<float>(height) * mAspectRatio);
    }
    if (width == mWidth && height == mHeight) return;
    mWidth = width;
    mHeight = height;
    MarkAsChanged();
}

void UiWidget::SetPivot(UiPivot pivot) { Change(mPivot, pivot); }

Vector2 UiWidget::PivotOffset(UiPivot pivot) {
    switch (pivot) {
        case UiPivot::TopLeft: return {0, 1};
        case UiPivot::Top: return {0.5f, 1};
        case UiPivot::TopRight: return {1, 1};
        case UiPivot::Left: return {0, 0.5f};
        case UiPivot::Center: return {0.5f, 0.5f};
        case UiPivot::Right: return {1, 0.5f};
        case UiPivot::BottomLeft: return {0, 0};
        case UiPivot::Bottom: return {0.5f, 0};
        case UiPivot::BottomRight: return {1, 0};
    }
    return {0.5f, 0.5f};
}

void UiWidget::SetColor(Color color) {
    color.a = ui::Clamp01(color.a);
    Change(mColor, color);
}

void UiWidget::SetAlpha(float alpha) {
    Color c = mColor;
    c.a = alpha;
    SetColor(c);
}

float UiWidget::finalAlpha() const {
    const UiPanel* p = panel();
    return mColor.a * (p ? p->finalAlpha() : 1.0f);
}

void UiWidget::SetAspect(UiAspect aspect) {
    if (aspect == mAspect) return;
    if (mAspect == UiAspect::Free && mHeight > 0) mAspectRatio = static_cast<float>(mWidth) / mHeight;
    mAspect = aspect;
    MarkAsChanged();
}

void UiWidget::SetAspectRatio(float ratio) { Change(mAspectRatio, ratio); }

bool UiWidget::GetNativeSize(int&, int&) const { return false; }

void UiWidget::MakePixelPerfect() {
    int w = 0, h = 0;
    if (!GetNativeSize(w, h)) return;
    if (mAspect != UiAspect::Free && h > 0) mAspectRatio = static_cast<float>(w) / h;
    const UiAspect rule = mAspect;
    mAspect = UiAspect::Free;  // the native size is taken as it stands
    SetDimensions(w, h);
    mAspect = rule;
}

void UiWidget::ReportMissingOnce(const std::string& key, const std::string& message) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(key).second) Log::Error(message);
}

UiPanel* UiWidget::panel() const { return UiPanel::Find(sceneObject()); }

std::array<Vector3, 4> UiWidget::localCorners() const {
    const Vector2 p = pivotOffset();
    const float x0 = -p.x * mWidth, y0 = -p.y * mHeight;
    const float x1 = x0 + mWidth, y1 = y0 + mHeight;
    return {Vector3(x0, y0), Vector3(x0, y1), Vector3(x1, y1), Vector3(x1, y0)};
}

std::array<Vector3, 4> UiWidget::worldCorners() const {
    std::array<Vector3, 4> corners = localCorners();
    for (Vector3& c : corners) c = transform().TransformPoint(c);
    return corners;
}

namespace {

// Folds the corners of the widgets on `object` and below (depth first, in component and
// child order, as GetComponentsInChildren lists them), each local corner mapped by
// `map(widget, corner)`. It walks the tree in place, so that bounds cost no allocation.
template <class Map>
void FoldObject(const SceneObject& object, bool includeInactive, Map& map, Bounds& out, bool& any) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    for (int i = 0; i < object.componentCount(); ++i) {
        const auto* w = dynamic_cast<const UiWidget*>(object.GetComponentAt(i));
        if (!w || (!includeInactive && !w->enabled())) continue;
        for (const Vector3& corner : w->localCorners()) {
            const Vector3 p = map(*w, corner);
            if (!any) {
                out = Bounds(p, Vector3());
                any = true;
            } else {
                out.Encapsulate(p);
            }
        }
    }
    for (int i = 0; i < object.childCount(); ++i)
        if (const SceneObject* child = object.GetChild(i)) FoldObject(*child, includeInactive, map, out, any);
}

// Folds the world corners of the widgets under `content`, mapped by `map`; false when none.
template <class Map>
bool FoldCorners(const Transform& content, bool includeInactive, Map map, Bounds& out) {
    bool any = false;
    auto world = [&](const UiWidget& w, Vector3 corner) { return map(w.transform().TransformPoint(corner)); };
    FoldObject(content.sceneObject(), includeInactive, world, out, any);
    return any;
}

}  // namespace

Bounds UiWidget::CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                               bool includeInactive) {
    Bounds b;
    bool any = false;
    if (content.sceneObject().IsChildOf(&relativeTo.sceneObject()) || &content == &relativeTo) {
        // Content at or below relativeTo: each corner goes up the local transforms to it,
        // without the round trip through world space.
        auto up = [&](const UiWidget& w, Vector3 p) {
            for (const Transform* t = &w.transform(); t && t != &relativeTo; t = t->parent())
                p = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), p);
            return p;
        };
        FoldObject(content.sceneObject(), includeInactive, up, b, any);
    } else {
        any = FoldCorners(content, includeInactive, [&](Vector3 w) { return relativeTo.InverseTransformPoint(w); }, b);
    }
    return any ? b : Bounds();
}

Bounds UiWidget::CalculateAbsoluteWidgetBounds(const Transform& content, bool includeInactive) {
    Bounds b;
    if (!FoldCorners(content, includeInactive, [](Vector3 w) { return w; }, b))
        return Bounds(content.position(), Vector3());
    return b;
}

void UiWidget::RegisterFields(FieldTable& table) {
    table.Add("depth", &UiWidget::mDepth);
    ui::AddIntAtLeast(table, "width", &UiWidget::mWidth, 0, "a size is at least 0");
    ui::AddIntAtLeast(table, "height", &UiWidget::mHeight, 0, "a size is at least 0");
    ui::AddEnumField(table, "pivot", &UiWidget::mPivot, UiPivot::BottomRight,
                     "a pivot is 0 (top left) to 8 (bottom right)");
    ui::AddSetterField<UiWidget, Color>(table, "color", [](UiWidget& self, Color color, const FieldContext&) {
        color.a = ui::Clamp01(color.a);
        self.mColor = color;
        return true;
    });
    ui::AddEnumField(table, "aspect", &UiWidget::mAspect, UiAspect::BasedOnHeight,
                     "an aspect is 0 (free), 1 (based on width) or 2 (based on height)");
    table.Add("aspectRatio", &UiWidget::mAspectRatio);
}

void UiWidget::MarkParentAsChanged(const SceneObject& object) {
    for (UiWidget* widget : object.GetComponentsInChildren<UiWidget>()) widget->MarkAsChanged();
}

}  // namespace engine
