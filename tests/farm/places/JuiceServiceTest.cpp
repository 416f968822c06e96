// The customer generator and the juice machines on the virtual clock over small templates:
// the production interval and step (surplus carried, the waiting cap, the tutorial hold),
// the waiting-list order, the placement of the saved machines, the machine's own set-up,
// the refill and its buff, the hand-out in the fixed step and the unlock of a new machine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "farm/FarmSceneFixture.h"
#include "assets/TemplateManager.h"
#include "board/FlowParticleHandler.h"
#include "engine/BoxCollider.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/UiToolkit.h"
#include "farm/GameDefine.h"
#include "farm/agents/CarAIScript.h"
#include "farm/agents/CustrlGenerator.h"
#include "farm/agents/CustrlScript.h"
#include "farm/agents/IFarmTutorial.h"
#include "farm/agents/WaitProgress.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWayManager.h"
#include "farm/places/JuiceMachine.h"
#include "farm/places/JuicerGenerator.h"
#include "farm/save/MoneyChanger.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/TrafficScene.h"
#include "foundation/shell/UiEvents.h"
#include "masterdata/MBData.h"
#include "scriptapi/WimbScriptListener.h"
#include "support/TestSupport.h"
#include "ui/scroll/M3UIScrollObjects.h"
#include "ui/scroll/M3UIScrollView.h"

namespace {

using engine::SceneObject;
using engine::Vector3;

// Drives the customer generator and the juice machines through a virtual clock, against scene,
// path and machine templates small enough that positions, list orders and times can be worked out
// by hand. Build stores the saved machine ids and then creates the farm scene, which places the
// machines. Customers enter one static waiting list, and the juicer generator's fixed step pairs
// its head with the head of the free-machine list. An emptied machine refills over time and
// rejoins that free list. Statics, tables and the event sink outlive a test, so SetUp fills them
// and TearDown clears them again.
constexpr const char* kSceneTpl = R"({"name": "TrafficScene", "active": false,
  "components": [{"type": "TrafficScene"}],
  "children": [{"name": "ScrollView", "components": [{"type": "M3UIScrollView"}],
    "children": [{"name": "ScrollObject", "components": [{"type": "M3UIScrollObjects"}]}]}]})";

// A path set of one path with the given points.
std::string PathSet(const std::string& name, const std::vector<Vector3>& points) {
    // Each point becomes a child node named by its index, and mPointsList refers to it as
    // "name/index". The refs and the children therefore have to be built in the same loop: for
    // "juicer-way-1" the second point is the ref "juicer-way-1/1" and the child "1" at (0, 80).
    // Only x and y are written.
    std::string refs, children;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string sep = i ? ", " : "";
        refs += sep + R"({"wp": {"ref": ")" + name + "/" + std::to_string(i) + R"("}})";
        children += sep + R"({"name": ")" + std::to_string(i) + R"(", "position": [)" + std::to_string(points[i].x) +
                    ", " + std::to_string(points[i].y) + "]}";
    }
    return R"({"components": [{"type": "PathWayManager"}], "children": [{"name": ")" + name +
           R"(", "components": [{"type": "PathWay", "fields": {"mPointsList": [)" + refs + R"(]}}], "children": [)" +
           children + "]}]}";
}

// The sprite sits on the child "juicer", not on the root, so a machine has to look below itself to
// find its picture, while the collider and the click listener are on the root.
constexpr const char* kMachineTpl = R"({"components": [{"type": "JuiceMachine"}, {"type": "BoxCollider"},
  {"type": "WimbScriptListener"}], "children": [{"name": "juicer", "components": [{"type": "SpriteRenderer"}]}]})";

// Stands in for the running tutorial: a test sets bits and the generator reads them through
// StopProduce on its next step. The two other calls do nothing.
class FakeTutorial : public IFarmTutorial {
public:
    std::int32_t bits = 0;
    std::int32_t StopProduce() const override { return bits; }
    void EndToNextDialogue(Storyteller::EndCondition) override {}
    void GotoSpotMaskTutorial(Vector3) override {}
};

