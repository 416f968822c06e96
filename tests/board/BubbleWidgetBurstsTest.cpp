// The bubble widget's bursts: the handler each one asks for, its name and placement, the
// match effect holders it spawns itself, the landing burst and fades of a falling bubble,
// the ice piece's place and picture, the colour mine's beam, the fruit box's task step and
// the item flights with their events.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixture.h"
#include "EffectsRecorder.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/MatchAnimationHandler.h"
#include "board/TaskReport.h"
#include "support/TestSupport.h"

namespace board_test {
namespace {

using Call = EffectsRecorder::Call;

// The fixture makes the recorder the registered bubble effects, so a burst shows up as an entry in
// mEffects.calls instead of a real effect. Match holders are the exception: they are spawned from
// the templates below and are looked up in the scene by name. Task steps reach mSteps through a
// hook.
class BubbleWidgetBurstsTest : public BoardFixture {
protected:
    void MoreResources() override {
        // The holder template carries the handler component by its type name, while the five
        // explosion templates have no components. A spawned explosion is therefore a plain object
        // whose name and position can be checked.
        Resource("addons/pembies/MatchAnimation.tpl", R"({"components": [{"type": "MatchAnimationHandler"}]})");
        for (const char* name : {"JuiceExplosion", "BubbleExplosion", "WoodExplosion", "StoneExplosion", "CloudExplosion"})
            Resource(std::string("addons/pembies/") + name + ".tpl", R"({"components": []})");
    }
    void SetUp() override {
        BoardFixture::SetUp();
        MatchAnimationHandler::Register();
        CrossBoard::RegisterBubbleEffects(&mEffects);
        RegisterPuzzle();
        // The effect board stands away from both the origin and the widget's (5, 7, 0). A position
        // of (-3, -3, 0) can then only mean the board itself, which the item flights rely on.
        mPuzzle.effect->transform().SetPosition({-3, -3, 0});
        // The hook captures this fixture, so it must not outlive the test; TearDown replaces it
        // with an empty function.
        TaskReport::SetStepValueHook([this](std::int32_t id, std::int32_t value) { mSteps.push_back({id, value}); });
    }
    void TearDown() override {
        // Cleared before the base teardown, because the installed lambda writes into mSteps, which
        // dies with the fixture.
        TaskReport::SetStepValueHook({});
        BoardFixture::TearDown();
    }

    // A widget of (t, c) at world (5, 7, 0) under a parent at (4, 4); its body sprite sits
    // at local (0.5, 0.25), so at world (5.5, 7.25).
    BubbleWidget* Widget(std::int32_t t, std::int32_t c = 0) {
        // One parent is made on first use and shared by the later widgets of the same test, so
        // they all stand at the same world place until a test moves one.
        if (!mParent) {
            mParent = engine::SceneObject::Create("board");
            mParent->transform().SetPosition({4, 4, 0});
        }
        BubbleWidget* w = BubbleWidget::Create(mParent);
        // Bubble takes the colour before the type, the reverse of this helper's own parameters.
        // Swapping them compiles without complaint, since both are std::int32_t.
        w->SetData(std::make_shared<BubbleData::Bubble>(1, 2, c, t), 0, 0);
        // Set after SetData so that the values written here are the ones that hold. The parent's
        // (4, 4) plus (1, 3) gives the world place (5, 7).
        w->transform().SetLocalPosition({1, 3, 0});
        w->mBubbleSprite->transform().SetLocalPosition({0.5f, 0.25f, 0});
        return w;
    }

    // The active root-level or effect-board object named `name`, or none.
    engine::SceneObject* Spawned(const std::string& name) {
        // Looks through the board's direct children first and falls back to the scene root,
        // because a placement may move its object out of the board.
        for (int i = 0; i < mPuzzle.effect->childCount(); ++i) {
            engine::SceneObject* child = mPuzzle.effect->GetChild(i);
            // An inactive object is skipped, so one left over from an earlier case under the same
            // name is not taken for the new one.
            if (child->activeSelf() && child->name() == name) return child;
        }
        return testsupport::ActiveRoot(name);
    }

    static constexpr engine::Vector3 kAtWidget{5, 7, 0};
    static constexpr engine::Vector3 kAtBody{5.5f, 7.25f, 0};

