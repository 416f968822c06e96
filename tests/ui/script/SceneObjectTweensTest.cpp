// The scene-object tweens through scripts: moves, curved moves, swings, fades, kills,
// spinning, the looping animators and coin flights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "../../scriptapi/TarvelFixture.h"
#include "assets/AssetBundleManager.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/Animator.h"
#include "engine/UiControls.h"
#include "engine/Tweens.h"
#include "engine/UiPanel.h"
#include "scriptapi/LuaToSceneObject.h"
#include "scriptapi/Rotate2DComponent.h"
#include "ui/script/SceneObjectTweens.h"
#include "ui/script/UiScriptApi.h"
#include "ui/tools/LoopAnimators.h"
#include "ui/tools/TweenExtension.h"
#include "ui/tools/Zirk_CoinRouteeHandler.h"
#include "ui/widgets/BlockFlowHandler.h"
#include "ui/widgets/WimbPopupAnimation.h"

namespace uiscripttest {
namespace {

using engine::Tweens;
using engine::Vector3;

// Scripts passed to Run start tweens on one object, Step then moves the tween clock on in frames
// of this fixed length, and the tests read the transform, panel or component back. No time passes
// between two Steps, so a value read right after Run is what the call itself wrote. Tweens are
// shared by the whole process, which is why the fixture resets them before and after each test.
// CoinFlight adds pooled objects and the hooks a flight needs.
constexpr float kFrame = 1.0f / 60.0f;

// A squash and a bob that note what they were told.
class NotedLoops : public engine::Component, public IAnimatePudding, public IAnimateUpDown {
public:
    void SetPlayNotRandom(bool value) override { notRandom = value; }
    void SetTiming(float d, float delay) override {
        duration = d;
        pause = delay;
    }
    void StartAnimation() override { ++starts; }
    void StopAnimation() override { ++stops; }
    bool notRandom = false;
    float duration = 0, pause = 0;
    // One set of fields serves both interfaces, so the starts of the squash and of the bob add up.
    int starts = 0, stops = 0;
};

class SceneObjectTweensTest : public scriptapitest::TarvelFixture {
protected:
    // The base SetUp must not start yet: UiScriptApi::Install has to come between it and the
    // Start() below.
    SceneObjectTweensTest() { mStartTarvel = false; }

    void SetUp() override {
        TarvelFixture::SetUp();
        UiScriptApi::Install();
        Start();
        Tweens::Reset();
        TemplateManager::Init();
        mObject = engine::SceneObject::Create("obj", mRoot);
        LuaToAddonMgr::PushObject(mObject);
        // Takes the value PushObject left on the Lua stack, so the stack is level again and
        // scripts know the object as obj.
        lua_setglobal(L, "obj");
        // Vectors reach the API as plain tables. A missing z becomes 0, so V(100, 0) is (100, 0,
        // 0).
        ASSERT_EQ(Run("function V(x, y, z) return {x = x, y = y, z = z or 0} end"), "");
    }
    void TearDown() override {
        // Tweens go before the base tears down what their callbacks may still refer to.
        Tweens::Reset();
        TarvelFixture::TearDown();
    }

    static void Step(float seconds) {
        // Rounded, not cut off: 0.5 s divided by a float sixtieth may come out just under 30, and
        // truncating would lose a frame.
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) Tweens::Update(kFrame, kFrame);
    }
    Vector3 Position() const { return mObject->transform().localPosition(); }

