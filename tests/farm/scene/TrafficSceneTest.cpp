// The farm scene controller on the virtual clock (100 frames a second) over small templates:
// the build under the map parent and its set-up, a second build and a scene without a map
// parent, the tunables, the pause counter, the waves, the random spots, the zone clicks and
// interactive mode, the generators' re-sync and teardown orders, the money label and its
// curves, and the effects (with a missing template, and a trail whose scene is gone).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/FlowParticleHandler.h"
#include "board/TaskReport.h"
#include "engine/AwakeNote.h"
#include "engine/BoxCollider.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/RoutineScheduler.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UiToolkit.h"
#include "farm/FarmSceneFixture.h"
#include "farm/GameDefine.h"
#include "farm/agents/CarAIScript.h"
#include "farm/agents/CustrlScript.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWayManager.h"
#include "farm/save/MoneyChanger.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"
#include "scriptapi/WimbScriptListener.h"
#include "support/TestSupport.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"
#include "ui/widgets/WimbLazyTexture.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Writes small JSON templates as resources, builds the farm scene from them and checks the
// controller mostly through its static calls. Build() makes the map parent first and then the
// scene; Frames() moves time on, 10 ms a frame. Hooks set in SetUp record raised events, reported
// tasks and generator steps in three vectors, which the tests clear when they want only what
// follows. This scene template leaves out both wave zones and every tile but farm-4, and tests use
// those gaps as their missing cases.
constexpr const char* kSceneTpl = R"({"name": "TrafficScene", "active": false,
  "components": [{"type": "TrafficScene", "fields": {
    "m_ParkingView": {"ref": "ScrollView/ScrollObject/label"},
    "m_CustrlWaitingZone": {"ref": "ScrollView/ScrollObject/waiting"},
    "m_FruitBoxingZone": {"ref": "ScrollView/ScrollObject/boxing"},
    "m_FruitJuicerZone": {"ref": "ScrollView/ScrollObject/juicer"},
    "m_FarmParkingZone": {"ref": "ScrollView/ScrollObject/farmParking"},
    "m_ParkingSpaceZone": {"ref": "ScrollView/ScrollObject/parkingSpace"},
    "m_SceneRenderer": {"ref": "ScrollView/ScrollObject/map"}}}],
  "children": [{"name": "ScrollView",
    "components": [{"type": "UiPanel", "fields": {"clipping": 1}}, {"type": "M3UIScrollView"}],
    "children": [
      {"name": "DragControl", "components": [{"type": "BoxCollider"}]},
      {"name": "ScrollObject", "components": [{"type": "M3UIScrollObjects"}], "children": [
        {"name": "label", "components": [{"type": "UiLabel"}]},
        {"name": "waiting", "position": [10, 20], "components": [{"type": "BoxCollider",
          "fields": {"center": [2, 4, 0], "size": [20, 40, 0]}}]},
        {"name": "boxing", "components": [{"type": "BoxCollider"}]},
        {"name": "juicer", "components": [{"type": "BoxCollider"}]},
        {"name": "farmParking", "components": [{"type": "BoxCollider"}]},
        {"name": "parkingSpace", "components": [{"type": "BoxCollider"}]},
        {"name": "map", "children": [{"name": "farm-4", "components": [{"type": "WimbLazyTexture"}]}]}]}]}]})";

// A path set with one path of one point. Both %s must get the same name, because the reference
// "name/0" leads to the point through the path's own object.
constexpr const char* kPathsTpl = R"({"components": [{"type": "PathWayManager"}], "children": [
  {"name": "%s", "components": [{"type": "PathWay", "fields": {"mPointsList": [{"wp": {"ref": "%s/0"}}]}}],
   "children": [{"name": "0"}]}]})";

std::string Paths(const std::string& name) {
    std::string text = kPathsTpl;
    // Replaces one %s per round until none is left: for waiting-zone-1 first the object's name,
    // then the reference "waiting-zone-1/0". A name that itself held %s would keep the loop going
    // for ever.
    for (std::size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, name);
    return text;
}

class TrafficSceneTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        // At 100 frames a second one frame is 10 ms, so Frames(235) stands for 2.35 s; the timings
        // in the tests rest on this.
        engine::Application::SetTargetFrameRate(100);
        // The types must be known before a template that names them is instantiated.
        farmtest::RegisterFarmSceneTypes();
        Resource("addons/pembies/TrafficScene.tpl", kSceneTpl);
        Resource("addons/pembies/TrafficCustomer.tpl", Paths("waiting-zone-1"));
        Resource("addons/pembies/TrafficParking.tpl", Paths("parking-path-1"));
        Resource("addons/pembies/MoneyChanger.tpl", R"({"components": [{"type": "MoneyChanger"}]})");
        for (const char* name : {"PS_SpawnSlash", "PS_TrailCash", "PS_GetMoney", "PS_GetCoins", "PS_StarABTrail"})
            Resource(std::string("addons/pembies/") + name + ".tpl", farmtest::kBurstTpl);
        Manager::Init();
        TemplateManager::Init();
        Gestures::ResetStatics();
        TrafficScene::ResetStatics();
        GameDefine::dragForce = 30;
        // With 12 per wave, two customer waves make 24 customers and one car wave makes 12 cars,
        // the totals expected below.
        GameDefine::CustrlWaveNum = 12;
        GameDefine::CarsWaveNum = 12;
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args) { mEvents.emplace_back(name); });
        TaskReport::SetStepValueHook([this](std::int32_t id, std::int32_t value) { mTasks.push_back({id, value}); });
        TrafficScene::SetGeneratorNote([this](std::string_view step) { mSteps.emplace_back(step); });
    }
    // The three hooks capture this fixture, so they are taken off first; what the later teardown
    // does can then no longer write to its vectors. The base goes last, after the farm's statics
    // have been reset.
    void TearDown() override {
        TrafficScene::SetGeneratorNote({});
        TaskReport::SetStepValueHook({});
        UiEvents::SetSink({});
        farmtest::ResetFarmStatics();
        AssetIndexFixture::TearDown();
    }

    // "GameNode/CameraTarget/MapParent" in the current scene.
    SceneObject* MapParent() {
        SceneObject* node = SceneObject::Create("GameNode");
        return SceneObject::Create("MapParent", SceneObject::Create("CameraTarget", node));
    }
    // Meant for one call per test, as each call adds another GameNode. Tests that build again call
    // CreateInstance directly and reuse the map parent that is already there.
    TrafficScene* Build() {
        MapParent();
        TrafficScene::CreateInstance();
        return TrafficScene::Instance();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }
    // Compared with a count taken beforehand and not with zero, so routines the farm itself has
    // running do not matter.
    std::size_t Routines() { return mRuntime->routines().runningCount(); }
    // Rows of a row table, ids from 1.
    template <class Row>
    static void Rows(int count) {
        // The view belongs to the row type and not to the test, so Reset drops earlier rows first.
        // Only the id is set; the other columns keep their defaults, which is why rows with
        // different ids still lead to the same template, such as customer31000.
        auto& view = Row::GetView();
        view.Reset(count);
        for (int i = 0; i < count; ++i) {
            auto row = std::make_unique<Row>();
            row->id = i + 1;
            view.Add(std::move(row));
        }
    }
    // The active objects of that name under `parent`.
    static std::vector<SceneObject*> Children(const SceneObject* parent, const std::string& name) {
        // Inactive children are left out, because an object given back to its pool is switched off
        // and would otherwise be counted as still in use. A null parent gives an empty list
        // through the loop condition.
        std::vector<SceneObject*> found;
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->GetChild(i)->activeSelf() && parent->GetChild(i)->name() == name) found.push_back(parent->GetChild(i));
        return found;
    }
    // The active root objects of that name.
    std::vector<SceneObject*> Roots(const std::string& name) {
        // Effects played without a farm scene have no content to go under and end up here, at the
        // top of the scene.
        std::vector<SceneObject*> found;
        engine::Scene& scene = mRuntime->scene();
        for (int i = 0; i < scene.rootCount(); ++i)
            if (scene.GetRoot(i)->activeSelf() && scene.GetRoot(i)->name() == name) found.push_back(scene.GetRoot(i));
        return found;
    }
    static SceneObject* Content(const TrafficScene& scene) { return &scene.GetScroll()->sceneObject(); }

    std::vector<std::string> mEvents;
    std::vector<std::pair<std::int32_t, std::int32_t>> mTasks;
    std::vector<std::string> mSteps;
};