class JuiceServiceTest : public assettest::AssetIndexFixture {
protected:
    void SetUp() override {
        AssetIndexFixture::SetUp();
        farmtest::SetUpFarmAgents();
        Resource("addons/pembies/TrafficScene.tpl", kSceneTpl);
        Resource("addons/pembies/TrafficCustomer.tpl", PathSet("juicer-way-1", {{0, 100}, {0, 80}, {0, 60}}));
        Resource("addons/pembies/TrafficParking.tpl", PathSet("parking-path-1", {{0, 0}}));
        // These five points are the limit for placed machines. The index of a point is the place
        // of a machine in the saved list, so tests read the position off this line, for example
        // index 2 is (0, 30).
        Resource("addons/pembies/TrafficJuicer.tpl",
                 PathSet("juicer-path-1", {{-200, 10}, {-100, 20}, {0, 30}, {100, 40}, {200, 50}}));
        Resource("addons/pembies/JuiceMachine.tpl", kMachineTpl);
        Resource("addons/pembies/WaitCooldown.tpl", R"({"components": [{"type": "WaitProgress"}]})");
        Resource("addons/pembies/customer31000.tpl", R"({"components": [{"type": "CustrlScript"}]})");
        for (const char* name : {"PS_PillarBlastBlue", "PS_BoosterCashier", "PS_StarABTrail", "PS_GetCoins"})
            Resource(std::string("addons/pembies/") + name + ".tpl", farmtest::kBurstTpl);
        Manager::Init();
        TemplateManager::Init();
        Gestures::ResetStatics();
        TrafficScene::ResetStatics();
        CustrlGenerator::ResetStatics();
        RiroriSave::ResetInstance();
        // Ten seconds is the refill time that the refill test measures and then halves with the
        // buff.
        GameDefine::JuiceBoxingSpin = 10;
        GameDefine::BuffBoosterSpin = 2.5f;
        auto& machines = Plumo::mb_data_machine_list::GetView();
        // Six rows against five juicer points: 41006 has valid data but no place, which lets a
        // test tell a full path from a missing row.
        machines.Reset(6);
        for (std::int32_t i = 0; i < 6; ++i) {
            auto row = std::make_unique<Plumo::mb_data_machine_list>();
            row->id = 41001 + i;
            row->JuiceName = "juice-" + std::to_string(i + 1);
            row->PathWay = "juicer-way-1";
            machines.Add(std::move(row));
        }
        auto& customers = Plumo::mb_data_customer_list::GetView();
        customers.Reset(1);
        auto customer = std::make_unique<Plumo::mb_data_customer_list>();
        customer->id = 31001;
        customers.Add(std::move(customer));
        // The sink captures this fixture, so it must be taken out again before the fixture is
        // destroyed. Only the event names are kept, not their arguments.
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args) { mEvents.emplace_back(name); });
    }
    void TearDown() override {
        // Emptied first, so that events raised by the teardown below no longer reach mEvents.
        UiEvents::SetSink({});
        IFarmTutorial::Set(nullptr, nullptr);
        TrafficScene::Free();
        CustrlGenerator::ResetStatics();
        Plumo::mb_data_machine_list::GetView().Reset(0);
        RiroriSave::ResetInstance();
        // Puts back the limit of a third of a second that the generator tests raise to 1, so that
        // the longer frames do not leak into other tests.
        engine::Time::SetMaximumDeltaTime(1.0f / 3.0f);
        farmtest::ResetFarmStatics();
        AssetIndexFixture::TearDown();
    }

    TrafficScene* Build(std::vector<std::int32_t> saved) {
        // The list has to be in the save before CreateInstance, because the scene places its
        // machines from it while it is being created.
        RiroriSave::GetInstance().mMachinesList = std::move(saved);
        SceneObject* node = SceneObject::Create("GameNode");
        SceneObject::Create("MapParent", SceneObject::Create("CameraTarget", node));
        TrafficScene::CreateInstance();
        return TrafficScene::Instance();
    }
    JuicerGenerator& Juicers() { return *TrafficScene::Instance()->mJuicerGenerator; }
    // Returns null for an id that was not placed, so tests can check both presence and absence
    // with it.
    JuiceMachine* Machine(std::int32_t id) {
        auto found = Juicers().mJuicersDic.find(id);
        return found == Juicers().mJuicersDic.end() ? nullptr : found->second.Get();
    }
    // Keeps the order and the length of the free list. A machine that has been destroyed shows as
    // 0 instead of being dropped, so stale entries stay visible to a test.
    std::vector<std::int32_t> FreeIds() {
        std::vector<std::int32_t> ids;
        for (const auto& machine : Juicers().mFreeJuicersList) ids.push_back(machine ? machine->mData->id : 0);
        return ids;
    }
    // A bare customer of the group, not made by the generator.
    static CustrlScript* Customer(std::int32_t group) {
        CustrlScript* customer = SceneObject::Create("customer")->AddComponent<CustrlScript>();
        customer->mCustrlInGroup = group;
        return customer;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }
    static float Now() { return engine::Time::time(); }
    // Frames until the machine is full again; the seconds that took.
    float SecondsUntilFull(JuiceMachine& machine) {
        const float start = Now();
        // The bound of 5000 frames ends the loop for a machine that never fills. At the 0.01 s a
        // frame that the refill test counts with, that is 50 s, well beyond the longest refill
        // here.
        for (int i = 0; i < 5000 && machine.mState != JuiceMachine::FULL; ++i) mRuntime->RunFrame();
        return Now() - start;
    }

    std::vector<std::string> mEvents;
};

