// The layout stickers: what the stretched sticker measures (root scaling, padding, no
// camera), when it measures again, its listeners; the box, delegate and constraint
// stickers applied to a measured container.
#include <string>
#include <vector>

#include "engine/BoxCollider.h"
#include "engine/UiPanel.h"
#include "engine/UiSprite.h"
#include "engine/ui/UiTestSupport.h"
#include "ui/scroll/M3SVSettings.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/scroll/UiScrollParts.h"
#include "ui/widgets/ConstraintSticker.h"
#include "ui/widgets/DelegateSticker.h"
#include "ui/widgets/ResizeBoxSticker.h"
#include "ui/widgets/StretchedSticker.h"

using engine::SceneObject;
using engine::Vector3;

namespace {

// Measures a container in UI units and applies the other stickers to it. The stretched sticker
// starts at 2 x 2, measures in its first frame or when DoStretched() is called, and then runs its
// listeners; box, delegate and constraint stickers take the result as the area to fit. Most tests
// fix the screen size first, then start the container, then add the dependent sticker. A test that
// needs a sticker or listener to wait for the stretch creates the container unstarted.
class StickerTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UiScrollParts::Register();
    }
    // A container with a sticker under the root; started by a frame unless `start` is off.
    StretchedSticker* Container(bool runOnlyOnce = true, bool start = true) {
        mContainer = SceneObject::Create("container", rootObject);
        auto* sticker = mContainer->AddComponent<StretchedSticker>();
        // Set before the frame, because the first stretch in that frame already depends on it.
        sticker->runOnlyOnce = runOnlyOnce;
        if (start) Frame();
        return sticker;
    }
    SceneObject* mContainer = nullptr;
};

TEST_F(StickerTest, TheStickerMeasuresTheScreenInUiUnits) {
    struct Case {
        int screenW, screenH, activeHeight;
        engine::Vector2 padding;
        int w, h;
    };
    // The screen is scaled by the root's height over the screen's: 1080 x 2160 with a root of 1280
    // gives 1080 * 1280 / 2160 = 640 wide. Padding is then subtracted and the rest rounded down:
    // 720 - 10.5 = 709.5 gives 709, and 1280 - 0.5 = 1279.5 gives 1279.
    const Case cases[] = {
        {1080, 2160, 1280, {0, 0}, 640, 1280},    // scaled to the root's height
        {1080, 2160, 2160, {0, 0}, 1080, 2160},   // adjustment exactly 1: pixels as they are
        {720, 1280, 1280, {80, 0}, 640, 1280},    // the puzzle's container
        {720, 1280, 1280, {10.5f, 0.5f}, 709, 1279},  // floor after the padding
        {1440, 2560, 1280, {0, 0}, 720, 1280},
    };
    for (const Case& c : cases) {
        // The screen and the root are set before the sticker exists, so its first stretch sees
        // only this case's sizes.
        engine::Screen::SetResolution(c.screenW, c.screenH, false);
        root->SetActiveHeight(c.activeHeight);
        SceneObject* o = SceneObject::Create("c", rootObject);
        auto* sticker = o->AddComponent<StretchedSticker>();
        sticker->borderPadding = c.padding;
        EXPECT_EQ(sticker->rawWidth(), 2);
        Frame();
        EXPECT_TRUE(sticker->GetIsStarted());
        EXPECT_EQ(sticker->rawWidth(), c.w) << c.screenW << "x" << c.screenH << " root " << c.activeHeight;
        EXPECT_EQ(sticker->rawHeight(), c.h) << c.screenW << "x" << c.screenH << " root " << c.activeHeight;
        EXPECT_EQ(sticker->GetRawWidth(), c.w);
        EXPECT_FALSE(sticker->enabled());  // run once: disabled after its stretch
        // A run-once sticker also answers screen changes, so it is removed before the next case
        // sets another resolution.
        engine::Object::DestroyImmediate(o);
    }
}