TEST_F(TrafficSceneTest, BuildsUnderTheMapParentOnceAndSetsUpTheMap) {
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    SceneObject& object = scene->sceneObject();
    EXPECT_EQ(object.name(), "TrafficScene");
    // The template is inactive, so the object wakes only after it has been given its parent. An
    // active one would wake before that and note a shorter path.
    EXPECT_EQ(engine::AwakeNote::PathOf(&object), "GameNode/CameraTarget/MapParent/TrafficScene")
        << "the set-up ran where the spawn placed it";
    SceneObject* content = Content(*scene);
    EXPECT_EQ(content->name(), "ScrollObject");
    EXPECT_EQ(Gestures::BoardTarget.Get(), content);
    EXPECT_EQ(Gestures::BoardScale, engine::Vector2(1280, 1280));
    ASSERT_NE(scene->F_ScrollView.Get(), nullptr);
    // The 30 is GameDefine::dragForce from SetUp, handed on to the scroll view by the set-up.
    EXPECT_FLOAT_EQ(scene->F_ScrollView->momentumAmount, 30.0f);
    EXPECT_NE(scene->F_DragBoxCol.Get(), nullptr);
    // All five generators get the same parent, so what they make scrolls together with the map.
    EXPECT_EQ(scene->mCustrlGenerator->mCustrlParent.Get(), content);
    EXPECT_EQ(scene->mCarGenerator->mCarsParent.Get(), content);
    EXPECT_EQ(scene->mJuicerGenerator->mScrollParent.Get(), content);
    EXPECT_EQ(scene->mFruitGenerator->mScrollParent.Get(), content);
    EXPECT_EQ(scene->mParkingGenerator->mScrollParent.Get(), content);
    EXPECT_EQ(mSteps, (std::vector<std::string>{"customers Init", "cars Init", "machines Init", "boxes Init", "parking Init"}));
    // The path templates give their root no name; PathCustomer and PathCar come from the scene
    // that places them.
    ASSERT_EQ(Children(content, "PathCustomer").size(), 1u);
    ASSERT_EQ(Children(content, "PathCar").size(), 1u);
    EXPECT_NE(TrafficScene::FindCustrlWay("waiting-zone-1"), nullptr);
    EXPECT_NE(TrafficScene::FindParkingWay("parking-path-1"), nullptr);
    // Cars and parking look in the same path set, hence the identical pointer. Customers have a
    // set of their own, so the parking path is not found there.
    EXPECT_EQ(TrafficScene::FindCarWay("parking-path-1"), TrafficScene::FindParkingWay("parking-path-1"));
    EXPECT_EQ(TrafficScene::FindCustrlWay("parking-path-1"), nullptr);
    EXPECT_EQ(mEvents, std::vector<std::string>{"TASKPOPUP_IS_COMPLETION"});

    TrafficScene::CreateInstance();
    EXPECT_EQ(TrafficScene::Instance(), scene);
    EXPECT_EQ(mEvents.size(), 1u) << "a second build raises nothing";
    EXPECT_EQ(mSteps.size(), 5u) << "and makes no generators";
    EXPECT_EQ(Children(object.parent(), "TrafficScene").size(), 1u);
}