// ---- the customer generator

TEST_F(JuiceServiceTest, TheIntervalIsAMinuteOverTheRateAndNoneForARateOfZeroOrBelow) {
    // The interval is 60 divided by the rate: 60 / 50 gives 1.2 s and 60 / 2 gives 30 s. Infinity
    // for zero and below means that the time gathered can never pass it, so no customer comes and
    // nothing is divided by zero.
    const struct {
        std::int32_t rate;
        float interval;
    } cases[] = {{30, 2.0f}, {2, 30.0f}, {50, 1.2f}, {0, std::numeric_limits<float>::infinity()},
                 {-3, std::numeric_limits<float>::infinity()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        RiroriSave::GetInstance().mPeopleToProducePerSecond = c.rate;
        EXPECT_FLOAT_EQ(CustrlGenerator::GetNextTimeToProduce(), c.interval);
    }
}

TEST_F(JuiceServiceTest, CustomersComeWhenTheTimeGatheredPassesTheIntervalAndTheSurplusCarriesOver) {
    RiroriSave::GetInstance().mPeopleToProducePerSecond = 50;  // 1.2 s
    // A frame of 0.5 s is longer than the usual limit of a third of a second and would be cut
    // short, which would shift every time expected below.
    engine::Time::SetMaximumDeltaTime(1);
    engine::Application::SetTargetFrameRate(2);  // frames of 0.5 s
    SceneObject* parent = SceneObject::Create("parent");
    CustrlGenerator generator;
    generator.mCustrlParent = parent;
    generator.Init();
    std::vector<float> made;
    for (int frame = 1; frame <= 10; ++frame) {
        mRuntime->RunFrame();
        // Counted just before the step, so that a rise can only come from this one call of
        // OnUpdateProduce.
        const std::size_t before = parent->GetComponentsInChildren<CustrlScript>(true).size();
        generator.OnUpdateProduce();
        if (parent->GetComponentsInChildren<CustrlScript>(true).size() > before) made.push_back(frame * 0.5f);
    }
    // The first step makes a customer without spending an interval, leaving 0.5 s. At 1.5 s the
    // time gathered is 1.5, so 1.2 is spent and 0.3 stays; at 2.5 s it is 1.3 and 0.1 stays. Then
    // 1.1 at 3.5 s is too little, so the next one comes at 4.0 s with 1.6. Resetting to zero
    // instead of carrying the rest would move these times.
    EXPECT_EQ(made, (std::vector<float>{0.5f, 1.5f, 2.5f, 4.0f, 5.0f}));
    EXPECT_NEAR(generator.mElapsedTime, 0.2f, 1e-4f) << "5.0 s gathered, 4.8 s spent";

    // Paused: nothing is gathered and nothing is lost.
    engine::Time::SetTimeScale(0);
    const float held = generator.mElapsedTime;
    for (int i = 0; i < 4; ++i) {
        mRuntime->RunFrame();
        generator.OnUpdateProduce();
    }
    EXPECT_FLOAT_EQ(generator.mElapsedTime, held);
}

TEST_F(JuiceServiceTest, TheTutorialHoldGathersNothingAndAFullListSpendsTheIntervalWithoutACustomer) {
    RiroriSave::GetInstance().mPeopleToProducePerSecond = 30;  // 2 s
    engine::Time::SetMaximumDeltaTime(1);
    engine::Application::SetTargetFrameRate(2);
    SceneObject* parent = SceneObject::Create("parent");
    CustrlGenerator generator;
    generator.mCustrlParent = parent;
    generator.Init();
    auto made = [&] { return parent->GetComponentsInChildren<CustrlScript>(true).size(); };
    // One round is a frame followed by one production step, in that order, so the step sees the
    // 0.5 s of the frame just run.
    auto step = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            mRuntime->RunFrame();
            generator.OnUpdateProduce();
        }
    };
    step(1);
    ASSERT_EQ(made(), 1u);
    step(1);  // 0.5 s left over, 1.0 s towards the next 2 s

    FakeTutorial tutorial;
    SceneObject* owner = SceneObject::Create("runner");
    IFarmTutorial::Set(&tutorial, owner);
    tutorial.bits = IFarmTutorial::kStopCars;
    step(1);
    EXPECT_FLOAT_EQ(generator.mElapsedTime, 1.5f) << "the cars' bit does not hold customers";
    tutorial.bits = IFarmTutorial::kStopCustomers;
    // Twenty frames are 10 s, enough for five intervals, yet the time stays at 1.5 s. Had the hold
    // only suppressed customers, they would come in a burst or early once it ends.
    step(20);
    EXPECT_FLOAT_EQ(generator.mElapsedTime, 1.5f);
    EXPECT_EQ(made(), 1u);
    tutorial.bits = 0;
    // The comparison is strict: 1.5 + 0.5 is exactly the interval of 2 s and makes nobody. The
    // next frame reaches 2.5 s, makes one customer and leaves 0.5 s.
    step(1);
    EXPECT_EQ(made(), 1u) << "2.0 s is not past the interval";
    step(1);
    EXPECT_EQ(made(), 2u) << "production goes on from the time held";

    // Sixty live customers waiting: the interval passes without one.
    std::vector<CustrlScript*> waiting;
    // These customers are created outside parent, so made() does not count them. They only fill
    // the waiting list up to the cap.
    for (int i = 0; i < CustrlGenerator::kMaxWaiting; ++i) {
        waiting.push_back(Customer(CustrlScript::CUSTRL_FIT));
        CustrlGenerator::AddWaitCustrl(waiting.back());
    }
    // From 0.5 s, four frames reach 2.5 s and pass the interval once. It is spent although nobody
    // is made, so a full list does not save up customers for later.
    step(4);
    EXPECT_EQ(made(), 2u);
    EXPECT_FLOAT_EQ(generator.mTimeToProduce, 2.0f);
    // One of them gone: the cap counts the live ones only.
    engine::Object::DestroyImmediate(&waiting.front()->sceneObject());
    step(4);
    EXPECT_EQ(made(), 3u);
    // The customer just made is not in the list: making one does not add it, AddWaitCustrl does.
    // That leaves 60 - 1 = 59.
    EXPECT_EQ(CustrlGenerator::WaitingCount(), CustrlGenerator::kMaxWaiting - 1);
}

