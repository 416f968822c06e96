// The bubble widget: its start values, binding a record (held, not copied), the reset before
// every set-up, the copy burst, the effect parents with and without a puzzle, the disable
// step, a missing layer, and handles once the widget went back to its pool.
#include <gtest/gtest.h>

#include <memory>

#include "BoardFixture.h"
#include "elements/BubbleEffects.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSound.h"
#include "board/BubbleType.h"
#include "board/EntityAIHandler.h"
#include "engine/Animator.h"
#include "engine/Tweens.h"
#include "support/TestSupport.h"

namespace board_test {
namespace {

using BubbleData::Bubble;

// The tests share one pattern: spawn a widget from its pool, bind a record, then read the widget's
// public fields. HandedOut() counts what is out of the pools, so a widget alone gives 1 and each
// pooled effect adds one more.
class BubbleWidgetTest : public BoardFixture {
protected:
    // A gtest ASSERT cannot be used in a function that returns a value, so a failed spawn is only
    // recorded here and the null still reaches the caller.
    BubbleWidget* Spawn(engine::SceneObject* parent = nullptr) {
        BubbleWidget* w = BubbleWidget::Create(parent);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Makes a fresh record at point (1, 2) on every call. A second Bind on the same widget
    // therefore replaces the record instead of changing the one already held.
    void Bind(BubbleWidget* w, std::int32_t c, std::int32_t t, std::int32_t initState = 0) {
        w->SetData(std::make_shared<Bubble>(1, 2, c, t), initState, 0);
    }
    // The look a layer must have after a reset: 64 by 64, free aspect, white, inactive, at the
    // origin with scale one. The ASSERT leaves only this helper, so a null layer ends these checks
    // while the calling test runs on.
    static void ExpectRestingLayers(BubbleWidget* w) {
        for (engine::UiSprite* s : {w->mBubbleSprite.Get(), w->mBubbleSprite2.Get(), w->mBubbleInSpr.Get()}) {
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->width(), 64);
            EXPECT_EQ(s->height(), 64);
            EXPECT_EQ(s->aspect(), engine::UiAspect::Free);
            EXPECT_EQ(s->color(), (engine::Color{1, 1, 1, 1}));
            EXPECT_FALSE(s->sceneObject().activeSelf());
            EXPECT_EQ(s->transform().localPosition(), engine::Vector3(0, 0, 0));
            EXPECT_EQ(s->transform().localScale(), engine::Vector3(1, 1, 1));
        }
    }
};

TEST_F(BubbleWidgetTest, ANewWidgetHasItsStartValuesAndItsLayers) {
    BubbleWidget* w = Spawn();
    // The record is readable before the first SetData. The comparison dereferences it, so it tests
    // the values and not which object is held.
    EXPECT_EQ(*w->mBubbleInfo, Bubble(0, 0, 0, 0));
    EXPECT_EQ(w->mBrokenState, BrokenState::Full);
    EXPECT_EQ(w->matchedColor, -1);
    EXPECT_EQ(w->mBoxingPoint, BlockPoint(0, 0));
    EXPECT_EQ(w->mDropFall, 1.0f);
    EXPECT_EQ(w->mDropPostion2, -1.0f);
    EXPECT_FALSE(w->mParabolaAppear);
    EXPECT_EQ(BubbleWidget::DropSpeed0, 0.64f);
    EXPECT_EQ(BubbleWidget::DropGravity, 3.2f);
    // The three layers have consecutive base depths, inner sprite lowest. An offset is added to
    // each base, so 4 turns 10, 11, 12 into 14, 15, 16 and the drawing order stays the same.
    EXPECT_EQ(w->mDepthInSpr, 10);
    EXPECT_EQ(w->mDepthSprite, 11);
    EXPECT_EQ(w->mDepthSprite2, 12);
    // This string is also the id under which the disable test registers a tween, so it has to be
    // unique to the widget's object.
    EXPECT_EQ(w->SceneObjectUniqueIDStr, std::to_string(w->sceneObject().GetInstanceID()));
    w->SetDepthOffset(4);
    EXPECT_EQ(w->mBubbleInSpr->depth(), 14);
    EXPECT_EQ(w->mBubbleSprite->depth(), 15);
    EXPECT_EQ(w->mBubbleSprite2->depth(), 16);
}

TEST_F(BubbleWidgetTest, BindingReadsPointsAndTheMatchColourFromTheHeldRecord) {
    BubbleWidget* w = Spawn();
    auto record = std::make_shared<Bubble>(2, 3, 23, BubbleType::Normal);
    w->SetData(record, 0, 0);
    // Comparing the shared pointers proves that the widget holds this very object. The edits to
    // the record further down rely on that.
    EXPECT_EQ(w->mBubbleInfo, record);
    // Colour 23 on a normal bubble gives no match colour, shown as -1; colour 3 below is taken
    // over as it is.
    EXPECT_EQ(w->matchedColor, -1);
    EXPECT_EQ(w->mMatchScore, 10);
    EXPECT_EQ(w->mDropScore, 20);
    EXPECT_EQ(w->mBubbleState, BubbleState::Stay);
    // A change of the caller's record shows at the next refresh.
    record->c = 3;
    record->t = BubbleType::Bomb;
    // Nothing tells the widget that its record changed. Colour and scores are derived values and
    // stay as they were until this call reads the record again.
    w->DoDataExchange();
    EXPECT_EQ(w->matchedColor, 3);
    EXPECT_EQ(w->mMatchScore, 0);
    EXPECT_EQ(w->mDropScore, 0);
    record->t = BubbleType::Yeti;  // no score entry
    // A non-zero time is set first, so that the zero checked after the refresh must come from the
    // refresh itself.
    w->effectTime = 0.3f;
    w->DoDataExchange();
    EXPECT_EQ(w->mMatchScore, 0);
    EXPECT_EQ(w->effectTime, 0.0f);
    // A bound widget rebinds to a new state.
    w->mBubbleState = BubbleState::Match;
    w->mBrokenState = BrokenState::Damage;
    // A null record is accepted: the widget ends up with a default Bubble, so mBubbleInfo can
    // still be dereferenced. The states dirtied just above must be back at Stay and Full.
    w->SetData(nullptr, 0, 0);
    EXPECT_EQ(*w->mBubbleInfo, Bubble());
    EXPECT_EQ(w->mBubbleState, BubbleState::Stay);
    EXPECT_EQ(w->mBrokenState, BrokenState::Full);
}

TEST_F(BubbleWidgetTest, ARebindToNormalLeavesNoLookOfAWoodPiece) {
    // The hook stands in for a set-up that changes everything a reset must undo: size, aspect,
    // colour, activity, position, and two pooled objects.
    BubbleWidget::SetSetupHook([](BubbleWidget& w) {
        // Other types leave at once, so after the rebind to Normal the layers show the reset alone
        // and nothing the hook did.
        if (w.mBubbleInfo->t != BubbleType::Wood) return;
        w.mBubbleSprite->SetDimensions(180, 120);
        w.mBubbleSprite->SetAspect(engine::UiAspect::BasedOnWidth);
        w.mBubbleSprite->SetColor({0.5f, 0.4f, 0.2f, 1});
        w.mBubbleSprite->sceneObject().SetActive(true);
        w.mBubbleSprite->transform().SetLocalPosition({30, -26, 0});
        w.mBubbleEtc = TemplatePoolExtensions::SpawnSceneObject(&w.sceneObject(), CopyCrackerHandler::kTemplate);
        engine::SceneObject* wings =
            TemplatePoolExtensions::SpawnSceneObject(&w.sceneObject(), CopyCrackerHandler::kTemplate);
        // The widget is linked to this pooled object only through the animator on it. Releasing
        // the animator therefore has to send the whole object back, or the count below would stay
        // at 2.
        w.animator = wings->AddComponent<engine::Animator>();
    });
    BubbleWidget* w = Spawn();
    Bind(w, 3, BubbleType::Wood);
    // The widget, the etc object and the wings make 3. After the rebind only the widget is still
    // out.
    EXPECT_EQ(HandedOut(), 3u);
    EXPECT_TRUE(w->mBubbleEtc);
    EXPECT_EQ(w->mBubbleSprite->width(), 180);
    Bind(w, 1, BubbleType::Normal);
    EXPECT_FALSE(w->mBubbleEtc);
    EXPECT_FALSE(w->animator);
    EXPECT_EQ(HandedOut(), 1u);
    ExpectRestingLayers(w);
    EXPECT_EQ(w->matchedColor, 1);
}

TEST_F(BubbleWidgetTest, InitStateTenPlaysTheCopySoundAndTheCrackerAtTheBubble) {
    BubbleEffects::Register();
    engine::SceneObject* parent = engine::SceneObject::Create("map");
    // With this parent, the child at local (1, 2, 0) lands at 5 + 2 * 1 = 7 and 1 + 2 * 2 = 5, the
    // world position checked below.
    parent->transform().SetPosition({5, 1, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    BubbleWidget* w = Spawn(parent);
    w->transform().SetLocalPosition({1, 2, 0});
    // Binding with state 0 first shows that the sound and the cracker come from the Copy state and
    // not from binding as such.
    Bind(w, 2, BubbleType::Normal, 0);
    EXPECT_TRUE(mSounds.empty());
    EXPECT_EQ(HandedOut(), 1u);
    Bind(w, 2, BubbleType::Normal, BubbleState::Copy);
    EXPECT_EQ(mSounds, std::vector<std::int32_t>{BubbleSound::COPY});
    EXPECT_EQ(mSounds.front(), 681);
    ASSERT_EQ(HandedOut(), 2u);
    CopyCrackerHandler* cracker = nullptr;
    engine::Scene& scene = mRuntime->scene();
    // The cracker is spawned without a parent, so it is searched among the scene roots. Inactive
    // objects are passed over, since only a running cracker counts.
    for (int i = 0; i < scene.rootCount(); ++i)
        if (auto* c = scene.GetRoot(i)->GetComponent<CopyCrackerHandler>(); c && c->sceneObject().activeSelf())
            cracker = c;
    ASSERT_NE(cracker, nullptr);
    EXPECT_EQ(cracker->transform().parent(), nullptr);
    EXPECT_EQ(cracker->transform().position(), w->transform().position());
    EXPECT_EQ(cracker->transform().position(), engine::Vector3(7, 5, 0));
    // The cracker takes the bubble's world position but not the doubled scale of the map, because
    // it is not a child of it.
    EXPECT_EQ(cracker->transform().localScale(), engine::Vector3(1, 1, 1));
    // It goes back to its pool 0.8 s later.
    const engine::PooledRef<CopyCrackerHandler> held(cracker);
    // The two checks enclose the moment of return: the handle is still valid after 75 frames and
    // empty after 85.
    Frames(75);
    EXPECT_TRUE(held);
    Frames(10);
    EXPECT_FALSE(held);
    EXPECT_EQ(HandedOut(), 1u);
}

TEST_F(BubbleWidgetTest, EffectsGoUnderTheParentWithoutAPuzzleAndUnderItsBoardsWithOne) {
    engine::SceneObject* map = engine::SceneObject::Create("map");
    BubbleWidget* w = Spawn(map);
    Bind(w, 0, BubbleType::Normal);
    // Without a puzzle both links fall back to the widget's own parent. The test binds again after
    // each change of puzzle, and the links follow.
    EXPECT_EQ(w->mEffectBoard.Get(), map);
    EXPECT_EQ(w->mGoodJobEtc.Get(), map);
    engine::SceneObject* owner = RegisterPuzzle();
    EXPECT_EQ(CrossBoard::PC(), &mPuzzle);
    Bind(w, 0, BubbleType::Normal);
    EXPECT_EQ(w->mEffectBoard.Get(), mPuzzle.effect);
    EXPECT_EQ(w->mGoodJobEtc.Get(), mPuzzle.great);
    // A puzzle whose object is gone counts as none.
    engine::Object::DestroyImmediate(owner);
    EXPECT_EQ(CrossBoard::PC(), nullptr);
    Bind(w, 0, BubbleType::Normal);
    EXPECT_EQ(w->mEffectBoard.Get(), map);
}

// Adds nothing of its own; it gives AddComponent a concrete type that the widget's creature link
// can hold.
class Creature : public EntityAIHandler {};

// Three tweens cover three ways to reach them: by the widget's string id, by a layer's transform
// and by the widget's transform. Each lasts 5 seconds and only two frames run, so none can finish
// by itself.
TEST_F(BubbleWidgetTest, TheDisableStepCompletesTweensWithoutCallbacksAndClearsTheCreature) {
    BubbleWidget* w = Spawn();
    Bind(w, 0, BubbleType::Normal);
    w->mBubbleSprite->sceneObject().SetActive(true);
    w->mBossAIObj = engine::SceneObject::Create("owl")->AddComponent<Creature>();
    int callbacks = 0;
    float tagged = 0;
    engine::Tweens::To([&] { return tagged; }, [&](float v) { tagged = v; }, 1.0f, 5.0f)
        ->SetId(engine::TweenId(w->SceneObjectUniqueIDStr))
        ->SetLoops(-1)
        ->OnComplete([&] { ++callbacks; });
    engine::Tweens::LocalMove(w->mBubbleSprite->transform(), {3, 0, 0}, 5.0f)->OnComplete([&] { ++callbacks; });
    engine::Tweens::Scale(w->transform(), 2.0f, 5.0f)->OnComplete([&] { ++callbacks; });
    Frames(2);
    // Returning the widget to its pool is what triggers the disable step; the test never calls
    // that step directly.
    TemplatePoolExtensions::GreenRecycle(&w->sceneObject());
    EXPECT_EQ(callbacks, 0);
    EXPECT_GT(tagged, 0.0f);
    EXPECT_LT(tagged, 1.0f) << "a tween that loops forever has no end: the kill stops it where it is";
    EXPECT_FALSE(engine::Tweens::IsTweening(engine::TweenId(w->SceneObjectUniqueIDStr)));
    // The scale tween had barely begun, so a value of exactly 2 shows that it was completed to its
    // end and not just stopped. The widget's own scale is not put back here.
    EXPECT_EQ(w->transform().localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0);
    // The layers are reset and the creature link is clear.
    EXPECT_FALSE(w->mBossAIObj);
    EXPECT_FALSE(w->mBubbleSprite->sceneObject().activeSelf());
    // Completing the move puts the layer at (3, 0, 0), so the reset has to come after the tweens
    // are completed. In the opposite order the layer would keep that offset.
    EXPECT_EQ(w->mBubbleSprite->transform().localPosition(), engine::Vector3(0, 0, 0));
}

TEST_F(BubbleWidgetTest, AHandleReadsNoneOnceTheWidgetWentBackToItsPool) {
    BubbleWidget* w = Spawn();
    const engine::PooledRef<BubbleWidget> held(w);
    BubbleWidget* other = Spawn();
    // The link stored in another widget has to go empty as well, just like the local handle,
    // without anyone clearing it.
    other->mHitBubble = w;
    TemplatePoolExtensions::GreenRecycle(&w->sceneObject());
    EXPECT_FALSE(held);
    EXPECT_FALSE(other->mHitBubble);
    // The same object handed out again does not revive the old handles.
    BubbleWidget* again = Spawn();
    // The rest of the test depends on the pool handing out the same object. Its address is equal
    // to the old one, so a handle must tell one hand-out from the next and cannot rely on the
    // pointer.
    EXPECT_EQ(again, w);
    EXPECT_FALSE(held);
    EXPECT_EQ(engine::PooledRef<BubbleWidget>(again).Get(), again);
}

TEST_F(BubbleWidgetTest, AMissingLayerIsSkippedByEveryLayerOperation) {
    // This template has the second sprite but neither the first nor the inner one. The calls below
    // must pass over the two empty links and still do their work on the remaining layer.
    auto* w = TemplatePoolExtensions::Spawn<BubbleWidget>(nullptr, "test/BubbleNoBBL", {0, 0, 0});
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->mBubbleSprite);
    EXPECT_FALSE(w->mBubbleInSpr);
    ASSERT_TRUE(w->mBubbleSprite2);
    // A layer that is not there leaves its base depth at 0.
    EXPECT_EQ(w->mDepthSprite, 0);
    w->SetData(std::make_shared<Bubble>(0, 0, 0, BubbleType::Cloud), 0, 3);
    w->SetBubbleTypeSprite();
    w->SetColorBubbleSize(80);
    w->SetUnifiedBubbleSize(70);
    EXPECT_EQ(w->mBubbleSprite2->depth(), 8);
    EXPECT_EQ(w->mBubbleSprite2->width(), 70);
}

TEST_F(BubbleWidgetTest, SpriteAndPlaceOperations) {
    testsupport::LogCapture log;  // the fixture has no bubble atlas
    BubbleWidget* w = Spawn();
    w->SetData(std::make_shared<Bubble>(3, 1, 0, BubbleType::Cloud), 0, 0);
    w->SetBubbleTypeSprite();
    // The sprite name is set even though no atlas can supply the picture.
    EXPECT_EQ(w->mBubbleSprite->spriteName(), "BBL-CLOUD");
    EXPECT_TRUE(w->mBubbleSprite->sceneObject().activeSelf());
    w->SetColorBubbleSize(90);
    EXPECT_EQ(w->mBubbleSprite->width(), 90);
    // SetColorBubbleSize leaves the second sprite at 64, whereas SetUnifiedBubbleSize in the test
    // above does resize that sprite.
    EXPECT_EQ(w->mBubbleSprite2->width(), 64);
    w->mBubbleState = BubbleState::Fly;
    w->SetReStayPosition();
    // The place is worked out from the record's cell (3, 1). The same call also ends the Fly
    // state, as the next check shows.
    EXPECT_EQ(w->transform().localPosition(), BubblesFooter::coordinate.PuzzleToWorld(BlockPoint(3, 1), true));
    EXPECT_TRUE(w->GetIsStay());
    BubblesFooter::PixelSizeF = 60.5f;
    w->InitSprite();
    // The fractional size 60.5 becomes 61, so the half is not cut off when it is turned into whole
    // pixels.
    EXPECT_EQ(w->mBubbleSprite->width(), 61);
}

TEST_F(BubbleWidgetTest, PropertiesReadTheRecordAndTheState) {
    BubbleWidget* w = Spawn();
    struct Case {
        std::int32_t t;
        bool (BubbleWidget::*property)() const;
    };
    const Case cases[] = {{BubbleType::Normal, &BubbleWidget::GetIsNormal},
                          {BubbleType::Rocket, &BubbleWidget::GetIsRocketBubble},
                          {BubbleType::GhostDisable, &BubbleWidget::GetIsGhostDisable},
                          {BubbleType::BoxingLargeBalloon, &BubbleWidget::GetIsLargeBalloonBoxing},
                          {BubbleType::BoxingWood, &BubbleWidget::GetIsWoodBoxing},
                          {BubbleType::BoxingIceCube, &BubbleWidget::GetIsIceBoxing},
                          {BubbleType::BoxingAI, &BubbleWidget::GetIsBossAIBoxing},
                          {BubbleType::ColorBottle, &BubbleWidget::GetIsColorBottle},
                          {BubbleType::ColorMine, &BubbleWidget::GetIsColorMine}};
    for (const Case& c : cases) {
        // Writing straight into the held record is enough, since these properties read it at each
        // call and need no refresh.
        w->mBubbleInfo->t = c.t;
        EXPECT_TRUE((w->*c.property)()) << c.t;
        // The next type number must read false, which shows that each property tests for its type
        // and not for everything from that type upwards.
        w->mBubbleInfo->t = c.t + 1;
        EXPECT_FALSE((w->*c.property)()) << c.t;
    }
    for (std::int32_t t : {BubbleType::Bomb, BubbleType::Rainbow, BubbleType::Rocket}) {
        w->mBubbleInfo->t = t;
        EXPECT_TRUE(w->GetIsItemSpecial());
    }
    w->mBubbleInfo->t = BubbleType::Lightning;
    EXPECT_FALSE(w->GetIsItemSpecial());
    w->mBubbleState = BubbleState::Link;
    EXPECT_TRUE(w->GetIsLink());
    w->mBubbleState = BubbleState::Unlink;
    EXPECT_TRUE(w->GetIsUnlink());
    w->mBubbleState = BubbleState::Match;
    EXPECT_TRUE(w->GetIsMatch());
    EXPECT_FALSE(w->GetIsFly());
    BubblesFooter::zoomTree = 0.866f;
    // Despite its name this returns a number, the static zoomTree, and needs no widget.
    EXPECT_FLOAT_EQ(BubbleWidget::GetIsShootScale(), 0.866f);
}

}  // namespace
}  // namespace board_test