TEST_F(TrafficSceneTest, ASceneWithoutAMapParentGetsNoFarm) {
    testsupport::LogCapture log;
    TrafficScene::CreateInstance();
    EXPECT_EQ(TrafficScene::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(TrafficScene::kNoMapParent));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_TRUE(Roots("TrafficScene").empty());
    // Nothing works on a scene that is not there.
    TrafficScene::AddWaveCustrl();
    TrafficScene::SetDragScroll(false);
    TrafficScene::ReSyncCreateLogic();
    TrafficScene::Free();
    TrafficScene::CreateMoneyChanger(nullptr, 5);
    // The wave call above reported no task: without a scene it ends before its report.
    EXPECT_TRUE(mTasks.empty());
    EXPECT_TRUE(mSteps.empty());
    EXPECT_EQ(TrafficScene::FindCarWay("parking-path-1"), nullptr);
}

TEST_F(TrafficSceneTest, ADestroyedSceneCountsAsNoneAndTheNextBuildMakesANewOne) {
    TrafficScene* first = Build();
    ASSERT_NE(first, nullptr);
    // Destroyed directly and not through Free(), so the controller has had no chance to clear its
    // static reference; Instance() must notice by itself that the object is gone.
    engine::Object::DestroyImmediate(&first->sceneObject());
    EXPECT_EQ(TrafficScene::Instance(), nullptr);
    TrafficScene::CreateInstance();
    ASSERT_NE(TrafficScene::Instance(), nullptr);
    // One completion event for each real build: the first, and the one after the destruction.
    EXPECT_EQ(mEvents.size(), 2u);
}