TEST_F(JuiceServiceTest, WaveCustomersGoToTheHeadTheOthersToTheTailAndTheListDropsTheGone) {
    CustrlScript* a = Customer(CustrlScript::CUSTRL_FIT);
    CustrlScript* b = Customer(CustrlScript::CUSTRL_TUTORIAL);
    CustrlScript* w1 = Customer(CustrlScript::CUSTRL_SHOPPING_GROUP);
    CustrlScript* w2 = Customer(CustrlScript::CUSTRL_SHOPPING_GROUP);
    // After a and b the list is a, b. Then w1 goes to the front, and w2 in front of that, so the
    // later wave customer is served earlier. Adding a once more leaves it where it is instead of
    // moving it behind b.
    for (CustrlScript* c : {a, b, w1, w2, a, w2}) CustrlGenerator::AddWaitCustrl(c);
    EXPECT_EQ(CustrlGenerator::Waiting(), (std::vector<CustrlScript*>{w2, w1, a, b})) << "no customer twice";
    EXPECT_EQ(CustrlGenerator::GetWaitingFor(), w2);
    // GetWaitingFor has already taken w2 off the list. The second removal of a checks that
    // removing a customer who is not listed does nothing.
    CustrlGenerator::RemoveCustrl(a);
    CustrlGenerator::RemoveCustrl(a);
    engine::Object::DestroyImmediate(&w1->sceneObject());
    EXPECT_EQ(CustrlGenerator::GetWaitingFor(), b) << "the gone head is skipped";
    EXPECT_EQ(CustrlGenerator::GetWaitingFor(), nullptr);

    // Put away with a torn-down scene: gone too.
    CustrlScript* c = Customer(CustrlScript::CUSTRL_FIT);
    CustrlGenerator::AddWaitCustrl(c);
    // A customer that is merely inactive counts as gone, the same as a destroyed one, so
    // WaitingCount can fall without any call of RemoveCustrl.
    c->sceneObject().SetActive(false);
    EXPECT_EQ(CustrlGenerator::WaitingCount(), 0);
}