TEST_F(StickerTest, WithoutACameraOnItsLayerNothingIsMeasuredAndNoListenerRuns) {
    // The camera now draws layer 11 alone, and the container is not on it.
    camera->cullingMask = 1 << 11;
    StretchedSticker* sticker = Container(true, false);
    int heard = 0;
    sticker->AddOnStretched([&] { ++heard; }, false);
    sticker->AddOnAfterStretched([&] { ++heard; }, false);
    Frame();
    // Being started doesn't mean being measured: the flag is true while the size is still the
    // initial 2 x 2.
    EXPECT_TRUE(sticker->GetIsStarted());
    EXPECT_EQ(sticker->rawWidth(), 2);
    EXPECT_EQ(sticker->rawHeight(), 2);
    EXPECT_EQ(heard, 0);
    // On its layer, the same sticker measures.
    mContainer->SetLayer(11);
    sticker->DoStretched();
    EXPECT_EQ(sticker->rawWidth(), 720);
    // The failed attempt did not use up the listeners; both run now, once each.
    EXPECT_EQ(heard, 2);
}

TEST_F(StickerTest, AResizeStretchesAgainOnlyARunOnceSticker) {
    StretchedSticker* once = Container(true);
    StretchedSticker* lasting = Container(false);
    std::vector<std::string> heard;
    once->AddOnStretched([&] { heard.push_back("once " + std::to_string(once->rawWidth())); }, false);
    lasting->AddOnStretched([&] { heard.push_back("lasting"); }, false);
    // 1000 * 1280 / 2000 = 640. The listener runs inside this call, without a frame, and although
    // the sticker was disabled after its first stretch.
    engine::Screen::SetResolution(1000, 2000, false);  // the root scales 1000 x 2000 to 640 x 1280
    EXPECT_EQ(once->rawHeight(), 1280);
    EXPECT_EQ(heard, (std::vector<std::string>{"once 640"}));
    // The lasting sticker ignores the resize itself and still has its old width.
    EXPECT_EQ(lasting->rawWidth(), 720);
    // Destroyed, it no longer listens.
    engine::Object::DestroyImmediate(once);
    const int listeners = engine::Screen::resizeListenerCount();
    engine::Screen::SetResolution(900, 2000, false);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(listeners, 1);
}

TEST_F(StickerTest, ListenersRunInOrderOnceWhenOneShotAndNotAfterTheirOwnerIsGone) {
    StretchedSticker* sticker = Container(true, false);
    std::vector<std::string> heard;
    SceneObject* owner = SceneObject::Create("owner");
    // Added first but heard last: this goes into a second list, which runs after all the
    // onStretched listeners.
    sticker->AddOnAfterStretched([&] { heard.push_back("after"); }, false);
    sticker->AddOnStretched([&] { heard.push_back("one-shot"); }, true);
    // The last argument ties the listener to an object; once that is destroyed, the listener is
    // passed over.
    sticker->AddOnStretched([&] { heard.push_back("owned"); }, false, owner);
    sticker->AddOnStretched([&] { heard.push_back("lasting"); }, false);
    sticker->DoStretched();
    EXPECT_EQ(heard, (std::vector<std::string>{"one-shot", "owned", "lasting", "after"}));
    heard.clear();
    engine::Object::DestroyImmediate(owner);
    sticker->DoStretched();
    // The one-shot listener was used up by the first stretch and the owned one went with its
    // owner, so two remain.
    EXPECT_EQ(heard, (std::vector<std::string>{"lasting", "after"}));
    heard.clear();
    // Set replaces the list; Clear empties onStretched only.
    sticker->SetOnStretched([&] { heard.push_back("set"); }, false);
    sticker->DoStretched();
    sticker->Clear();
    sticker->DoStretched();
    // The first stretch gives "set" and "after", with "lasting" replaced; the second, after
    // Clear(), gives "after" alone.
    EXPECT_EQ(heard, (std::vector<std::string>{"set", "after", "after"}));
}