TEST_F(TrafficSceneTest, TunablesFollowTheGroupAndTheBoosterFactors) {
    GameDefine::CarMoveSpeed = 80;
    GameDefine::CustrlMoveSpeed = 60;
    GameDefine::DrinkSpin = 6;
    GameDefine::CarsBillSpin = 6;
    GameDefine::JuiceBoxingSpin = 10;
    GameDefine::FruitBoxingSpin = 10;
    // Groups 0 and 1 use the plain values. Group 2 doubles the speeds, 80 to 160 and 60 to 120,
    // and halves the times, 6 to 3.
    const struct {
        std::int32_t m;
        float cars, customers, times;
    } cases[] = {{0, 80, 60, 6}, {1, 80, 60, 6}, {2, 160, 120, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        EXPECT_FLOAT_EQ(TrafficScene::GetCarsMoveSpeed(c.m), c.cars);
        EXPECT_FLOAT_EQ(TrafficScene::GetCustrlMoveSpeed(c.m), c.customers);
        EXPECT_FLOAT_EQ(TrafficScene::GetDrinkTime(c.m), c.times);
        EXPECT_FLOAT_EQ(TrafficScene::GetCarsBillTime(c.m), c.times);
    }
    // The drink factor scales drinking, 6 x 0.5 = 3, and juice boxing, 10 x 0.5 = 5. It goes back
    // to 1 below so that the second factor is seen alone.
    TrafficScene::Modif_BuffDrinkPct = 0.5f;
    EXPECT_FLOAT_EQ(TrafficScene::GetDrinkTime(0), 3);
    EXPECT_FLOAT_EQ(TrafficScene::GetJuiceBoxingTime(), 5);
    EXPECT_FLOAT_EQ(TrafficScene::GetCarsBillTime(0), 6) << "the drink factor leaves loading alone";
    TrafficScene::Modif_BuffDrinkPct = 1;
    EXPECT_FLOAT_EQ(TrafficScene::GetDrinkTime(0), 6);
    EXPECT_FLOAT_EQ(TrafficScene::GetJuiceBoxingTime(), 10);
    TrafficScene::Modif_BuffCarsBillPct = 0.5f;
    // Group and booster multiply: 6 is halved to 3 for group 2 and again to 1.5 by the factor. The
    // same factor takes fruit boxing from 10 to 5.
    EXPECT_FLOAT_EQ(TrafficScene::GetCarsBillTime(2), 1.5f);
    EXPECT_FLOAT_EQ(TrafficScene::GetFruitBoxingTime(), 5);
    EXPECT_FLOAT_EQ(TrafficScene::GetDrinkTime(0), 6);
}

TEST_F(TrafficSceneTest, ThePauseCountsAndNeverGoesBelowZero) {
    TrafficScene::SetPause(true);
    TrafficScene::SetPause(true);
    TrafficScene::SetPause(false);
    // Two pauses and one resume leave the count at 1, so time stays stopped until the second
    // resume.
    EXPECT_TRUE(TrafficScene::Paused());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    TrafficScene::SetPause(false);
    EXPECT_FALSE(TrafficScene::Paused());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    // One resume more than there were pauses. If the count went to -1 here, the next pause would
    // only bring it back to 0 and the game would run on.
    TrafficScene::SetPause(false);
    EXPECT_EQ(TrafficScene::mIsPause, 0);
    TrafficScene::SetPause(true);
    EXPECT_TRUE(TrafficScene::Paused()) << "a resume too many does not eat the next pause";
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(TrafficSceneTest, TwoCustomerWavesRunSideBySideAndReportTwice) {
    Rows<Plumo::mb_data_customer_list>(3);
    Resource("addons/pembies/customer31000.tpl", R"({"components": [{"type": "CustrlScript"}]})");
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    const std::size_t before = Routines();
    TrafficScene::AddWaveCustrl();
    Frames(5);
    TrafficScene::AddWaveCustrl();
    // The second wave starts 50 ms after the first, which is still waiting between its steps. Each
    // wave has a routine of its own and does not replace or extend the other.
    EXPECT_EQ(Routines(), before + 2);
    // A wave reports once, when it starts, and not once per customer.
    EXPECT_EQ(mTasks, (std::vector<std::pair<std::int32_t, std::int32_t>>{{120063, 1}, {120063, 1}}));
    // 3 s is enough for both: a wave takes 12 x 0.2 = 2.4 s, and the second one ends about 50 ms
    // after the first.
    Frames(300);
    EXPECT_EQ(Routines(), before);
    // Beside the production's own customers (group 0), every wave customer is of group 1.
    std::size_t wave = 0;
    // Filtering by group matters, since the farm's regular production uses the same template and
    // puts its customers under the same parent.
    for (SceneObject* o : Children(Content(*scene), "customer31000"))
        if (o->GetComponent<CustrlScript>()->mCustrlInGroup == CustrlScript::CUSTRL_SHOPPING_GROUP) ++wave;
    EXPECT_EQ(wave, 24u);
}

TEST_F(TrafficSceneTest, ACarWaveMakesTwelveWaveCarsUnderTheContentFromATableOfOneRow) {
    // With a single row every draw has to land on it, so this also covers the smallest range the
    // choice of a car can have.
    Rows<Plumo::mb_data_car_list>(1);
    Resource("addons/pembies/CarAI21000.tpl", R"({"components": [{"type": "CarAIScript"}]})");
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    TrafficScene::AddWaveCars();
    // Checked before any frame has run, so the first car is made inside the call. The other eleven
    // follow 0.2 s apart, the last at about 2.2 s, well within the 3 s below.
    EXPECT_EQ(Children(Content(*scene), "CarAI21000").size(), 1u) << "the first car comes at once";
    Frames(300);
    const std::vector<SceneObject*> made = Children(Content(*scene), "CarAI21000");
    ASSERT_EQ(made.size(), 12u);
    for (SceneObject* o : made) EXPECT_EQ(o->GetComponent<CarAIScript>()->mCarInGroup, CarAIScript::CAR_SHOPPING_GROUP);
    EXPECT_EQ(mTasks, (std::vector<std::pair<std::int32_t, std::int32_t>>{{120062, 1}}));
}

TEST_F(TrafficSceneTest, AWaveWhoseCreationsFailStillTakesTwelveStepsOfAFifthOfASecond) {
    // Cars without a car template, and customers of an empty table.
    Rows<Plumo::mb_data_car_list>(2);
    ASSERT_NE(Build(), nullptr);
    const std::size_t before = Routines();
    TrafficScene::AddWaveCars();
    TrafficScene::AddWaveCustrl();
    EXPECT_EQ(mTasks, (std::vector<std::pair<std::int32_t, std::int32_t>>{{120062, 1}, {120063, 1}}));
    // Twelve steps of 0.2 s make 2.4 s, so 2.35 s is just before the end and 2.5 s just after it.
    // A failed creation neither ends the wave nor shortens its wait, and the last step waits as
    // well.
    Frames(235);
    EXPECT_EQ(Routines(), before + 2) << "both still wait at 2.35 s";
    Frames(15);
    EXPECT_EQ(Routines(), before) << "and are done at 2.5 s";
}

TEST_F(TrafficSceneTest, RandomSpotsDrawXYZInTheZoneAndAMissingZoneIsTheOrigin) {
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    // The scene template sets neither wave zone, so these calls meet a null reference and fall
    // back to the origin.
    EXPECT_EQ(scene->GetCustrlWavePosition(), Vector3(0, 0, 0));
    EXPECT_EQ(scene->GetCarsWavePosition(), Vector3(0, 0, 0));
    // Seeding twice with the same value lets the test draw the numbers the scene drew. It holds
    // only while the scene draws x, y and z in this order and takes nothing from the generator
    // before them.
    engine::Random::InitState(7);
    const Vector3 spot = scene->GetRandomWaitingPosition();
    engine::Random::InitState(7);
    const float x = engine::Random::Range(-10.0f, 10.0f);
    const float y = engine::Random::Range(-20.0f, 20.0f);
    const float z = engine::Random::Range(-1.0f, 0.0f);
    // The zone lies at (10, 20) with center (2, 4), and the center is taken off: 10 - 2 = 8 and 20
    // - 4 = 16. The size of 20 by 40 gives the draws of 10 and 20 to either side; z does not
    // depend on the size.
    EXPECT_EQ(spot, Vector3(8 + x, 16 + y, z));
}

TEST_F(TrafficSceneTest, ZoneClicksRaiseTheirEventsAndInteractiveModeSwitchesTheZones) {
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    // Drops the event that the build itself raised, leaving only the clicks.
    mEvents.clear();
    // The template gives the zones a collider but no listener; the set-up adds the listener that
    // is clicked here.
    for (SceneObject* zone : {scene->m_FruitBoxingZone.Get(), scene->m_FruitJuicerZone.Get(),
                              scene->m_FarmParkingZone.Get(), scene->m_ParkingSpaceZone.Get()})
        zone->GetComponent<WimbScriptListener>()->OnUiClick();
    // Four clicks give three different names, because the farm parking and the parking space raise
    // the same event.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"RIRORI_CLICK_FRUITBOXING", "RIRORI_CLICK_FRUITJUICER",
                                                 "RIRORI_CLICK_FARMPARKING", "RIRORI_CLICK_FARMPARKING"}));
    // The drag area loses only its collider, while the four zones are switched off as whole
    // objects.
    TrafficScene::SetDragScroll(false);
    EXPECT_FALSE(scene->F_DragBoxCol->enabled());
    EXPECT_FALSE(scene->m_FruitBoxingZone->activeSelf());
    EXPECT_FALSE(scene->m_FruitJuicerZone->activeSelf());
    EXPECT_FALSE(scene->m_FarmParkingZone->activeSelf());
    EXPECT_FALSE(scene->m_ParkingSpaceZone->activeSelf());
    TrafficScene::SetDragScroll(true);
    EXPECT_TRUE(scene->F_DragBoxCol->enabled());
    EXPECT_TRUE(scene->m_ParkingSpaceZone->activeSelf());

    scene->SetParkingView(7);
    EXPECT_EQ(scene->m_ParkingView->text(), "7");
    scene->SetDragSvGap(12.5f);
    EXPECT_FLOAT_EQ(scene->F_ScrollView->momentumAmount, 12.5f);
    scene->CreateSceneMap();
    // The array has nine slots whatever the template holds, so a slot's index is the number of its
    // tile and a gap does not shift the others.
    ASSERT_EQ(scene->mSceneArray.size(), 9u);
    ASSERT_NE(scene->mSceneArray[4].Get(), nullptr);
    EXPECT_EQ(scene->mSceneArray[0].Get(), nullptr) << "a missing tile stays empty";
    EXPECT_EQ(scene->mSceneArray[4]->fileUri(), "png/fruitfarm/qb-farm-4");
    // The tile object in slot 4 stays the same; only its texture and color change, here to opaque
    // black.
    scene->ClickToRiroriScene(false);
    EXPECT_EQ(scene->mSceneArray[4]->fileUri(), "png/DRUX-CIRCLE");
    EXPECT_EQ(scene->mSceneArray[4]->color(), (engine::Color{0, 0, 0, 1}));
}