TEST_F(JuiceServiceTest, ACustomerWithoutArgumentsNeedsALiveFarmScene) {
    EXPECT_EQ(CustrlGenerator::CreateCustomer(), nullptr);
    TrafficScene* scene = Build({});
    ASSERT_NE(scene, nullptr);
    CustrlScript* customer = CustrlGenerator::CreateCustomer();
    ASSERT_NE(customer, nullptr);
    // Without arguments the customer is parented under the node of the live scene's generator.
    // That is why the call gives null before the scene is built and again after it is freed.
    EXPECT_EQ(customer->sceneObject().parent(), scene->mCustrlGenerator->mCustrlParent.Get());
    TrafficScene::Free();
    EXPECT_EQ(CustrlGenerator::CreateCustomer(), nullptr);
}

// ---- the juice machines

TEST_F(JuiceServiceTest, SavedMachinesTakeThePointsInOrderAndAMissingRowLeavesItsPlaceEmpty) {
    EXPECT_EQ(JuicerGenerator::GetCountOfMachine(), 0) << "no farm scene";
    // 99999 has no row in the machine table. It is skipped, but its index in the saved list still
    // uses up a point, so the machines after it keep their places when a row is missing.
    ASSERT_NE(Build({41001, 99999, 41003}), nullptr);
    EXPECT_EQ(JuicerGenerator::GetCountOfMachine(), 2);
    EXPECT_EQ(Juicers().mPointsList.size(), 5u);
    ASSERT_NE(Machine(41001), nullptr);
    ASSERT_NE(Machine(41003), nullptr);
    EXPECT_EQ(Machine(41001)->sceneObject().name(), "Machine-41001");
    EXPECT_EQ(Machine(41001)->transform().localPosition(), Vector3(-200, 10, 0));
    EXPECT_EQ(Machine(41003)->transform().localPosition(), Vector3(0, 30, 0)) << "point 2: point 1 stays empty";
    EXPECT_EQ(FreeIds().size(), 2u);

    // More saved than points: the surplus is not placed.
    TrafficScene::Free();
    ASSERT_NE(Build({41001, 41002, 41003, 41004, 41005, 41006}), nullptr);
    EXPECT_EQ(JuicerGenerator::GetCountOfMachine(), 5);
    EXPECT_EQ(Machine(41006), nullptr);
    EXPECT_EQ(Machine(41005)->transform().localPosition(), Vector3(200, 50, 0));
}