    engine::SceneObject* mObject = nullptr;
};

TEST_F(SceneObjectTweensTest, NoRowOfTheSceneObjectTableIsLeftWithoutABody) {
    // Compared with an empty list rather than counted, so a failure prints the names of the rows.
    EXPECT_EQ(LuaToSceneObject::RowsWithoutBody(), std::vector<std::string>{});
}

TEST_F(SceneObjectTweensTest, ASecondMoveCutsTheFirstWhereItIsAndMovesSnap) {
    ASSERT_EQ(Run("obj:GO_TweenPosition(V(100, 0), 1)"), "");
    Step(0.5f);
    EXPECT_NEAR(Position().x, 50, 1);
    ASSERT_EQ(Run("obj:GO_TweenPosition(V(0, 100), 1, 'outquad')"), "");
    Step(0.1f);
    Vector3 p = Position();
    EXPECT_GT(p.x, 40) << "the first move was not completed";
    // Moves snap to whole units. After a tenth of its time outquad has covered 1 - 0.9 * 0.9 =
    // 0.19 of the way, so without snapping x would be near 40.5.
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    Step(1);
    // x ends at 0 although the first move aimed at 100, so nothing of the first move is left to
    // pull on it.
    EXPECT_EQ(Position(), Vector3(0, 100, 0));
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(SceneObjectTweensTest, AnUnknownEaseFailsAfterTheKill) {
    ASSERT_EQ(Run("obj:GO_TweenPosition(V(100, 0), 1)"), "");
    Step(0.2f);
    // The swing kills the running move before it looks at the ease name, so the script error
    // leaves the object with no tween at all.
    EXPECT_NE(Run("obj:GO_TweenWimbSwing(V(5, 0), 1, 'Wobbly')"), "");
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0) << "the move was killed and nothing started";
    // All capitals and all small letters both pass, as 'Linear' does elsewhere: the spelling's
    // case does not matter.
    EXPECT_EQ(Run("obj:GO_TweenPosition(V(1, 0), 1, 'UNSET'); obj:GO_TweenWimbScale(V(1, 1), V(2, 2), 1, 'inoutback')"),
              "");
}

TEST_F(SceneObjectTweensTest, TheCoinCurveBendsThroughItsMidpointMovedLeft) {
    ASSERT_EQ(Run("obj:GO_TweenCoinPosition(V(100, 0), 1, 'Linear')"), "");
    // The midpoint of the way from 0 to 100 is 50, and the curve's middle point lies 70 to the
    // left of it. The buffer is static and still holds the points of the last path built.
    EXPECT_EQ(SceneObjectTweens::PathBuffer[1], Vector3(-20, 0, 0));
    float nearest = 1e9f;
    // Looks at every frame because the curve passes its middle point between two frames, hence the
    // tolerance of 4. 70 frames also outlast the 60 of the move.
    for (int i = 0; i < 70; ++i) {
        Step(kFrame);
        nearest = std::min(nearest, Vector3::Distance(Position(), Vector3{-20, 0, 0}));
    }
    EXPECT_LT(nearest, 4.0f);
    EXPECT_EQ(Position(), Vector3(100, 0, 0));
}

TEST_F(SceneObjectTweensTest, ASwingLoopsForeverUnlessCountedThenGoesOutAndBack) {
    mObject->transform().SetLocalPosition(Vector3{10, 10, 5});
    ASSERT_EQ(Run("obj:GO_TweenWimbSwing(V(0, 20), 0.5)"), "");
    // 20.25 s are 40.5 legs of 0.5 s. Forty legs bring the object back to y = 10, and half a leg
    // of the 20 units more gives 20.
    Step(20.25f);
    EXPECT_NEAR(Position().y, 20, 1);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1);

    // The count is in legs, so 2 means once out and once back. The offset is taken from where the
    // first swing was cut, which is the start read on the next line.
    ASSERT_EQ(Run("obj:GO_TweenWimbSwing(V(10, 0), 0.5, 'Linear', 2)"), "");
    Vector3 start = Position();
    Step(0.5f);
    EXPECT_EQ(Position().x, start.x + 10);
    Step(0.5f);
    EXPECT_EQ(Position(), start);
    // One more frame, since sixty float sixtieths need not add up to a full second and the
    // finished tween has to be gone.
    Step(kFrame);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(SceneObjectTweensTest, AFadeKillsTheObjectsTweensAndLeavesTheMovesOfItsTransform) {
    int fadeLike = 0;
    // Stands in for a fade: it is targeted at the object itself, while a move is targeted at the
    // object's transform. Its setter counts calls, and the count stays 0 if the tween is killed
    // before the first Step.
    Tweens::To([&] { return 0.0f; }, [&](float) { ++fadeLike; }, 1, 1)->SetTarget(mObject);
    ASSERT_EQ(Run("obj:GO_TweenPosition(V(60, 0), 1)"), "");
    ASSERT_EQ(Run("obj:GO_TweenWimbFade(0, 1, 1)"), "");
    EXPECT_EQ(Tweens::TotalActiveTweens(), 1) << "no panel: the object's tween was killed, nothing started";

    auto* panel = mObject->AddComponent<engine::UiPanel>();
    ASSERT_EQ(Run("obj:GO_TweenWimbFade(0.2, 0.8, 0.5, 'Linear')"), "");
    // The starting alpha is written by the call itself, before any frame has run.
    EXPECT_FLOAT_EQ(panel->alpha(), 0.2f);
    // Long enough for both the 0.5 s fade and the 1 s move to end.
    Step(1.1f);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.8f);
    EXPECT_EQ(Position(), Vector3(60, 0, 0)) << "the move ran on";
    EXPECT_EQ(fadeLike, 0);
}

