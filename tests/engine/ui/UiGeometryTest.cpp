// The toolkit's numbers: screen and UI units, clip areas and constrain offsets, widget
// bounds, sizes and alphas.
#include <cmath>
#include <functional>
#include <vector>
#include <limits>

#include "engine/UiCamera.h"
#include "engine/UiLabel.h"
#include "engine/UiPanel.h"
#include "engine/UiProgressBar.h"
#include "engine/UiSprite.h"
#include "engine/UiTexture.h"
#include "engine/Texture2D.h"
#include "engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

using UiGeometry = uitest::UiTest;

// Checks the UI toolkit's arithmetic against numbers worked out by hand: unit conversion, clip
// areas, constrain offsets, widget bounds, aspect rules and alphas. The tests build small
// hierarchies under the fixture's root, change transforms or sizes, and read the derived values
// back. Results that pass through transforms are compared here axis by axis within 1e-3, because
// scaling and inverting cost some float precision. The cached-bounds test instead recomputes each
// expected box with its own walk over the hierarchy.
void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(UiGeometry, ScreenPixelsAndUiUnitsRoundTripThroughAMovedAndScaledRoot) {
    Screen::SetResolution(1080, 1920, true);
    // The height of 1920 pixels now stands for 1280 units, so one pixel is 2/3 of a unit.
    root->SetActiveHeight(1280);
    EXPECT_FLOAT_EQ(root->pixelSizeAdjustment(), 1280.0f / 1920.0f);
    // Moving and scaling the root separates the two spaces: UI points must ignore both, while
    // world points must include them.
    rootObject->transform().SetLocalPosition({10, 20, 0});
    rootObject->transform().SetLocalScale({2, 2, 1});

    // The screen's centre is the root's origin; the screen's height is the active height.
    ExpectNear(camera->ScreenToUiPoint({540, 960}), {0, 0, 0});
    // From the centre the corner is (540, 960) pixels away, and times 2/3 that is (360, 640).
    ExpectNear(camera->ScreenToUiPoint({1080, 1920}), {360, 640, 0});
    ExpectNear(camera->ScreenToUiPoint({0, 0}), {-360, -640, 0});
    // The same UI point (360, 640), doubled by the root's scale and then shifted by its position.
    ExpectNear(camera->ScreenToWorldPoint({1080, 1920}), {10 + 720, 20 + 1280, 0});
    // The last point lies off the screen, so the conversions must not clamp.
    for (Vector2 p : {Vector2(0, 0), Vector2(33.5f, 1700), Vector2(1080, 1920), Vector2(-20, 5000)}) {
        const Vector3 back = camera->WorldToScreenPoint(camera->ScreenToWorldPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
        const Vector2 viaUi = camera->UiToScreenPoint(camera->ScreenToUiPoint(p));
        EXPECT_NEAR(viaUi.x, p.x, 1e-2f);
        EXPECT_NEAR(viaUi.y, p.y, 1e-2f);
    }

    // Without a root: pixels are units, around the camera's own position.
    SceneObject* lone = SceneObject::Create("lone");
    lone->transform().SetLocalPosition({5, 0, 0});
    auto* bare = lone->AddComponent<UiCamera>();
    EXPECT_EQ(bare->root(), nullptr);
    EXPECT_FLOAT_EQ(bare->pixelSizeAdjustment(), 1.0f);
    ExpectNear(bare->ScreenToWorldPoint({540, 960}), {5, 0, 0});
    // The pixel is (540, -960) from the screen's centre; the camera's own x of 5 is added
    // unscaled.
    ExpectNear(bare->ScreenToWorldPoint({1080, 0}), {545, -960, 0});

    // With no root above the object, the factor falls back to 1.
    EXPECT_FLOAT_EQ(UiRoot::GetPixelSizeAdjustment(*lone), 1.0f);
    root->SetActiveHeight(0);  // refused
    EXPECT_EQ(root->activeHeight(), 1280);
}

TEST_F(UiGeometry, ConstrainOffsetsInsidePartlyOutAndLarger) {
    auto* panel = SceneObject::Create("panel", rootObject)->AddComponent<UiPanel>();
    panel->SetClipping(UiClipping::Clip);
    // The region is a centre followed by a full size, not two corners.
    panel->SetBaseClipRegion({0, 0, 200, 100});  // x -100..100, y -50..50
    EXPECT_EQ(panel->finalClipRegion(), Vector4(0, 0, 200, 100));

    // The offset is what has to be added to the content to bring it into the area.
    struct Case {
        Vector2 min, max, offset;
    };
    // Content that fits is pushed fully inside: a right edge at 150 against 100 gives -50. Content
    // larger than the area has to cover it instead: -50..250 leaves -100..-50 bare, so it moves by
    // -50 to -100..200. Each axis is decided on its own, as the fifth row shows.
    const Case cases[] = {
        {{-50, -20}, {50, 20}, {0, 0}},          // inside
        {{-100, -50}, {100, 50}, {0, 0}},        // exactly the area
        {{50, -10}, {150, 10}, {-50, 0}},        // out on the right
        {{-130, -60}, {-30, 0}, {30, 10}},       // out on the left and the bottom
        {{-150, 20}, {150, 80}, {0, -30}},       // wider: covers x already; out at the top
        {{-50, -80}, {250, 80}, {-50, 0}},       // wider, short of the left edge: shifts left
        {{-250, -80}, {50, 80}, {50, 0}},        // wider, short of the right edge: shifts right
        {{-300, -300}, {300, 300}, {0, 0}},      // larger on both axes and covering
    };
    for (const Case& c : cases) {
        const Vector2 got = panel->CalculateConstrainOffset(c.min, c.max);
        EXPECT_FLOAT_EQ(got.x, c.offset.x) << c.min.x << ".." << c.max.x;
        EXPECT_FLOAT_EQ(got.y, c.offset.y) << c.min.y << ".." << c.max.y;
    }

    // The softness narrows the area while clipping: x -90..90.
    panel->SetClipSoftness({10, 0});
    // The right edge must now come back from 150 to 90.
    EXPECT_FLOAT_EQ(panel->CalculateConstrainOffset({50, -10}, {150, 10}).x, -60);
    // The clip centre counts.
    panel->SetBaseClipRegion({100, 0, 200, 100});
    // The area is 0..200, narrowed by the softness to 10..190. The content starts at -50 and so
    // needs 60 to reach 10.
    EXPECT_FLOAT_EQ(panel->CalculateConstrainOffset({-50, -10}, {50, 10}).x, 60);

    // Without clipping the area is the screen in UI units (720 x 1280 here, adjustment 1).
    panel->SetClipping(UiClipping::None);
    // The base region set above no longer has a say.
    EXPECT_EQ(panel->finalClipRegion(), Vector4(0, 0, 720, 1280));
    // The screen's right edge is at 360, so 400 moves back by 40. The softness still set is not
    // applied here.
    EXPECT_FLOAT_EQ(panel->CalculateConstrainOffset({300, 0}, {400, 10}).x, -40);
}

// A widget with nothing added, so the tests see the base class's own sizing and bounds.
class Box : public UiWidget {};

TEST_F(UiGeometry, NestedWidgetBoundsRelativeAndAbsolute) {
    SceneObject* frame = SceneObject::Create("frame", rootObject);
    frame->transform().SetLocalPosition({100, 0, 0});
    SceneObject* group = SceneObject::Create("group", frame);
    group->transform().SetLocalScale({2, 2, 1});
    auto* big = group->AddComponent<Box>();
    big->SetDimensions(100, 50);  // centre pivot: -50..50, -25..25, doubled by the scale
    SceneObject* corner = SceneObject::Create("corner", group);
    corner->transform().SetLocalPosition({40, 20, 0});
    auto* small = corner->AddComponent<Box>();
    small->SetPivot(UiPivot::BottomLeft);
    small->SetDimensions(20, 20);  // 40..60, 20..40 in the group, doubled

    // In the frame's space the big box is -100..100 by -50..50 and the small one 80..120 by
    // 40..80. Their union is expected. The frame's own position does not enter.
    Bounds rel = UiWidget::CalculateRelativeWidgetBounds(frame->transform(), group->transform());
    ExpectNear(rel.min(), {-100, -50, 0});
    ExpectNear(rel.max(), {120, 80, 0});
    // The same box in world space, shifted by the frame's x of 100.
    Bounds abs = UiWidget::CalculateAbsoluteWidgetBounds(group->transform());
    ExpectNear(abs.min(), {0, -50, 0});
    ExpectNear(abs.max(), {220, 80, 0});

    // Inactive objects and disabled widgets do not count unless asked for.
    corner->SetActive(false);
    // With the corner inactive the big box alone remains.
    ExpectNear(UiWidget::CalculateRelativeWidgetBounds(frame->transform(), group->transform()).max(), {100, 50, 0});
    ExpectNear(UiWidget::CalculateRelativeWidgetBounds(frame->transform(), group->transform(), true).max(),
               {120, 80, 0});
    corner->SetActive(true);
    // This disables the component while its object stays active, so the small box alone counts
    // although it is a descendant of the disabled widget's object.
    big->SetEnabled(false);
    ExpectNear(UiWidget::CalculateRelativeWidgetBounds(frame->transform(), group->transform()).min(), {80, 40, 0});

    // No widget: an empty box at the origin (relative) or at the content (absolute).
    SceneObject* empty = SceneObject::Create("empty", frame);
    EXPECT_EQ(UiWidget::CalculateRelativeWidgetBounds(frame->transform(), empty->transform()), Bounds());
    ExpectNear(UiWidget::CalculateAbsoluteWidgetBounds(empty->transform()).center, {100, 0, 0});
}

// Bounds are served from boxes cached per object; after every change, read once while the
// cache is warm, they still equal the corners folded one by one (through world space).
TEST_F(UiGeometry, CachedWidgetBoundsFollowEveryChange) {
    SceneObject* frame = SceneObject::Create("frame", rootObject);
    frame->transform().SetLocalPosition({7, -3, 0});
    SceneObject* list = SceneObject::Create("list", frame);
    list->transform().SetLocalPosition({0, 170, 0});
    SceneObject* group = SceneObject::Create("group", list);
    group->transform().SetLocalScale({2, 1, 1});
    std::vector<SceneObject*> items;
    // Items 0 and 1 go under the list, 2 and 3 under the scaled group. A change to the group must
    // therefore affect some items and spare the others.
    for (int i = 0; i < 4; ++i) {
        SceneObject* item = SceneObject::Create("item", i < 2 ? list : group);
        item->transform().SetLocalPosition({0, -70.0f * i, 0});
        item->AddComponent<Box>()->SetDimensions(180, 60);
        items.push_back(item);
    }
    // Works out the expected bounds without the cache: it visits each active object below the list
    // and folds the corners of its enabled widgets, taken to the frame's space.
    auto reference = [&] {
        bool any = false;
        Bounds b;
        // The lambda receives itself as `self` because it has no name of its own to recurse by.
        auto fold = [&](auto& self, const SceneObject& o) -> void {
            // Stopping here skips the whole subtree, which is right since the children of an
            // inactive object are inactive too.
            if (!o.activeInHierarchy()) return;
            for (int i = 0; i < o.componentCount(); ++i)
                if (auto* w = dynamic_cast<const UiWidget*>(o.GetComponentAt(i)); w && w->enabled())
                    for (Vector3 c : w->worldCorners()) {
                        const Vector3 p = frame->transform().InverseTransformPoint(c);
                        // The first corner starts the box. Encapsulating it into a default box
                        // would pull the origin into every result.
                        if (any) b.Encapsulate(p); else b = Bounds(p, Vector3());
                        any = true;
                    }
            for (int i = 0; i < o.childCount(); ++i) self(self, *o.GetChild(i));
        };
        // The walk starts at the list while the checked calls start at the frame. Both agree
        // because the frame itself carries no widget.
        fold(fold, *list);
        return b;
    };
    auto box = [&](int i) { return items[i]->GetComponent<Box>(); };
    // Shared by three cases: one creates the object, a later one gives it a widget, and another
    // destroys that widget.
    SceneObject* added = nullptr;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up on one scene, so their order matters. Items[3] must not be used after
    // the case that destroys it, and the exact values at the end depend on the whole sequence.
    const std::vector<Case> cases = {
        {"the list scrolls", [&] { list->transform().SetLocalPosition({0, 140, 0}); }},
        {"an item moves", [&] { items[3]->transform().SetLocalPosition({30, -400, 0}); }},
        {"an item is resized", [&] { box(0)->SetDimensions(400, 60); }},
        {"an item's pivot changes", [&] { box(2)->SetPivot(UiPivot::TopLeft); }},
        {"a group is scaled", [&] { group->transform().SetLocalScale({1, 3, 1}); }},
        {"an item turns", [&] { items[1]->transform().SetLocalEulerZ(30); }},
        {"the group turns", [&] { group->transform().SetLocalEulerZ(-45); }},
        {"the group turns back", [&] { group->transform().SetLocalRotation(Quaternion::Identity()); }},
        {"an item is deactivated", [&] { items[0]->SetActive(false); }},
        {"a widget is disabled", [&] { box(3)->SetEnabled(false); }},
        {"the group is deactivated", [&] { group->SetActive(false); }},
        {"an item under the inactive group moves", [&] { items[2]->transform().SetLocalPosition({-300, 0, 0}); }},
        {"the group is activated", [&] { group->SetActive(true); }},
        {"an item is activated", [&] { items[0]->SetActive(true); }},
        {"an item is added", [&] {
             // The object has no widget yet, so the bounds must stay as they were until the next
             // case.
             added = SceneObject::Create("added", group);
             added->transform().SetLocalPosition({0, -900, 0});
         }},
        {"the new item gets a widget", [&] { added->AddComponent<Box>()->SetDimensions(10, 10); }},
        {"an item moves to another parent", [&] { items[1]->SetParent(group, false); }},
        {"an item is placed by world position", [&] { items[3]->transform().SetPosition({500, 500, 0}); }},
        {"an item's widget is removed", [&] { Object::DestroyImmediate(added->GetComponent<Box>()); }},
        {"an item is removed", [&] { Object::DestroyImmediate(items[3]); }},
        {"the list's content leaves the frame", [&] { group->SetParent(nullptr); }},
    };
    // Checks the starting layout before any change is made.
    ExpectNear(UiWidget::CalculateRelativeWidgetBounds(frame->transform(), frame->transform()).min(), reference().min());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result is dropped on purpose. The call fills the cache, so a change that failed to
        // invalidate it would show up as a stale box.
        UiWidget::CalculateRelativeWidgetBounds(frame->transform(), frame->transform());  // warm
        c.change();
        const Bounds cached = UiWidget::CalculateRelativeWidgetBounds(frame->transform(), frame->transform());
        const Bounds expected = reference();
        ExpectNear(cached.min(), expected.min());
        ExpectNear(cached.max(), expected.max());
        // Asking for the list's content instead of the frame's must give the same box, still in
        // the frame's space.
        ExpectNear(UiWidget::CalculateRelativeWidgetBounds(frame->transform(), list->transform()).max(),
                   expected.max());
    }
    // Unrotated transforms give the same floats as the walk: exact values, not near ones.
    const Bounds b = UiWidget::CalculateRelativeWidgetBounds(frame->transform(), frame->transform());
    // Item 0 is all that is left: 400 x 60 around its centre, under the list at y = 140. That
    // gives x -200..200 and y 110..170. The frame's own position of (7, -3) cancels out.
    EXPECT_EQ(b.min(), Vector3(-200, 110, 0));
    EXPECT_EQ(b.max(), Vector3(200, 170, 0));
}