TEST_F(JuiceServiceTest, AMachineIsFullWithItsPictureBarTrailPointOrderAndClick) {
    ASSERT_NE(Build({41002}), nullptr);
    JuiceMachine* machine = Machine(41002);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->mState, JuiceMachine::FULL);
    EXPECT_FALSE(machine->mLockState);
    EXPECT_EQ(machine->mData->id, 41002);
    ASSERT_NE(machine->mJuiceGrowCtrl.Get(), nullptr);
    SceneObject& bar = machine->mJuiceGrowCtrl->sceneObject();
    EXPECT_EQ(bar.name(), "JuiceGrowCtrl");
    EXPECT_FALSE(bar.activeSelf());
    EXPECT_EQ(bar.transform().localPosition(), Vector3(0, 60, 0));
    SceneObject* hit = machine->mBoxHitCache.Get();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "BoxHit3");
    EXPECT_EQ(hit->parent(), &machine->sceneObject());
    EXPECT_EQ(hit->transform().localPosition(), Vector3(0, 40, 0));
    ASSERT_NE(machine->mSpriteRenderer.Get(), nullptr);
    // The 10 is the y of the first point: ceil(-10.666) is -10. A machine at y 30 would get
    // ceil(-30.666) = -30, so one lower on the screen has the higher order.
    EXPECT_EQ(machine->mSpriteRenderer->sortingOrder, -10) << "ceil(-0.666 - 10)";
    // A second Init keeps the bar and the trail point.
    machine->Init(41002, false);
    EXPECT_EQ(&machine->mJuiceGrowCtrl->sceneObject(), &bar);
    EXPECT_EQ(machine->mBoxHitCache.Get(), hit);

    WimbScriptListener* listener = WimbScriptListener::GetScript(&machine->sceneObject());
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(listener->onClick);
    listener->onClick(&machine->sceneObject());
    EXPECT_EQ(mEvents.back(), "RIRORI_CLICK_FRUITJUICER");

    JuicerGenerator::ClickToEnlarge(false);
    EXPECT_FALSE(machine->mBoxCollider->enabled());
    JuicerGenerator::ClickToEnlarge(true);
    EXPECT_TRUE(machine->mBoxCollider->enabled());
}