TEST_F(SceneObjectTweensTest, KillCompletesOnAskByIdAndByTransform) {
    ASSERT_EQ(Run("obj:GO_TweenPosition(V(30, 0), 1); obj:GO_TweenWimbPopScale()"), "");
    Step(0.1f);
    // With true the tweens jump to their ends: after a tenth of the way the object stands at 30 at
    // once. The pop scale is removed by the same call.
    ASSERT_EQ(Run("obj:GO_TweenWimbKill(true)"), "");
    EXPECT_EQ(Position(), Vector3(30, 0, 0));
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
    // Without the argument the move is dropped where it stands. No frame runs between the two
    // calls, so the object is still at 30.
    ASSERT_EQ(Run("obj:GO_TweenPosition(V(0, 0), 1); obj:GO_TweenWimbKill()"), "");
    EXPECT_EQ(Position(), Vector3(30, 0, 0));
}

TEST_F(SceneObjectTweensTest, AMissingObjectIsIgnoredExceptByRotate) {
    testsupport::LogCapture log;
    const char* rows[] = {"GO_TweenPosition", "GO_TweenCoinPosition", "GO_TweenWimbUpDown", "GO_TweenWimbScale",
                          "GO_TweenWimbSwing", "GO_TweenWimbFade", "GO_TweenWimbKill", "GO_TweenWimbFlowLight",
                          "GO_TweenWimbPunch", "GO_TweenWimbAnimSprite", "GO_TweenWimbPopScale",
                          "GO_TweenWimbShakePunch", "GO_TweenWimbPudding", "GO_TweenWimbCoinRoutee"};
    for (const char* row : rows)
        EXPECT_EQ(Run(std::string("Engine.SceneObject.") + row + "(nil, V(1, 1), 1, 2)"), "") << row;
    EXPECT_NE(ErrorOf("Engine.SceneObject.GO_TweenWimbRotate(nil, 1)").find("GO_TweenWimbRotate"), std::string::npos);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(SceneObjectTweensTest, RotateModesDriveTheTurningComponent) {
    ASSERT_EQ(Run("obj:GO_TweenWimbRotate(5)"), "");
    auto* spin = mObject->GetComponent<DovaZur::Rotate2DComponent>();
    ASSERT_NE(spin, nullptr) << "mode 5 only adds the component";
    EXPECT_EQ(spin->YO, nullptr);
    ASSERT_EQ(Run("obj:GO_TweenWimbRotate(2, 3)"), "");
    // The number 3 has no effect here, as no routine has been started by mode 1 yet.
    EXPECT_EQ(spin->YO, nullptr) << "nothing to hold before a routine";
    ASSERT_EQ(Run("obj:GO_TweenWimbRotate(4, 45)"), "");
    EXPECT_EQ(spin->YO_angleSpeed, 45);
    EXPECT_TRUE(spin->YO_angleUpdate);
    ASSERT_EQ(Run("obj:GO_TweenWimbRotate(1)"), "");
    // Mode 4 left 45 behind, so 20 shows that mode 1 writes its own default when no speed is
    // given.
    EXPECT_EQ(spin->YO_angleSpeed, 20);
    EXPECT_FALSE(spin->YO_angleUpdate);
    EXPECT_NE(spin->YO, nullptr);
    // Mode 1 left the flag off, so mode 4 runs first; otherwise mode 3 would find it false already
    // and the check would prove nothing.
    ASSERT_EQ(Run("obj:GO_TweenWimbRotate(4); obj:GO_TweenWimbRotate(3)"), "");
    EXPECT_FALSE(spin->YO_angleUpdate) << "mode 3 ends per-frame turning too";
}

TEST_F(SceneObjectTweensTest, TheLoopingAnimatorsTakeTheirDefaultsAndThePuddingNeedsAnActiveObject) {
    auto* loops = mObject->AddComponent<NotedLoops>();
    ASSERT_EQ(Run("obj:GO_TweenWimbUpDown(true); obj:GO_TweenWimbPudding(true, true)"), "");
    EXPECT_EQ(loops->duration, 1);
    EXPECT_EQ(loops->pause, 0.5f);
    EXPECT_TRUE(loops->notRandom);
    // One start from the bob and one from the squash.
    EXPECT_EQ(loops->starts, 2);
    mObject->SetActive(false);
    // On an inactive object the squash ignores both start and stop, while the bob still takes its
    // stop.
    ASSERT_EQ(Run("obj:GO_TweenWimbPudding(true); obj:GO_TweenWimbPudding(false); obj:GO_TweenWimbUpDown(false, 2)"),
              "");
    EXPECT_EQ(loops->starts, 2);
    EXPECT_EQ(loops->stops, 1) << "only the bob stopped";
}

TEST_F(SceneObjectTweensTest, BlockFlowingWithoutALiveHandlerIsAProgramError) {
    EXPECT_NE(ErrorOf("BlockFlowing.GetTopPosition()").find("no live BlockFlowHandler"), std::string::npos);
    auto* handler = mObject->AddComponent<BlockFlowHandler>();
    EXPECT_EQ(Eval("select(2, BlockFlowing.GetBottomPosition())"), "1");
    // Destroyed at once, not at the end of a frame, so the next script call must already find no
    // handler.
    engine::Object::DestroyImmediate(handler);
    EXPECT_NE(ErrorOf("BlockFlowing.GetBottomPosition()").find("no live BlockFlowHandler"), std::string::npos);
}

TEST_F(SceneObjectTweensTest, AScaleTweenSwitchesTheButtonsScaleTweenOffAndStartsFromItsFrom) {
    auto* press = mObject->AddComponent<engine::UiTweenScale>();
    ASSERT_EQ(Run("obj:GO_TweenWimbScale(V(0, 0, 0), V(2, 3, 1), 0.5)"), "");
    // The button's own scale tween would otherwise write the same scale as the new one.
    EXPECT_FALSE(press->enabled());
    EXPECT_EQ(mObject->transform().localScale(), Vector3(0, 0, 0));
    Step(0.5f + kFrame);
    EXPECT_EQ(mObject->transform().localScale(), Vector3(2, 3, 1));
}

TEST_F(SceneObjectTweensTest, WimbPopupShowsAndSwitchesTheObjectsPopup) {
    engine::SceneObject* target = engine::SceneObject::Create("target", mObject);
    engine::SceneObject* face = engine::SceneObject::Create("face", mObject);
    auto* animator = face->AddComponent<engine::Animator>();
    animator->SetParameters({{"Open", engine::Animator::ParameterType::Trigger},
                             {"Close", engine::Animator::ParameterType::Trigger}});
    // Inactive while the popup is added, so that mTarget is set by the time the object is switched
    // on.
    mObject->SetActive(false);
    auto* popup = mObject->AddComponent<WimbPopupAnimation>();
    popup->mTarget = engine::Ref<engine::SceneObject>(target);
    mObject->SetActive(true);
    ASSERT_EQ(Run("WimbPopup.PopupState(obj, 'Close'); WimbPopup.PopupState(nil, 'Open'); WimbPopup.ShowPopup(nil)"),
              "");
    // Both triggers are reset before one is set, so an earlier request still pending cannot fire
    // as well. The two nil calls leave no trace, and the animator is found on a child of obj.
    EXPECT_EQ(animator->triggerCalls(), (std::vector<std::string>{"reset Open", "reset Close", "set Close"}));
    ASSERT_EQ(Run("done = 0; WimbPopup.ShowPopup(obj, function() done = done + 1 end)"), "");
    // 23 frames, one short of the 24 in 0.4 s. The callback must come in the last frame and only
    // once.
    Step(0.4f - kFrame);
    EXPECT_EQ(Eval("done"), "0");
    Step(kFrame);
    EXPECT_EQ(Eval("done"), "1");
    EXPECT_EQ(target->transform().localScale(), Vector3(1, 1, 1));
}

// Flights are children of mObject taken from a template pool, so the first child is the flight
// under test. The hooks are static and one of them captures this fixture, so they must be cleared
// before it goes away.
class CoinFlight : public SceneObjectTweensTest {
protected:
    void SetUp() override {
        SceneObjectTweensTest::SetUp();
        AddFile("addons/pembies/BubbleGold.tpl", R"({"name": "BubbleGold"})");
        Plumo::AssetBundleManager::Init();
        // The game's flight effects install these; here shape 0 is the plain gold bubble
        // and the star flow is only counted.
        Zirk_CoinRouteeHandler::SetHooks(
            [](engine::SceneObject* parent, std::int32_t shape) {
                // Null is the hook's way to say that it has no such shape.
                return shape == 0 ? TemplatePoolExtensions::SpawnSceneObject(parent, "addons/pembies/BubbleGold")
                                  : nullptr;
            },
            [this](const Zirk_CoinRouteeHandler::Path& path, float duration, bool) {
                // Keeps the middle point only, which is the one the flight computes.
                mStarFlows.push_back({path[1], duration});
            });
    }
    void TearDown() override {
        Zirk_CoinRouteeHandler::SetHooks({}, {});
        SceneObjectTweensTest::TearDown();
    }
    std::vector<std::pair<Vector3, float>> mStarFlows;
    engine::SceneObject* Flight() const { return mObject->childCount() > 0 ? mObject->GetChild(0) : nullptr; }
};

TEST_F(CoinFlight, ABooleanAtFiveKeepsTheDefaultDurationAndTheFlightEndsInItsPool) {
    // The fifth argument, counting obj, is the duration. A boolean there is not read as a number,
    // so 0.8 s stays.
    ASSERT_EQ(Run("obj:GO_TweenWimbCoinRoutee(0, V(0, 0), V(10, 10), false)"), "");
    engine::SceneObject* flight = Flight();
    ASSERT_NE(flight, nullptr);
    // The midpoint (5, 5) is pushed by 0.05 across the line of flight: right on x, down on y.
    EXPECT_EQ(SceneObjectTweens::PathBuffer[1], Vector3(5.05f, 4.95f, 0));
    EXPECT_EQ(mStarFlows, (std::vector<std::pair<Vector3, float>>{{Vector3(5.05f, 4.95f, 0), 0.8f}}))
        << "the star flow follows the same points in the same time";
    Step(0.8f);
    EXPECT_EQ(flight->transform().position(), Vector3(10, 10, 0));
    EXPECT_TRUE(flight->activeSelf());
    // After landing the flight shrinks for 0.2 s and only then goes back to the pool.
    Step(0.2f + kFrame);
    EXPECT_EQ(flight->transform().localScale(), Vector3(0.02f, 0.02f, 0.02f));
    EXPECT_FALSE(flight->activeSelf()) << "back in its pool";
    // The same pointer comes out again, so the flight was recycled and not destroyed.
    EXPECT_EQ(TemplatePoolExtensions::SpawnSceneObject(mObject, "addons/pembies/BubbleGold"), flight);
}

TEST_F(CoinFlight, AFlightRecycledElsewhereIsNotRecycledAgain) {
    ASSERT_EQ(Run("obj:GO_TweenWimbCoinRoutee(0, V(0, 0), V(10, 0), 0.5)"), "");
    engine::SceneObject* flight = Flight();
    ASSERT_NE(flight, nullptr);
    Step(0.2f);
    TemplatePoolExtensions::GreenRecycle(flight);
    // The pool hands out the same object, so a late recycling by the old flight would hit its new
    // user.
    ASSERT_EQ(TemplatePoolExtensions::SpawnSceneObject(mObject, "addons/pembies/BubbleGold"), flight);
    Step(1);
    EXPECT_TRUE(flight->activeSelf()) << "its new use keeps it";
}

TEST_F(CoinFlight, AReusedFlightEndsItsOldFlightWithoutItsRecycling) {
    ASSERT_EQ(Run("obj:GO_TweenWimbCoinRoutee(0, V(0, 0), V(10, 0), 0.5, true)"), "");
    engine::SceneObject* flight = Flight();
    Step(0.2f);
    TemplatePoolExtensions::GreenRecycle(flight);
    ASSERT_EQ(Run("obj:GO_TweenWimbCoinRoutee(0, V(0, 0), V(0, 10))"), "");
    ASSERT_EQ(Flight(), flight);
    EXPECT_TRUE(flight->activeSelf());
    EXPECT_EQ(flight->transform().localScale(), Vector3(1, 1, 1));
    // 0.7 s after the first launch, when the old flight of 0.5 s and its 0.2 s of shrinking would
    // have recycled the object.
    Step(0.5f);
    EXPECT_TRUE(flight->activeSelf());
    // 1.1 s after the second launch, past its 0.8 s and the shrinking.
    Step(0.6f);
    EXPECT_FALSE(flight->activeSelf());
}

TEST_F(CoinFlight, AnUnknownShapeFliesNothing) {
    ASSERT_EQ(Run("obj:GO_TweenWimbCoinRoutee(7, V(0, 0), V(10, 0))"), "");
    // Neither a child nor a tween is left over when the hook returns null.
    EXPECT_EQ(Flight(), nullptr);
    EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

}  // namespace
}  // namespace uiscripttest