TEST_F(TrafficSceneTest, ReSyncAndTeardownWorkTheGeneratorsInTheirOrders) {
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    // Kept because Instance() is null after Free(). The object and its component live on in the
    // pool, so both pointers can still be read below.
    SceneObject* object = &scene->sceneObject();
    // Removes the five Init steps of the build, so that only the re-sync is compared.
    mSteps.clear();
    TrafficScene::ReSyncCreateLogic();
    // Parking comes third here, though it was last in Init; the teardown has yet another order.
    // Each of the three is checked in full, so moving a generator in one of them shows up.
    EXPECT_EQ(mSteps, (std::vector<std::string>{"customers ReSync", "cars ReSync", "parking ReSync", "machines ReSync",
                                                "boxes ReSync"}));
    mSteps.clear();
    TrafficScene::Free();
    EXPECT_EQ(mSteps, (std::vector<std::string>{"cars DeInit", "customers DeInit", "parking DeInit", "boxes DeInit",
                                                "machines DeInit"}));
    EXPECT_EQ(TrafficScene::Instance(), nullptr);
    EXPECT_EQ(Gestures::BoardTarget.Get(), nullptr);
    EXPECT_FALSE(object->activeSelf()) << "back in its pool";
    // The controller outlives Free() in the pool but its generators do not, so a build that takes
    // it out again has to make new ones.
    EXPECT_EQ(scene->mCarGenerator, nullptr);
}