TEST_F(StickerTest, TheBoxStickerSizesItsWidgetAndCollider) {
    engine::Screen::SetResolution(1080, 2160, false);  // 640 x 1280 units
    StretchedSticker* sticker = Container(true);
    ASSERT_EQ(sticker->rawWidth(), 640);
    SceneObject* box = SceneObject::Create("box", rootObject);
    auto* sprite = box->AddComponent<engine::UiSprite>();
    sprite->SetPivot(engine::UiPivot::TopLeft);
    auto* collider = box->AddComponent<engine::BoxCollider>();
    // A depth of its own, to show that resizing moves the centre in x and y and keeps z.
    collider->center = {0, 0, 3};
    auto* resize = box->AddComponent<ResizeBoxSticker>();
    resize->widgetContainer = mContainer;
    resize->autoResizeBoxCollider = true;
    resize->borderPadding = {40, 0};
    resize->DoSticker();
    // 640 - 40 + 8 = 608, and for the height 1280 - 0 + 8 = 1288.
    EXPECT_EQ(sprite->width(), 608);
    EXPECT_EQ(sprite->height(), 1288);
    EXPECT_EQ(collider->size, (Vector3{608, 1288, 0}));
    // The pivot is the top left corner, so the middle of the box lies half the width to the right
    // and half the height down: 608 / 2 = 304 and -1288 / 2 = -644.
    EXPECT_EQ(collider->center, (Vector3{304, -644, 3}));  // the pivot's offset
    // Halves to even: 0.5 * 641 = 320.5 gives 320 + 8.
    mContainer->transform().SetLocalScale({0.5f, 1, 1});
    // A negative padding widens: 640 + 1 = 641. The container's scale of 0.5 applies to that, and
    // the 8 is added after scaling; added before, it would be halved as well.
    resize->borderPadding = {-1, 0};
    resize->DoSticker();
    EXPECT_EQ(sprite->width(), 328);
}

TEST_F(StickerTest, TheDelegateStickerPinsToTheAnchorAndRoundsHalvesToEven) {
    engine::Screen::SetResolution(1080, 2160, false);
    Container(true);
    struct Case {
        std::int32_t side;
        engine::Vector2 padding;
        Vector3 at;
    };
    // The container reaches from -320 to 320 and from -640 to 640 about its middle. The padding is
    // added to the chosen point, so TopRight with {-20, -30} gives 320 - 20 = 300 and 640 - 30 =
    // 610.
    const Case cases[] = {
        {7, {-20, -30}, {300, 610, 0}},   // TopRight
        {5, {2.5f, 3.5f}, {2, 4, 0}},     // Center: 2.5 to 2, 3.5 to 4
        {0, {0, 0}, {-320, -640, 0}},     // None: left, bottom
        {1, {0, 0}, {0, 640, 0}},         // Top
        {4, {0, 0}, {320, 0, 0}},         // Right
        {9, {0, 0}, {320, -640, 0}},      // BottomRight
        {42, {0, 0}, {-320, -640, 0}},    // outside the table: BottomLeft
    };
    for (const Case& c : cases) {
        SceneObject* o = SceneObject::Create("label", rootObject);
        // The 7s must be overwritten, while the depth is kept but rounded: 2.5 lies halfway and
        // goes to the even 2.
        o->transform().SetLocalPosition({7, 7, 2.5f});
        auto* delegate = o->AddComponent<DelegateSticker>();
        delegate->widgetContainer = mContainer;
        delegate->side = static_cast<DelegateSticker::Side>(c.side);
        delegate->borderPadding = c.padding;
        delegate->DoSticker();
        EXPECT_EQ(o->transform().localPosition(), (Vector3{c.at.x, c.at.y, 2})) << c.side;
        engine::Object::DestroyImmediate(o);
    }
    // Created after the start, a delegate applies at once; before it, after the stretch.
    SceneObject* early = SceneObject::Create("early", rootObject);
    early->SetActive(false);
    auto* waiting = early->AddComponent<DelegateSticker>();
    waiting->widgetContainer = mContainer;
    waiting->side = DelegateSticker::Side::TopRight;
    early->SetActive(true);
    // No frame has run since it was switched on: the container was measured earlier, so the corner
    // is taken at once.
    EXPECT_EQ(early->transform().localPosition(), (Vector3{320, 640, 0}));
}