    EffectsRecorder mEffects;
    engine::SceneObject* mParent = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> mSteps;
};

TEST_F(BubbleWidgetBurstsTest, EachBurstAsksForItsHandlerWithItsNameAndPlacement) {
    struct Case {
        // A pointer to a member function converts to this type and is called with the widget as
        // its argument, which lets the table list the methods directly.
        std::function<void(BubbleWidget&)> op;
        const char* entry;
        // Kept apart from the entry because the two can differ: the LeavesCrash handler is asked
        // for under the name LadybugCrash.
        const char* name;
        bool sceneRoot, unitScale;
    };
    // LightningCrash wants unit scale but stays on the board, while the two burning bursts want
    // both unit scale and the scene root. The flags are thus independent, and one cannot be
    // derived from the other.
    const Case cases[] = {
        {&BubbleWidget::AnimationLightningCrash, "LightningCrash", "LightningCrash", false, true},
        {&BubbleWidget::AnimationWaterBombPang, "WaterBombPang", "WaterBombPang", false, false},
        {&BubbleWidget::AnimationBloodFillPang, "BloodFillPang", "BloodFillPang", false, false},
        {&BubbleWidget::AnimationColorBottleCrash, "ColorBottleCrash", "ColorBottleCrash", false, false},
        {&BubbleWidget::AnimationBurningBig, "BurningBig", "BurningBig", true, true},
        {&BubbleWidget::AnimationBurningSmall, "BurningSmall", "BurningSmall", true, true},
        {&BubbleWidget::AnimationLeavesCrash, "LeavesCrash", "LadybugCrash", false, false},
        {&BubbleWidget::AnimationIceCube, "IceCubeCrash", "IceCubeCrash", false, false},
    };
    for (const Case& c : cases) {
        // The recorder keeps adding to its list, so it is emptied for each case; otherwise
        // calls[0] would still be the first burst.
        mEffects.calls.clear();
        BubbleWidget* w = Widget(BubbleType::ColorBottle, 4);
        w->matchedColor = 4;
        c.op(*w);
        // An ASSERT, since the next line indexes the list and must not run when nothing was
        // recorded.
        ASSERT_EQ(mEffects.calls.size(), 1u) << c.entry;
        const Call& call = mEffects.calls[0];
        EXPECT_EQ(call.entry, c.entry);
        EXPECT_EQ(call.name, c.name);
        EXPECT_EQ(call.parent, mPuzzle.effect) << c.entry;
        EXPECT_EQ(call.position, kAtWidget) << c.entry;
        EXPECT_EQ(call.sceneRoot, c.sceneRoot) << c.entry;
        EXPECT_EQ(call.unitScale, c.unitScale) << c.entry;
        // The recorded value is compared for the bottle alone; the other bursts in the table make
        // no statement about it.
        if (call.entry == "ColorBottleCrash") {
            EXPECT_EQ(call.value, 4) << "the matched colour";
        }
    }
}

TEST_F(BubbleWidgetBurstsTest, APlacementMovesToTheRootKeepingItsWorldPlace) {
    engine::SceneObject* effect = engine::SceneObject::Create("e", mPuzzle.effect);
    // The object starts under the board at (-3, -3, 0). Had the position been applied as a local
    // one there, it would end at (2, 4, 0) on an unscaled board, so the world position check below
    // tells the two apart.
    EffectPlacement{mPuzzle.effect, "BurningBig", kAtWidget, true, true}.Apply(*effect);
    EXPECT_EQ(effect->name(), "BurningBig");
    EXPECT_EQ(effect->transform().parent(), nullptr);
    EXPECT_EQ(effect->transform().position(), kAtWidget);
    EXPECT_EQ(effect->transform().localScale(), (engine::Vector3{1, 1, 1}));
    // The second placement has no parent, no name and both flags off. It is applied to the same
    // object, so the name left by the first one must survive.
    EffectPlacement{nullptr, {}, {1, 1, 0}, false, false}.Apply(*effect);
    EXPECT_EQ(effect->name(), "BurningBig") << "an empty name keeps the object's";
}

TEST_F(BubbleWidgetBurstsTest, TheMatchEffectHoldersStandAtTheWidgetOrItsBody) {
    struct Case {
        std::int32_t t, c;
        std::function<void(BubbleWidget&)> op;
        // The holder and the explosion it plays are named separately, as they need not match: the
        // rainbow's holder plays a JuiceExplosion.
        const char* holder;
        engine::Vector3 at;
        const char* explosion;
        // The colours passed on for juice, in order. An empty list states that the burst must not
        // ask for juice at all.
        std::vector<std::int32_t> juice;
    };
    // Wood with colour 2 and wood with colour 0 share the WoodExplosion holder, but colour 0 plays
    // the StoneExplosion inside it. For the two-colour Normal 13 the juice is 3, and the rainbow
    // passes 0.
    const Case cases[] = {
        {BubbleType::Normal, 13, &BubbleWidget::AnimationJuiceSmall, "JuiceExplosion", kAtWidget, "JuiceExplosion", {3}},
        {BubbleType::Cloud, 0, &BubbleWidget::AnimationCloudSmall, "CloudExplosion", kAtWidget, "CloudExplosion", {}},
        {BubbleType::Wood, 2, &BubbleWidget::AnimationWood, "WoodExplosion", kAtBody, "WoodExplosion", {}},
        {BubbleType::Wood, 0, &BubbleWidget::AnimationWood, "WoodExplosion", kAtBody, "StoneExplosion", {}},
        {BubbleType::Rainbow, 0, &BubbleWidget::AnimationRainbow, "RainbowExplosion", kAtBody, "JuiceExplosion", {0}},
    };
    for (const Case& c : cases) {
        mEffects.juiceColors.clear();
        BubbleWidget* w = Widget(c.t, c.c);
        c.op(*w);
        engine::SceneObject* holder = Spawned(c.holder);
        ASSERT_NE(holder, nullptr) << c.holder;
        ASSERT_NE(holder->GetComponent<MatchAnimationHandler>(), nullptr);
        EXPECT_EQ(holder->transform().position(), c.at) << c.holder;
        // The full template path is tried first because the bare name may also be the holder's, as
        // with JuiceExplosion. The bare name serves when the explosion does not carry its path.
        engine::SceneObject* explosion = Spawned(std::string("addons/pembies/") + c.explosion);
        if (!explosion) explosion = Spawned(c.explosion);
        ASSERT_NE(explosion, nullptr) << c.explosion;
        EXPECT_EQ(explosion->transform().position(), c.at);
        EXPECT_EQ(mEffects.juiceColors, c.juice) << c.holder;
        Frames(320);  // all back to their pools
    }
}

TEST_F(BubbleWidgetBurstsTest, AFallingBubbleBurstsByTypeAndFadesItsLayers) {
    struct Case {
        std::int32_t t, c;
        const char* entry;  // the burst entry, or the holder's name
        float fade;
    };
    // At 100 frames a second a fade of 0.01 is a single frame and 0.3 is thirty. Spike is the one
    // row with the long fade and without a burst.
    const Case cases[] = {
        {BubbleType::Normal, 13, "JuiceExplosion", 0.01f},  // the second colour, 3
        {BubbleType::IceCube, 0, "IceCubeCrash", 0.01f},     {BubbleType::BoxingIceCube, 0, "IceCubeCrash", 0.01f},
        {BubbleType::Wood, 1, "WoodExplosion", 0.01f},       {BubbleType::BoxingWood, 1, "WoodExplosion", 0.01f},
        {BubbleType::Waterballoon, 0, "WaterBombPang", 0.01f}, {BubbleType::WaterBomb, 0, "WaterBombPang", 0.01f},
        {BubbleType::Cloud, 0, "WaterBombPang", 0.01f},      {BubbleType::WaterFog, 0, "WaterBombPang", 0.01f},
        {BubbleType::GhostEnable, 0, "WaterBombPang", 0.01f}, {BubbleType::GhostDisable, 0, "WaterBombPang", 0.01f},
        {BubbleType::Spike, 0, nullptr, 0.3f},
    };
    for (const Case& c : cases) {
        mEffects.calls.clear();
        mEffects.juiceColors.clear();
        BubbleWidget* w = Widget(c.t, c.c);
        // Every layer starts fully opaque, so a zero at the end must come from the fade and not
        // from a layer that was already hidden.
        for (engine::UiSprite* s : {w->mBubbleSprite.Get(), w->mBubbleInSpr.Get(), w->mBubbleSprite2.Get()})
            s->SetAlpha(1);
        w->AnimationDropSmall();
        // There are three ways to prove the burst: none is expected, the recorder was asked for
        // it, or a holder was spawned in the scene. The same column serves the last two, so the
        // recorder is consulted first.
        if (!c.entry) {
            EXPECT_TRUE(mEffects.calls.empty());
            // The count of one holds because each earlier case recycles its widget and waits for
            // its holders before the next begins.
            EXPECT_EQ(HandedOut(), 1u) << "the widget alone: no holder for a Spike";
        } else if (!mEffects.Of(c.entry).empty()) {
            EXPECT_EQ(mEffects.Of(c.entry)[0].position, kAtWidget) << c.t;
        } else {
            EXPECT_NE(Spawned(c.entry), nullptr) << c.t;
        }
        if (c.t == BubbleType::Normal) {
            EXPECT_EQ(mEffects.juiceColors, std::vector<std::int32_t>{3});
        }
        // Still showing two frames before the fade's end, gone one frame after it.
        const int fadeFrames = static_cast<int>(std::lround(c.fade * kFps));
        // For 0.3 the check falls at frame 28, where the body must still be visible, and then at
        // frame 31, where it must be gone. A one-frame fade has no room for the middle check, so
        // it just runs two frames.
        if (fadeFrames > 2) {
            Frames(fadeFrames - 2);
            EXPECT_GT(w->mBubbleSprite->alpha(), 0.0f) << c.t;
            Frames(3);
        } else {
            Frames(fadeFrames + 1);
        }
        for (engine::UiSprite* s : {w->mBubbleSprite.Get(), w->mBubbleInSpr.Get(), w->mBubbleSprite2.Get()})
            EXPECT_FLOAT_EQ(s->alpha(), 0.0f) << c.t;
        // The widget goes back by hand, since the drop animation alone leaves it handed out and
        // the Spike case counts what is out.
        TemplatePoolExtensions::GreenRecycle(&w->sceneObject());
        Frames(320);
    }
}

TEST_F(BubbleWidgetBurstsTest, TheIcePlaysAtTheIceTextureWhileTheLookIsAttached) {
    // The recorder answers with this place when asked where the ice texture is. It differs from
    // the widget's (5, 7, 0), so each recorded position reveals which source was used.
    mEffects.icePosition = engine::Vector3{8, 9, 0};
    BubbleWidget* w = Widget(BubbleType::IceCube, 2);
    // A falling ice cube: the drop released the attached look first, so the widget's place.
    w->AnimationIceCube();
    // Without mBubbleEtc the storm must do nothing, which is why the count stays at the single ice
    // cube call.
    w->AnimationStorm();
    ASSERT_EQ(mEffects.calls.size(), 1u) << "no storm without an attached object";
    EXPECT_EQ(mEffects.calls[0].position, kAtWidget);
    // Popped in place: the look is attached.
    engine::SceneObject* look = engine::SceneObject::Create("IceCubeBubble", &w->sceneObject());
    // Setting mBubbleEtc is what switches both methods over to the texture's place; being a child
    // of the widget is not what the first half lacked by name.
    w->mBubbleEtc = look;
    w->AnimationIceCube();
    w->AnimationStorm();
    // The list is not cleared in between, so the two new calls follow the earlier one and sit at
    // indices 1 and 2.
    ASSERT_EQ(mEffects.calls.size(), 3u);
    EXPECT_EQ(mEffects.calls[1].entry, "IceCubeCrash");
    EXPECT_EQ(mEffects.calls[1].position, (engine::Vector3{8, 9, 0}));
    EXPECT_EQ(mEffects.calls[2].entry, "IceStorm");
    EXPECT_EQ(mEffects.calls[2].name, "IceStorm");
    EXPECT_EQ(mEffects.calls[2].position, (engine::Vector3{8, 9, 0}));
    EXPECT_EQ(mEffects.calls[2].value, 2) << "the ice shape";
    // An attached object that is no ice look: the widget's place.
    mEffects.icePosition.reset();
    // mBubbleEtc is still set here, but the recorder now has no place to give. The burst falls
    // back to the widget instead of being dropped.
    w->AnimationIceCube();
    EXPECT_EQ(mEffects.calls[3].position, kAtWidget);
}

TEST_F(BubbleWidgetBurstsTest, TheIceLookShowsItsDamageStateWithinTheTableOnly) {
    struct Case {
        std::int32_t shape, state;
        std::string shown;
    };
    // The first three rows fit an index of shape times three plus an offset of 0 for Damage, 1 for
    // Crack and 2 for Full: shape 2 with Crack gives 7, and shape 3 with Full gives 11. Shape 4
    // would begin at 12.
    const Case cases[] = {
        {2, BrokenState::Crack, std::string(BubbleSprite::mIceStateName[7])},
        {0, BrokenState::Damage, std::string(BubbleSprite::mIceStateName[0])},
        {3, BrokenState::Full, std::string(BubbleSprite::mIceStateName[11])},
        {0, BrokenState::Boxing, ""},  // would read the next shape's picture
        {4, BrokenState::Damage, ""},  // past the table
    };
    for (const Case& c : cases) {
        // Emptied first, so an empty string afterwards means that no picture was set for this
        // case.
        mEffects.icePicture.clear();
        BubbleWidget* w = Widget(BubbleType::IceCube, c.shape);
        w->mBubbleEtc = engine::SceneObject::Create("IceCubeBubble", &w->sceneObject());
        w->mBrokenState = c.state;
        w->SetIceLongstop();
        EXPECT_EQ(mEffects.icePicture, c.shown) << c.shape << " " << c.state;
    }
    // This widget has no mBubbleEtc. The last row left icePicture empty, so the string would be
    // filled only by this call.
    BubbleWidget* bare = Widget(BubbleType::IceCube, 2);
    bare->SetIceLongstop();
    EXPECT_TRUE(mEffects.icePicture.empty()) << "nothing without the look";
}

TEST_F(BubbleWidgetBurstsTest, TheMineBeamStartsAtTheHitBubbleOrTheWidget) {
    BubbleWidget* w = Widget(BubbleType::ColorMine, 1);
    w->AnimationColorMineTrail();
    BubbleWidget* hit = Widget(BubbleType::Normal, 1);
    // The parent's (4, 4) plus (-2, 0) puts the hit bubble at (2, 4), the start expected of the
    // second beam.
    hit->transform().SetLocalPosition({-2, 0, 0});
    w->mHitBubble = hit;
    w->AnimationColorMineTrail();
    const std::vector<Call> beams = mEffects.Of("ColorMineTrail");
    ASSERT_EQ(beams.size(), 2u);
    // Both beams are placed at the mine itself; the hit bubble changes nothing but where the beam
    // comes from.
    for (const Call& beam : beams) {
        EXPECT_EQ(beam.name, "") << "the name is kept";
        EXPECT_TRUE(beam.sceneRoot);
        EXPECT_TRUE(beam.unitScale);
        EXPECT_EQ(beam.position, kAtWidget);
        EXPECT_EQ(beam.speed, 2.0f);
    }
    EXPECT_EQ(beams[0].from, kAtWidget);
    EXPECT_EQ(beams[1].from, (engine::Vector3{2, 4, 0}));
}

TEST_F(BubbleWidgetBurstsTest, TheFruitBoxTaskStepRunsAlsoWithoutAnEffect) {
    Widget(BubbleType::FruitPackItem)->AnimationFruitBoxEffect();
    ASSERT_EQ(mEffects.Of("FruitBoxEffect").size(), 1u);
    EXPECT_EQ(mEffects.Of("FruitBoxEffect")[0].position, kAtWidget);
    // With no effects registered there is nothing to play, yet the step has to be counted. Hence
    // two equal entries in mSteps, one for each widget.
    CrossBoard::RegisterBubbleEffects(nullptr);
    Widget(BubbleType::FruitPackItem)->AnimationFruitBoxEffect();
    EXPECT_EQ(mSteps, (std::vector<std::pair<std::int32_t, std::int32_t>>{{120061, 1}, {120061, 1}}));
}

TEST_F(BubbleWidgetBurstsTest, AnItemFliesToItsAnchorAndRaisesItsEventOnlyOnArrival) {
    struct Case {
        std::int32_t type, shape;
        int anchor;  // -1: the effect board
        const char* event;
    };
    const Case cases[] = {
        {BubbleType::GoldCoin, 0, 0, "ZANDOR_ADD_COINS"},
        {BubbleType::JuiceCupItem, 4, 1, "ZANDOR_ADD_SILVERKEY"},
        {BubbleType::BalloonBomb, 2, 2, "ZANDOR_ADDITEM_BOMB"},
        {BubbleType::BalloonRocket, 1, 3, "ZANDOR_ADDITEM_ROCKET"},
        {BubbleType::BalloonRainbow, 3, 4, "ZANDOR_ADDITEM_RAINBOW"},
        {BubbleType::Normal, -1, -1, nullptr},
    };
    // Each anchor's x is its own index, so the target of a flight tells which anchor was chosen.
    for (int i = 0; i < 5; ++i) {
        mPuzzle.anchors[i] = engine::SceneObject::Create("anchor", mPuzzle.effect);
        mPuzzle.anchors[i]->transform().SetPosition({static_cast<float>(i), 10, 0});
    }
    for (const Case& c : cases) {
        mEffects.calls.clear();
        mEffects.arrivals.clear();
        mPuzzle.events.clear();
        Widget(c.type)->AnimationItemCrash();
        ASSERT_EQ(mEffects.calls.size(), 1u) << c.type;
        const Call& flight = mEffects.calls[0];
        EXPECT_EQ(flight.parent, mPuzzle.effect);
        EXPECT_EQ(flight.value, c.shape) << c.type;
        EXPECT_EQ(flight.name, std::to_string(c.type));
        EXPECT_EQ(flight.speed, 0.8f) << "a duration";
        // The start may be scattered by up to 0.05 on x and y around the widget, so it is compared
        // within that range, while z must be exactly 0.
        EXPECT_LE(std::abs(flight.from.x - kAtWidget.x), 0.05f);
        EXPECT_LE(std::abs(flight.from.y - kAtWidget.y), 0.05f);
        EXPECT_EQ(flight.from.z, 0.0f);
        const engine::Vector3 target = c.anchor < 0 ? engine::Vector3{-3, -3, 0}
                                                    : engine::Vector3{static_cast<float>(c.anchor), 10, 0};
        EXPECT_EQ(flight.to, target) << c.type;
        EXPECT_TRUE(mPuzzle.events.empty()) << "nothing before the arrival";
        // The recorder holds the arrival callback without running it, so the test decides when the
        // item lands and can look at the events on both sides of that moment.
        mEffects.arrivals[0](c.type);
        EXPECT_EQ(mPuzzle.events, c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{}) << c.type;
    }
    // A scene without the coin counter's anchor: the coin flies to the effect board and
    // still pays on arrival.
    mPuzzle.anchors[0] = nullptr;
    mEffects.calls.clear();
    mPuzzle.events.clear();
    Widget(BubbleType::GoldCoin)->AnimationItemCrash();
    EXPECT_EQ(mEffects.calls.at(0).to, (engine::Vector3{-3, -3, 0}));
    // arrivals was not cleared before this flight, so the newest callback is the last one, not the
    // first.
    mEffects.arrivals.back()(BubbleType::GoldCoin);
    EXPECT_EQ(mPuzzle.events, std::vector<std::string>{"ZANDOR_ADD_COINS"});
}

TEST_F(BubbleWidgetBurstsTest, AnItemArrivesAtOnceWithoutAFlightAndNeedsAPuzzle) {
    BubbleWidget* coin = Widget(BubbleType::GoldCoin);
    // Without effects nothing would ever call the arrival back, so the event must be raised within
    // AnimationItemCrash itself.
    CrossBoard::RegisterBubbleEffects(nullptr);
    coin->AnimationItemCrash();
    EXPECT_EQ(mPuzzle.events, std::vector<std::string>{"ZANDOR_ADD_COINS"}) << "the reward is not lost";
    CrossBoard::RegisterBubbleEffects(&mEffects);
    // The effects are registered again, so the missing puzzle is now the sole reason for no
    // flight. The event count stays at the one raised above.
    CrossBoard::RegisterPuzzleContext(nullptr, nullptr);
    coin->AnimationItemCrash();
    EXPECT_TRUE(mEffects.calls.empty());
    EXPECT_EQ(mPuzzle.events.size(), 1u);
}

}  // namespace
}  // namespace board_test