TEST_F(TrafficSceneTest, TheMoneyLabelGoesUnderTheContentAndItsCurvesAreReadOnce) {
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    // The label takes its curves when it starts, so the table is there first.
    auto& view = Plumo::mb_data_curve_list::GetView();
    view.Reset(2);
    // Indexes 0, 1 and 2 stand for rows 100013, 100014 and 100015. Leaving out the middle one
    // tests a gap: index 1 gives null, while index 2 still finds its own row.
    for (const std::int32_t id : {100013, 100015}) {
        auto row = std::make_unique<Plumo::mb_data_curve_list>();
        row->id = id;
        view.Add(std::move(row));
    }
    // With null as the first argument the label still finds its place, under the scene's content.
    TrafficScene::CreateMoneyChanger(nullptr, 25);
    EXPECT_EQ(Children(Content(*scene), "MoneyChanger").size(), 1u);

    engine::AnimationCurve* rise = TrafficScene::GetMoneyChangerAnimation(0);
    ASSERT_NE(rise, nullptr);
    EXPECT_EQ(rise, Plumo::mb_data_curve_list::Find(100013)->GetCurve());
    EXPECT_EQ(TrafficScene::GetMoneyChangerAnimation(1), nullptr) << "a row the table lacks";
    EXPECT_NE(TrafficScene::GetMoneyChangerAnimation(2), nullptr);
    // One past the last curve: an index out of range gives null.
    EXPECT_EQ(TrafficScene::GetMoneyChangerAnimation(3), nullptr);
    view.Reset(0);
    // The table is empty by now, so this pointer can only come from what was stored at the first
    // reading.
    EXPECT_EQ(TrafficScene::GetMoneyChangerAnimation(0), rise) << "read once per process";
}