TEST_F(JuiceServiceTest, TheFreeHeadIsHandedToTheNextWaitingCustomerOneAFixedStep) {
    ASSERT_NE(Build({41001, 41002}), nullptr);
    // The order is read from the generator rather than assumed, so this test holds whichever
    // machine starts at the head.
    const std::vector<std::int32_t> order = FreeIds();
    Frames(4);
    EXPECT_EQ(FreeIds(), order) << "no customer waits: the head stays";
    CustrlScript* first = CustrlGenerator::CreateCustomer();
    CustrlScript* second = CustrlGenerator::CreateCustomer();
    CustrlGenerator::AddWaitCustrl(first);
    CustrlGenerator::AddWaitCustrl(second);
    // Called directly, with no frame run since the customers were added, so exactly one hand-out
    // step has taken place when the checks follow.
    Juicers().OnUpdateFixed();
    JuiceMachine* head = Machine(order[0]);
    ASSERT_EQ(head->GetLinksCount(), 1);
    EXPECT_EQ(head->mCustrlsList.front().Get(), first);
    EXPECT_EQ(FreeIds(), std::vector<std::int32_t>{order[1]}) << "one a step";
    EXPECT_EQ(CustrlGenerator::Waiting(), std::vector<CustrlScript*>{second});

    // A head whose machine is gone is dropped, and the next one serves.
    engine::Object::DestroyImmediate(&Machine(order[1])->sceneObject());
    Juicers().OnUpdateFixed();
    EXPECT_TRUE(FreeIds().empty());
    // No machine is left after the gone one is dropped, so the step ends without a hand-out and
    // must leave the customer in the list. A customer taken off before a machine is found would be
    // lost.
    EXPECT_EQ(CustrlGenerator::Waiting(), std::vector<CustrlScript*>{second});
}

TEST_F(JuiceServiceTest, AnEmptiedMachineRefillsOverTheBoxingTimeReadOnceAndRejoinsTheEndOfTheFreeList) {
    ASSERT_NE(Build({41001, 41002}), nullptr);
    JuiceMachine* machine = Machine(41001);
    // Taken off the free list as a hand-out would, then left by its customer.
    std::erase_if(Juicers().mFreeJuicersList, [&](const auto& m) { return m == machine; });
    CustrlScript* customer = Customer(CustrlScript::CUSTRL_FIT);
    machine->AddCustrl(customer);
    machine->RemoveCustrl(customer);
    EXPECT_EQ(machine->mState, JuiceMachine::EMPTY);
    Frames(2);
    EXPECT_TRUE(machine->mJuiceGrowCtrl->sceneObject().activeSelf()) << "the bar shows while it refills";
    // The two frames already run are not part of this measure, so it comes to about 9.98 s, which
    // the tolerance of 0.05 s covers.
    EXPECT_NEAR(SecondsUntilFull(*machine), 10.0f, 0.05f);
    EXPECT_EQ(FreeIds(), (std::vector<std::int32_t>{41002, 41001}));
    // Thirteen frames are 0.13 s, just past the 0.12 s for which the full bar stays visible.
    Frames(13);
    EXPECT_FALSE(machine->mJuiceGrowCtrl->sceneObject().activeSelf()) << "hidden 0.12 s after the refill";

    // The drink buff halves it; its end halfway does not lengthen this refill.
    TrafficScene::Modif_BuffDrinkPct = 0.5f;
    // Called directly while the machine is still on the free list, unlike the hand-out above. The
    // end of this refill must therefore not add a second entry, or one machine could be handed out
    // twice.
    machine->SetJuiceEmpty();
    Frames(250);
    TrafficScene::Modif_BuffDrinkPct = 1;
    // The refill takes 10 x 0.5 = 5 s. The buff ends after 250 frames, or 2.5 s, and another 2.5 s
    // must remain. Reading the buff again during the refill would stretch the rest.
    EXPECT_NEAR(2.5f + SecondsUntilFull(*machine), 5.0f, 0.05f);
    EXPECT_EQ(FreeIds(), (std::vector<std::int32_t>{41002, 41001})) << "not twice on the list";

    // Below 0.05 s: no bar, full after 0.05 s.
    GameDefine::JuiceBoxingSpin = 0.04f;
    machine->SetJuiceEmpty();
    const float start = Now();
    Frames(2);
    EXPECT_FALSE(machine->mJuiceGrowCtrl->sceneObject().activeSelf());
    // Adds the two frames already run to the rest, so the whole time since SetJuiceEmpty is
    // compared. The upper limit leaves room for whole frames of 0.01 s.
    const float took = (Now() - start) + SecondsUntilFull(*machine);
    EXPECT_GE(took, 0.05f);
    EXPECT_LE(took, 0.08f);
}