TEST_F(UiGeometry, AspectRulesAndMakePixelPerfect) {
    SceneObject* o = SceneObject::Create("w", rootObject);
    auto* w = o->AddComponent<Box>();
    w->SetDimensions(200, 100);
    w->SetAspect(UiAspect::BasedOnWidth);  // locks 2:1
    EXPECT_FLOAT_EQ(w->aspectRatio(), 2.0f);
    w->SetDimensions(301, 7);
    // The width leads and the requested height of 7 is ignored.
    EXPECT_EQ(w->height(), 151);  // round(150.5)
    EXPECT_EQ(w->width(), 301);
    w->SetAspect(UiAspect::BasedOnHeight);
    w->SetDimensions(5, 40);
    // Now the height leads: 40 * 2 = 80, and the requested 5 is ignored.
    EXPECT_EQ(w->width(), 80);
    // Negative sizes are raised to 0.
    w->SetDimensions(-3, -3);
    EXPECT_EQ(w->width(), 0);
    EXPECT_EQ(w->height(), 0);

    // The base widget has no native size: MakePixelPerfect leaves it.
    w->SetAspect(UiAspect::Free);
    w->SetDimensions(10, 10);
    w->MakePixelPerfect();
    EXPECT_EQ(w->width(), 10);

    // A texture widget takes the texture's size; under an aspect rule the ratio follows.
    auto* tex = SceneObject::Create("t", rootObject)->AddComponent<UiTexture>();
    EXPECT_FALSE(tex->hasContent());
    tex->MakePixelPerfect();
    EXPECT_EQ(tex->width(), 100);
    tex->SetMainTexture(Assets::Create<Texture2D>(64, 16, TextureFormat::Alpha8, false, false));
    tex->SetAspect(UiAspect::BasedOnHeight);
    // The widget takes the texture's 64 x 16, and the locked ratio becomes 64 / 16 = 4 instead of
    // pulling the width back to the earlier ratio.
    tex->MakePixelPerfect();
    EXPECT_EQ(tex->width(), 64);
    EXPECT_EQ(tex->height(), 16);
    EXPECT_FLOAT_EQ(tex->aspectRatio(), 4.0f);
    // The height leads, so the width becomes 10 * 4.
    tex->SetHeight(10);
    EXPECT_EQ(tex->width(), 40);
}