TEST_F(TrafficSceneTest, TheOfflineEffectFliesCashToTheCounterAndBurstsThere) {
    TrafficScene::PlayOfflineMoneyEffect(Vector3(3, 4, 0));
    // PS_OfflineEffect is the name given to a copy of PS_SpawnSlash; no template is called that,
    // and the next test loses this effect by spoiling PS_SpawnSlash. With no farm built, the
    // effects lie at the top of the scene.
    ASSERT_EQ(Roots("PS_OfflineEffect").size(), 1u);
    EXPECT_EQ(Roots("PS_OfflineEffect")[0]->transform().position(), Vector3(3, 4, 0));
    ASSERT_EQ(Roots("PS_TrailCash").size(), 1u);
    EXPECT_TRUE(Roots("PS_GetMoney").empty());
    // 85 frames are 0.85 s, just past the 0.8 s flight, so the burst has begun and the trail is
    // not yet back.
    Frames(85);
    ASSERT_EQ(Roots("PS_GetMoney").size(), 1u) << "after the 0.8 s flight";
    EXPECT_EQ(Roots("PS_GetMoney")[0]->transform().position(), Vector3(0, 1, 0));
    // 215 frames in all, or 2.15 s: past the trail's 2 s but short of the effect's 3 s.
    Frames(130);
    EXPECT_TRUE(Roots("PS_TrailCash").empty()) << "back after 2 s";
    EXPECT_EQ(Roots("PS_OfflineEffect").size(), 1u);
    // Now 3.15 s: the effect ended at 3 s, and the burst that began at about 0.8 s was back at
    // about 2.8 s.
    Frames(100);
    EXPECT_TRUE(Roots("PS_OfflineEffect").empty()) << "back after 3 s";
    EXPECT_TRUE(Roots("PS_GetMoney").empty()) << "back 2 s after its burst";
}

TEST_F(TrafficSceneTest, BurstsWithoutATemplateAreSkipped) {
    // Replaces the resource SetUp wrote with text that does not parse, before anything in this
    // test has asked for it.
    Resource("addons/pembies/PS_SpawnSlash.tpl", "not a template");
    Resource("addons/pembies/PS_GetMoney.tpl", "not a template");
    TrafficScene::PlayOfflineMoneyEffect(Vector3(3, 4, 0));
    EXPECT_TRUE(Roots("PS_OfflineEffect").empty());
    ASSERT_EQ(Roots("PS_TrailCash").size(), 1u) << "the cash trail goes on its own";
    // A full second takes the trail past its arrival at 0.8 s, so the step that starts the burst
    // does run and has to cope with getting no object.
    Frames(100);
    EXPECT_TRUE(Roots("PS_GetMoney").empty());
}

TEST_F(TrafficSceneTest, TheStarTrailEndsInCoinsUnlessItsSceneIsGone) {
    TrafficScene* scene = Build();
    ASSERT_NE(scene, nullptr);
    SceneObject* content = Content(*scene);
    scene->PlayTutorialPathTrailEffect(Vector3(0, 0, 0), Vector3(100, 0, 0), Vector3(0, 0.15f, 0));
    ASSERT_EQ(Children(content, "PS_StarABTrail").size(), 1u);
    // 1.05 s is enough for the trail to arrive, and the coins then appear at its end point, x =
    // 100, within rounding.
    Frames(105);
    const std::vector<SceneObject*> coins = Children(content, "PS_GetCoins");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_NEAR(coins[0]->transform().position().x, 100, 1e-3);

    scene->PlayTutorialPathTrailEffect(Vector3(0, 0, 0), Vector3(50, 0, 0), Vector3(0, 0, 0));
    // Takes the last child of that name, which is the new trail even if the first one is still
    // active.
    SceneObject* trail = Children(content, "PS_StarABTrail").back();
    // Moves the trail out of the scene, keeping its place in the world. Otherwise it would be
    // destroyed together with the scene, and its arrival, the case tested here, would not happen.
    trail->SetParent(nullptr, true);
    engine::Object::DestroyImmediate(&scene->sceneObject());
    Frames(105);
    // Looks among the root objects because the content is gone; coins made without a parent would
    // be found there.
    EXPECT_TRUE(Roots("PS_GetCoins").empty()) << "no coins for a scene that is gone";
}

}  // namespace