TEST_F(JuiceServiceTest, TheUnlockedMachineServesFirstAndIsPlacedAndSavedOnce) {
    ASSERT_NE(Build({41001}), nullptr);
    RiroriSave& save = RiroriSave::GetInstance();
    // Building the scene may have sent events of its own, and the checks below compare the
    // complete list.
    mEvents.clear();
    // Nothing for a level of 0 or one beyond the points.
    for (std::int32_t level : {0, -2, 7}) {
        save.mMachinesLevel = level;
        JuicerGenerator::DoMachinesUnlock();
    }
    EXPECT_EQ(save.mMachinesList, std::vector<std::int32_t>{41001});
    EXPECT_EQ(JuicerGenerator::GetCountOfMachine(), 1);
    EXPECT_TRUE(mEvents.empty());

    save.mMachinesLevel = 2;
    JuicerGenerator::DoMachinesUnlock();
    // The repeated call at the same level must change nothing: 41002 is already saved, so there is
    // still one entry, one machine and one event.
    JuicerGenerator::DoMachinesUnlock();
    EXPECT_EQ(save.mMachinesList, (std::vector<std::int32_t>{41001, 41002}));
    EXPECT_EQ(JuicerGenerator::GetCountOfMachine(), 2);
    ASSERT_NE(Machine(41002), nullptr);
    EXPECT_EQ(Machine(41002)->transform().localPosition(), Vector3(-100, 20, 0));
    // A new machine goes to the front of the free list, whereas a refilled one goes to the end, so
    // the next waiting customer is sent to the new machine.
    EXPECT_EQ(FreeIds(), (std::vector<std::int32_t>{41002, 41001}));
    EXPECT_EQ(mEvents, std::vector<std::string>{"TASKPOPUP_IS_COMPLETION"});

    CustrlScript* customer = CustrlGenerator::CreateCustomer();
    CustrlGenerator::AddWaitCustrl(customer);
    Juicers().OnUpdateFixed();
    EXPECT_EQ(Machine(41002)->GetLinksCount(), 1);

    // The guide trail goes to the newest machine's trail point.
    SceneObject* content = &TrafficScene::Instance()->GetScroll()->sceneObject();
    // Compared before and after the call, because the scroll content may hold other trails
    // already.
    const std::size_t trails = content->GetComponentsInChildren<FlowParticleHandler>(false).size();
    JuicerGenerator::PlayJuicerTrailEffect({0, 0, 0});
    EXPECT_EQ(content->GetComponentsInChildren<FlowParticleHandler>(false).size(), trails + 1);
}

TEST_F(JuiceServiceTest, AMachineWithoutAPictureStillServesAndTeardownRemovesEveryMachine) {
    // Replaces the template from SetUp and so has to come before Build, which creates the machines
    // from it. This one has no picture, no collider and no click listener.
    Resource("addons/pembies/JuiceMachine.tpl", R"({"components": [{"type": "JuiceMachine"}]})");
    ASSERT_NE(Build({41001}), nullptr);
    JuiceMachine* machine = Machine(41001);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->mSpriteRenderer.Get(), nullptr);
    CustrlGenerator::AddWaitCustrl(CustrlGenerator::CreateCustomer());
    Juicers().OnUpdateFixed();
    EXPECT_EQ(machine->GetLinksCount(), 1);
    JuicerGenerator::ClickToEnlarge(false);  // no collider: nothing to switch

    // The Ref turns empty when its object is destroyed, so it can be asked after Free, where the
    // plain pointer could dangle. Either outcome is accepted: the machine is gone, or it is kept
    // but inactive.
    const engine::Ref<JuiceMachine> kept(machine);
    TrafficScene::Free();
    EXPECT_TRUE(kept ? !kept->sceneObject().activeSelf() : true) << "back in its pool or gone";
    EXPECT_EQ(JuicerGenerator::GetCountOfMachine(), 0);
}

}  // namespace