TEST_F(StickerTest, TheConstraintStickerFitsTheViewBetweenItsMarkers) {
    // Left unstarted, so that the constraint wakes first and has to wait for the stretch.
    StretchedSticker* sticker = Container(true, false);
    // The scroll area: settings and the sticker on "area", the markers 700 apart, the view
    // (with its list as tabGo) below the anchor.
    SceneObject* area = SceneObject::Create("area", rootObject);
    area->SetActive(false);
    SceneObject* top = SceneObject::Create("top", area);
    // The markers are 350 + 350 = 700 apart across and 20.4 + 20 = 40.4 up; the height is expected
    // as 41.
    top->transform().SetLocalPosition({350, 20.4f, 0});
    SceneObject* bottom = SceneObject::Create("bottom", area);
    bottom->transform().SetLocalPosition({-350, -20, 0});
    SceneObject* anchor = SceneObject::Create("anchor", area);
    SceneObject* bar = SceneObject::Create("bar", anchor);
    bar->AddComponent<engine::UiSprite>();
    SceneObject* view = SceneObject::Create("view", anchor);
    auto* panel = view->AddComponent<engine::UiPanel>();
    auto* scroll = view->AddComponent<M3UIScrollView>();
    SceneObject* list = SceneObject::Create("list", view);
    list->AddComponent<M3UIScrollObjects>();
    SceneObject* drag = SceneObject::Create("drag", view);
    auto* collider = drag->AddComponent<engine::BoxCollider>();
    // The constraint itself is given only markers and a container; the anchor, bar, list and
    // collider reach it through these settings on the same object.
    auto* settings = area->AddComponent<M3SVSettings>();
    settings->TopSticker = anchor;
    settings->TabBarIn = bar->GetComponent<engine::UiSprite>();
    settings->tabGo = list;
    settings->dragInst = collider;
    auto* constraint = area->AddComponent<ConstraintSticker>();
    constraint->kTopPosition = top;
    constraint->kBottomPosition = bottom;
    constraint->kConstraint = ConstraintSticker::Constraint::Horizontal;
    constraint->widgetContainer = mContainer;
    area->SetActive(true);
    EXPECT_EQ(sticker->onAfterStretched.size(), 1u);
    Frame();  // the sticker starts and stretches
    EXPECT_EQ(anchor->transform().localPosition(), (Vector3{0, 0, 0}));
    EXPECT_EQ(panel->baseClipRegion(), (engine::Vector4{0, 0, 700, 41}));
    // The collider is 20 larger than the clip area across the scroll direction only: 41 + 20 = 61
    // here, and 200 + 20 = 220 in the vertical fit further down.
    EXPECT_EQ(collider->size, (Vector3{700, 61, 0}));
    EXPECT_EQ(bar->transform().localPosition(), (Vector3{-105, 0, 0}));
    EXPECT_EQ(bar->GetComponent<engine::UiSprite>()->width(), 700);
    EXPECT_EQ(bar->GetComponent<engine::UiSprite>()->height(), 2);
    // The left edge is at -350, so the list starts 105 inside it. The vertical fit has the same
    // distance: 250 - 105 = 145.
    EXPECT_EQ(list->transform().localPosition(), (Vector3{-245, 0, 0}));
    EXPECT_FALSE(top->activeSelf());
    EXPECT_FALSE(bottom->activeSelf());

    // The vertical fits, by hand: 500 high, softness 4.
    panel->SetClipSoftness({0, 4});
    struct Case {
        ConstraintSticker::Constraint constraint;
        Vector3 tab;
    };
    // Top and bottom mirror each other at 145 and -145, and both centred modes put the list at 0.
    for (const Case c : {Case{ConstraintSticker::Constraint::Vertical, {0, 145, 0}},
                         Case{ConstraintSticker::Constraint::VerticalBottom, {0, -145, 0}},
                         Case{ConstraintSticker::Constraint::VerticalCenter, {0, 0, 0}},
                         Case{ConstraintSticker::Constraint::HorizontalCenter, {0, 0, 0}}}) {
        constraint->SetConstraintScroll(c.constraint == ConstraintSticker::Constraint::HorizontalCenter ? 700 : 200,
                                        500, c.constraint);
        EXPECT_EQ(list->transform().localPosition(), c.tab) << static_cast<int>(c.constraint);
    }
    EXPECT_EQ(scroll->bound(), false);  // no list bound it: the view stays inert
    // Fitted again because the loop ended with a horizontal mode; the checks below, down to the
    // last clip region, rely on this 200 x 500 fit.
    constraint->SetConstraintScroll(200, 500, ConstraintSticker::Constraint::Vertical);
    EXPECT_EQ(bar->transform().localPosition(), (Vector3{0, 111, 0}));
    EXPECT_EQ(collider->size, (Vector3{220, 500, 0}));
    // Any other axis changes nothing.
    list->transform().SetLocalPosition({1, 1, 0});
    // The value 4 is cast in as an axis without a fit; had it been applied, the clip region would
    // be 10 x 10.
    constraint->SetConstraintScroll(10, 10, static_cast<ConstraintSticker::Constraint>(4));
    EXPECT_EQ(list->transform().localPosition(), (Vector3{1, 1, 0}));
    EXPECT_EQ(panel->baseClipRegion(), (engine::Vector4{0, 0, 200, 500}));
}

}  // namespace