TEST_F(UiGeometry, AlphasMultiplyDownThePanelsAndChangesAreCounted) {
    auto* outer = SceneObject::Create("outer", rootObject)->AddComponent<UiPanel>();
    auto* inner = SceneObject::Create("inner", &outer->sceneObject())->AddComponent<UiPanel>();
    SceneObject* o = SceneObject::Create("label", &inner->sceneObject());
    auto* label = o->AddComponent<UiLabel>();
    outer->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    label->SetAlpha(0.8f);
    // A widget belongs to the nearest panel above it, not to the outermost.
    EXPECT_EQ(label->panel(), inner);
    // 0.5 * 0.5 for the two panels; the label's own 0.8 then brings it to 0.2.
    EXPECT_FLOAT_EQ(inner->finalAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(label->finalAlpha(), 0.2f);
    // Alphas above 1 are clamped when set.
    outer->SetAlpha(7);
    EXPECT_FLOAT_EQ(outer->alpha(), 1.0f);

    // Read here because building the label and setting its alpha may already have counted; just
    // the difference is checked.
    const auto before = label->changeCount();
    label->SetText("hi");
    label->SetText("hi");  // same value: no change
    label->SetColor(Color(1, 0, 0, 0.8f));
    label->MarkAsChanged();
    // The first SetText, SetColor and MarkAsChanged count. MarkAsChanged does so although no value
    // differs.
    EXPECT_EQ(label->changeCount(), before + 3);
    EXPECT_EQ(label->color(), Color(1, 0, 0, 0.8f));
    // The font size has a floor of 1.
    label->SetFontSize(0);
    EXPECT_EQ(label->fontSize(), 1);

    auto* bar = o->AddComponent<UiProgressBar>();
    struct Case {
        float in, out;
    };
    // Values are clamped to 0..1, and not-a-number ends up at 0 instead of passing through.
    for (const Case c : {Case{-1, 0}, Case{0.25f, 0.25f}, Case{2, 1}, Case{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        bar->SetValue(c.in);
        EXPECT_FLOAT_EQ(bar->value(), c.out) << c.in;
    }
}

}  // namespace
