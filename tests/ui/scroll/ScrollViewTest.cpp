// The scroll view: whole-unit steps, restriction and springs, the press-drag-release
// cycle through the forwarder, the wheel, the late-frame glide, and what an unbound view
// refuses.
#include <cmath>
#include <string>
#include <vector>

#include "ScrollFixture.h"

using engine::Vector3;

namespace scrolltest {
namespace {

using ScrollViewTest = ScrollFixture;

TEST_F(ScrollViewTest, MovementIsHandedOutInWholeStepsWithTheFloorCarried) {
    Bind();
    std::vector<Vector3> steps;
    view->onDragScroll = [&](Vector3 s) { steps.push_back(s); };
    struct Case {
        Vector3 move;
        std::vector<Vector3> steps;
        float keepX;
    };
    const Case cases[] = {
        {{-0.3f, 0, 0}, {{-1, 0, 0}}, 0.7f},
        {{0.3f, 0, 0}, {{1, 0, 0}}, 0.0f},
        {{0.4f, 0, 0}, {}, 0.4f},
        {{2.9f, -0.2f, 5}, {{3, -1, 0}}, 0.3f},
    };
    for (const Case& c : cases) {
        steps.clear();
        view->MoveRelative(c.move);
        EXPECT_EQ(steps, c.steps) << c.move.x;
        EXPECT_NEAR(view->basedOnDelta().x, c.keepX, 1e-5f) << c.move.x;
    }
    // A step clears the cached bounds: MoveRelative answers true while they are not computed.
    view->bounds();
    EXPECT_FALSE(view->MoveRelative({0.1f, 0, 0}));
    EXPECT_TRUE(view->MoveRelative({1, 0, 0}));
}

TEST_F(ScrollViewTest, RestrictionCountsASmallOffsetAsInsideAndSpringsBackOnlyWithItsContent) {
    Bind();
    // Content past the top edge by 2^-10 (0.00098, exact in floats): inside.
    listObject->transform().SetLocalPosition({0, 0.0009765625f, 0});
    view->ClearBounds();
    EXPECT_FALSE(view->RestrictWithinBounds(false));
    EXPECT_EQ(viewObject->GetComponent<SpringScroll>(), nullptr);
    EXPECT_FLOAT_EQ(ListY(), 0.0009765625f);
    // 100 above: not instant, so a spring of strength 13 carries it back in whole steps. Its
    // frames that travel 0.005 or less hand out nothing, so it arrives a few hundredths short.
    listObject->transform().SetLocalPosition({0, 100, 0});
    view->ClearBounds();
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    SpringScroll* spring = viewObject->GetComponent<SpringScroll>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->strength, 13);
    EXPECT_NEAR(spring->target.y, -100, 1e-4f);
    Frames(120);
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(ListY(), std::floor(ListY()));
    EXPECT_NEAR(ListY() + view->basedOnDelta().y, 0, 0.05f);
    // Instant: moved at once by whole steps.
    listObject->transform().SetLocalPosition({0, 50, 0});
    view->ClearBounds();
    EXPECT_TRUE(view->RestrictWithinBounds(true));
    EXPECT_FLOAT_EQ(ListY(), 0);
    // Another side: true, but nothing springs.
    view->side = M3UIScrollView::SideEffect::ScrollTile;
    listObject->transform().SetLocalPosition({0, 50, 0});
    view->ClearBounds();
    spring->SetEnabled(false);
    EXPECT_TRUE(view->RestrictWithinBounds(false));
    EXPECT_FALSE(spring->enabled());
    EXPECT_FLOAT_EQ(ListY(), 50);
}

TEST_F(ScrollViewTest, ASpringArrivesAndRepeatsItsLastStepOrStaysIdleWithoutAStepAction) {
    Bind();
    std::vector<Vector3> steps;
    view->onDragScroll = [&](Vector3 s) { steps.push_back(s); };
    // Within the threshold at once: it disables itself and passes its movement once more.
    SpringScroll* spring = SpringScroll::Begin(*viewObject, {0, 0.004f, 0}, 13, 1);
    Frame();
    EXPECT_FALSE(spring->enabled());
    const float d = spring->travelled().y;
    EXPECT_GT(d, 0);
    EXPECT_NEAR(view->basedOnDelta().y, d, 1e-7f);
    EXPECT_TRUE(steps.empty());
    // Reused by the next start, which enables it; 30 up arrive in whole steps (frames of 0.005
    // or less hand out nothing, so the last hundredths may stay behind).
    SpringScroll* again = SpringScroll::Begin(*viewObject, {0, 30, 0}, 13, 1);
    EXPECT_EQ(again, spring);
    EXPECT_TRUE(spring->enabled());
    Frames(200);
    EXPECT_FALSE(spring->enabled());
    float total = 0;
    for (const Vector3& s : steps) total += s.y;
    EXPECT_NEAR(total + view->basedOnDelta().y, 30, 0.05f);
    EXPECT_EQ(total, std::floor(total + view->basedOnDelta().y));
    // A spring for a side without a step action stays enabled and moves nothing.
    SpringScroll::Begin(*viewObject, {0, 30, 0}, 13, 3);
    const float before = ListY();
    Frames(10);
    EXPECT_TRUE(spring->enabled());
    EXPECT_FLOAT_EQ(ListY(), before);
    // A new spring made for such a side disables itself before its first frame.
    engine::SceneObject* other = engine::SceneObject::Create("other", rootObject);
    SpringScroll* idle = SpringScroll::Begin(*other, {0, 5, 0}, 13, 0);
    Frame();
    EXPECT_FALSE(idle->enabled());
}

TEST_F(ScrollViewTest, ATapNeitherFinishesNorSpringsAndADragDoes) {
    Bind();
    listObject->transform().SetLocalPosition({0, 0, 0});
    Tap(360, 640);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(viewObject->GetComponent<SpringScroll>(), nullptr);
    EXPECT_EQ(view->dragId(), M3UIScrollView::kNoDrag);
    // Up by 150 pixels: out past the top edge, halved once outside, sprung back after.
    DragBy(360, 640, 0, 150, 6);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    // The release of the press, after the drag end, still forgets the drag's touch.
    EXPECT_EQ(view->dragId(), M3UIScrollView::kNoDrag);
    EXPECT_GT(ListY(), 0);
    EXPECT_LT(ListY(), 150);  // halved while outside
    EXPECT_EQ(ListY(), std::floor(ListY()));
    ASSERT_NE(viewObject->GetComponent<SpringScroll>(), nullptr);
    Frames(240);
    EXPECT_LE(view->ConstrainOffset().Magnitude(), 1.0f);
    EXPECT_EQ(ListY(), std::floor(ListY()));
    EXPECT_FALSE(view->shouldMoveState());
    EXPECT_EQ(view->momentum(), (Vector3{0, 0, 0}));
}

TEST_F(ScrollViewTest, WithoutSmoothDragStartNoReleaseFinishes) {
    view->smoothDragStart = false;
    Bind();
    DragBy(360, 640, 0, -60, 4);
    EXPECT_EQ(finished, 0);
    EXPECT_LT(ListY(), 0);
}

TEST_F(ScrollViewTest, MomentumClampsEverySampleAndNeverSprings) {
    view->dragEffect = M3UIScrollView::DragEffect::Momentum;
    Bind();
    DragBy(360, 640, 0, 300, 5);
    for (float m : movesAfterSample) EXPECT_LT(m, 1.0f);
    Frames(60);
    EXPECT_LT(view->ConstrainOffset().Magnitude(), 1.0f);
    EXPECT_EQ(viewObject->GetComponent<SpringScroll>(), nullptr);
}

TEST_F(ScrollViewTest, FittingContentWithDisableDragIfFitsDoesNotMove) {
    view->disableDragIfFits = true;
    Bind();
    DragBy(360, 640, 0, 80, 4);
    EXPECT_FALSE(view->shouldMoveState());
    EXPECT_FLOAT_EQ(ListY(), 0);
    EXPECT_EQ(finished, 0);
    // Taller than the panel, it moves.
    Item(-300, 100);
    listObject->transform().SetLocalPosition({0, 0, 0});
    DragBy(360, 640, 0, 40, 4);
    EXPECT_GT(ListY(), 0);
}

TEST_F(ScrollViewTest, AZeroScaleLocksItsAxis) {
    view->scale = {0, 1, 1};
    Bind();
    DragBy(360, 640, 60, -60, 4);
    EXPECT_FLOAT_EQ(ListX(), 0);
    EXPECT_LT(ListY(), 0);
    // The wheel's momentum and the spring keep x too.
    view->scrollWheelFactor = 1;
    listObject->transform().SetLocalPosition({0, 0, 0});
    view->Scroll(-5);
    Frames(120);
    EXPECT_FLOAT_EQ(ListX(), 0);
}

TEST_F(ScrollViewTest, TheWheelAccumulatesRestartsOnASignChangeAndIgnoresAFactorOf0) {
    Bind();
    struct Case {
        float delta;
        float scroll;
    };
    view->Scroll(5);
    EXPECT_EQ(view->scrollAmount(), 0);  // factor 0: ignored
    EXPECT_FALSE(view->shouldMoveState());
    view->scrollWheelFactor = 2;
    for (const Case c : {Case{1, 2}, Case{2, 6}, Case{-1, -2}, Case{-1, -4}, Case{0, 0}, Case{3, 6}, Case{-0.5f, -1}}) {
        view->Scroll(c.delta);
        EXPECT_EQ(view->scrollAmount(), c.scroll) << c.delta;
    }
    // Through the forwarder from the input: a wheel up over the panel glides the list down
    // by whole units and the spring brings it back inside.
    view->Scroll(0);
    Frames(200);
    const float rest = ListY();
    input->Mouse(engine::InputEvent::Action::Moved, 360, 640);
    input->Wheel(4);
    Frame();
    EXPECT_GT(view->scrollAmount(), 0);
    Frames(300);
    EXPECT_EQ(ListY(), std::floor(ListY()));
    EXPECT_LE(view->ConstrainOffset().Magnitude(), 1.0f);
    EXPECT_FALSE(view->shouldMoveState());
    (void)rest;
}

TEST_F(ScrollViewTest, AnUnboundViewOrOneWithoutAPanelDoesNothing) {
    // Before ForcePreAwake.
    EXPECT_FALSE(view->bound());
    EXPECT_FALSE(view->RestrictWithinBounds(true));
    EXPECT_EQ(view->ConstrainOffset(), (Vector3{0, 0, 0}));
    view->scrollWheelFactor = 1;
    view->Scroll(3);
    EXPECT_EQ(view->scrollAmount(), 0);
    listObject->transform().SetLocalPosition({0, 300, 0});
    DragBy(360, 640, 0, 60, 3);
    Frames(10);
    EXPECT_FLOAT_EQ(ListY(), 300);
    EXPECT_EQ(view->basedOnDelta(), (Vector3{0, 0, 0}));
    // Bound, but its panel gone.
    Bind();
    engine::Object::DestroyImmediate(panel);
    EXPECT_FALSE(view->RestrictWithinBounds(true));
    EXPECT_EQ(view->ConstrainOffset(), (Vector3{0, 0, 0}));
    DragBy(360, 640, 0, 60, 3);
    view->Scroll(3);
    Frames(10);
    EXPECT_FLOAT_EQ(ListY(), 300);
    EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace scrolltest
