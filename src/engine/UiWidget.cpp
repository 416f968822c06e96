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

// The exact per-axis least and greatest of the points added; a Bounds is made of it once.
struct Box {
    Vector3 lo, hi;
    bool any = false;
    void Add(Vector3 p) {
        if (!any) {
            lo = hi = p;
            any = true;
            return;
        }
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    Bounds ToBounds() const { return any ? Bounds::FromMinMax(lo, hi) : Bounds(); }
};

// A point in `t`'s local units into its parent's.
Vector3 ToParent(const Transform& t, Vector3 p) {
    return t.localPosition() + t.localRotation() * Vector3::Scale(t.localScale(), p);
}

// Without a local rotation, ToParent maps each axis on its own and monotonically (rounding
// keeps the order), so the box of the mapped points is the box of the mapped ends exactly.
bool Unrotated(const Transform& t) {
    const Quaternion q = t.localRotation();
    return q.x == 0 && q.y == 0 && q.z == 0;
}

void AddMapped(const Transform& t, Vector3 lo, Vector3 hi, Box& out) {
    out.Add(ToParent(t, lo));
    out.Add(ToParent(t, hi));
}

// Which objects count: every one, the active ones, or (inside a cached box, which holds
// the subtree as if its top were active) the ones active by themselves.
enum class Counting { All, Active, ActiveSelf };

bool Counts(const SceneObject& object, Counting counting) {
    switch (counting) {
        case Counting::All: return true;
        case Counting::Active: return object.activeInHierarchy();
        case Counting::ActiveSelf: return object.activeSelf();
    }
    return true;
}

// Folds the corners of the widgets on `object` and below (enabled ones unless all count),
// each local corner mapped by `map(widget, corner)`. It walks the tree in place, so that
// bounds cost no allocation.
template <class Map>
void FoldObject(const SceneObject& object, Counting counting, Map& map, Box& out) {
    if (!Counts(object, counting)) return;
    for (int i = 0; i < object.componentCount(); ++i) {
        const auto* w = dynamic_cast<const UiWidget*>(object.GetComponentAt(i));
        if (!w || (counting != Counting::All && !w->enabled())) continue;
        for (const Vector3& corner : w->localCorners()) out.Add(map(*w, corner));
    }
    for (int i = 0; i < object.childCount(); ++i)
        if (const SceneObject* child = object.GetChild(i)) FoldObject(*child, counting, map, out);
}

// Folds the widgets on `object` and below, each corner taken up the local transforms to
// `relativeTo` (an ancestor of `object` or itself).
void FoldUpTo(const SceneObject& object, const Transform& relativeTo, Counting counting, Box& out) {
    auto up = [&](const UiWidget& w, Vector3 p) {
        for (const Transform* t = &w.transform(); t && t != &relativeTo; t = t->parent()) p = ToParent(*t, p);
        return p;
    };
    FoldObject(object, counting, up, out);
}

// The box of the enabled widgets on `object` and below in its local units, as if `object`
// were active (below it, the objects active by themselves count), from the cache when it
// is valid. A fill fills the box of every child, counted or not, so that a valid box has
// valid boxes below it.
const SceneObject::SubtreeBounds& SubtreeBox(const SceneObject& object) {
    SceneObject::SubtreeBounds& cache = object.subtreeBounds();
    if (cache.valid) return cache;
    Box box;
    for (int i = 0; i < object.componentCount(); ++i) {
        const auto* w = dynamic_cast<const UiWidget*>(object.GetComponentAt(i));
        if (!w || !w->enabled()) continue;
        for (const Vector3& corner : w->localCorners()) box.Add(corner);
    }
    for (int i = 0; i < object.childCount(); ++i) {
        const SceneObject* child = object.GetChild(i);
        if (!child) continue;
        const SceneObject::SubtreeBounds& inner = SubtreeBox(*child);
        if (!child->activeSelf()) continue;
        if (Unrotated(child->transform())) {
            if (inner.any) AddMapped(child->transform(), inner.min, inner.max, box);
        } else {
            FoldUpTo(*child, object.transform(), Counting::ActiveSelf, box);
        }
    }
    cache.min = box.lo;
    cache.max = box.hi;
    cache.any = box.any;
    cache.valid = true;
    return cache;
}

// Folds the world corners of the widgets under `content`, mapped by `map`.
template <class Map>
Box FoldCorners(const Transform& content, bool includeInactive, Map map) {
    Box out;
    auto world = [&](const UiWidget& w, Vector3 corner) { return map(w.transform().TransformPoint(corner)); };
    FoldObject(content.sceneObject(), includeInactive ? Counting::All : Counting::Active, world, out);
    return out;
}

}  // namespace

Bounds UiWidget::CalculateRelativeWidgetBounds(const Transform& relativeTo, const Transform& content,
                                               bool includeInactive) {
    const SceneObject& object = content.sceneObject();
    if (&content != &relativeTo && !object.IsChildOf(&relativeTo.sceneObject()))
        return FoldCorners(content, includeInactive, [&](Vector3 w) { return relativeTo.InverseTransformPoint(w); })
            .ToBounds();
    // Content at or below relativeTo: the corners go up the local transforms to it, without
    // the round trip through world space. Active widgets come from content's cached box,
    // taken up the unrotated transforms as a whole.
    Box box;
    if (includeInactive) {
        FoldUpTo(object, relativeTo, Counting::All, box);
        return box.ToBounds();
    }
    if (!object.activeInHierarchy()) return Bounds();
    const SceneObject::SubtreeBounds& cached = SubtreeBox(object);
    if (!cached.any) return Bounds();
    box.lo = cached.min;
    box.hi = cached.max;
    box.any = true;
    for (const Transform* t = &content; t != &relativeTo; t = t->parent()) {
        if (!Unrotated(*t)) {
            Box walked;
            FoldUpTo(object, relativeTo, Counting::Active, walked);
            return walked.ToBounds();
        }
        Box up;
        AddMapped(*t, box.lo, box.hi, up);
        box = up;
    }
    return box.ToBounds();
}

Bounds UiWidget::CalculateAbsoluteWidgetBounds(const Transform& content, bool includeInactive) {
    const Box box = FoldCorners(content, includeInactive, [](Vector3 w) { return w; });
    return box.any ? box.ToBounds() : Bounds(content.position(), Vector3());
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

void UiWidget::UpdateGeometry() {
    mGeometry.Clear();
    OnFill(mGeometry.verts, mGeometry.uvs, mGeometry.cols);
}

void UiWidget::OnFill(std::vector<Vector3>&, std::vector<Vector2>&, std::vector<Color>&) {}

void UiWidget::RemoveFromPanel() {
    if (UiPanel* p = panel()) p->MarkDrawCallsDirty();
    mDrawCall = nullptr;
}

void UiWidget::OnDestroy() {
    RemoveFromPanel();
    mGeometry.Clear();
    ClearPkgTexture();
}

void UiWidget::MarkParentAsChanged(const SceneObject& object) {
    for (UiWidget* widget : object.GetComponentsInChildren<UiWidget>()) widget->MarkAsChanged();
}

}  // namespace engine
