// The customer on the virtual clock (100 frames a second, customers at 60 units a second) in
// a small farm scene: the waiting path with the tutorial pause, patience by group, strolls,
// the machine's routes and the spot by the machine, drinking with its bar and the payment,
// the exit, the angry exit with and without its path, the look by facing, and the release
// by DeInit and by the scene's destruction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetIndexFixture.h"
#include "assets/TemplateManager.h"
#include "assets/TemplatePoolExtensions.h"
#include "board/FlowParticleHandler.h"
#include "engine/Assets.h"
#include "engine/BoxCollider.h"
#include "engine/Material.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "engine/UiToolkit.h"
#include "farm/FarmSceneFixture.h"
#include "farm/GameDefine.h"
#include "farm/agents/CarAIScript.h"
#include "farm/agents/CustrlGenerator.h"
#include "farm/agents/CustrlScript.h"
#include "farm/agents/EntityAIMoveBase.h"
#include "farm/agents/IFarmTutorial.h"
#include "farm/agents/WaitProgress.h"
#include "farm/camera/Gestures.h"
#include "farm/paths/PathWayManager.h"
#include "farm/places/JuiceMachine.h"
#include "farm/save/LocalSave.h"
#include "farm/save/MoneyChanger.h"
#include "farm/save/RiroriSave.h"
#include "farm/scene/CustrlUpdater.h"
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
using Storyteller::EndCondition;

// The reference to the waiting zone is a path from the template's root, so renaming a node on the
// way to it would break the link.
constexpr const char* kSceneTpl = R"({"name": "TrafficScene", "active": false,
  "components": [{"type": "TrafficScene", "fields": {
    "m_CustrlWaitingZone": {"ref": "ScrollView/ScrollObject/waiting"}}}],
  "children": [{"name": "ScrollView",
    "components": [{"type": "UiPanel", "fields": {"clipping": 1}}, {"type": "M3UIScrollView"}],
    "children": [
      {"name": "DragControl", "components": [{"type": "BoxCollider"}]},
      {"name": "ScrollObject", "components": [{"type": "M3UIScrollObjects"}], "children": [
        {"name": "waiting", "position": [-100, 300], "components": [{"type": "BoxCollider",
          "fields": {"size": [40, 40, 0]}}]}]}]}]})";

// The two sprite renderers, on the root and on pic, serve as the body and the head. Customer 31001
// is also built from this customer31000 template.
constexpr const char* kCustomerTpl = R"({"name": "customer31000",
  "components": [{"type": "CustrlScript"}, {"type": "SpriteRenderer"}],
  "children": [{"name": "pic", "components": [{"type": "SpriteRenderer"}]}, {"name": "pointer", "position": [0, 30]}]})";

// The tint that the customer gives its bar is read back from the renderer of the progress child.
constexpr const char* kBarTpl = R"({"name": "WaitCooldown", "components": [{"type": "WaitProgress"}],
  "children": [{"name": "progress", "components": [{"type": "SpriteRenderer"}]}]})";

// One straight path of the customer set.
struct PathSpec {
    // Both the node's name in the template and the name that FindCustrlWay looks up.
    std::string name;
    // Becomes one child node per point, named by its index.
    std::vector<Vector3> points;
};

// Writes a path set as template text. Each path is a child with a PathWay whose list refers to its
// point nodes: the angry path gives the references customer-path-angry/0 and customer-path-angry/1
// and two nodes at those points. An empty list gives a manager without paths.
std::string PathSet(const std::vector<PathSpec>& paths) {
    std::string text = R"({"components": [{"type": "PathWayManager"}], "children": [)";
    for (std::size_t p = 0; p < paths.size(); ++p) {
        const PathSpec& path = paths[p];
        std::string refs, children;
        for (std::size_t i = 0; i < path.points.size(); ++i) {
            const std::string n = std::to_string(i);
            // References are resolved from the template's root, so the path's name has to stand
            // before the index.
            refs += (i ? ", " : "") + std::string(R"({"wp": {"ref": ")") + path.name + "/" + n + R"("}})";
            // Only x and y are written, so z is lost; the paths used here all lie at z 0.
            children += (i ? ", " : "") + std::string(R"({"name": ")") + n + R"(", "position": [)" +
                        std::to_string(path.points[i].x) + ", " + std::to_string(path.points[i].y) + "]}";
        }
        text += (p ? ", " : "") + std::string(R"({"name": ")") + path.name +
                R"(", "components": [{"type": "PathWay", "fields": {"mPointsList": [)" + refs +
                R"(]}}], "children": [)" + children + "]}";
    }
    return text + "]}";
}

// The waiting path (waypoint 3 is not its last), the machine's path and the angry path.
const std::vector<Vector3> kWaiting = {{-300, 200, 0}, {-240, 200, 0}, {-180, 200, 0}, {-120, 200, 0}, {-60, 200, 0}};
// The machine's routes use points 0 to 2 on the way in and 3 and 4 on the way out. Point 5 belongs
// to neither, which lets a test tell the end of a route from the end of the path.
const std::vector<Vector3> kJuicerWay = {{-60, 200, 0}, {0, 200, 0}, {60, 200, 0}, {60, 140, 0}, {0, 80, 0}, {-60, 80, 0}};
// Starts where the waiting path ends and is 60 units long, one second of walking.
const std::vector<Vector3> kAngry = {{-60, 200, 0}, {-60, 260, 0}};

// A tutorial that holds production back and records what it is told.
class TutorialDouble : public IFarmTutorial {
public:
    // Both stop bits are set, so production is held back and the tests work with the customers
    // they make themselves.
    std::int32_t bits = kStopCustomers | kStopCars;
    std::vector<EndCondition> reports;
    std::vector<Vector3> spots;

    std::int32_t StopProduce() const override { return bits; }
    // Only recorded. Nothing moves on by itself, so a test has to resume a paused customer.
    void EndToNextDialogue(EndCondition endCondition) override { reports.push_back(endCondition); }
    void GotoSpotMaskTutorial(Vector3 position) override { spots.push_back(position); }
};

// Builds the farm scene from small templates with one customer row and one machine row, at
// tunables chosen for easy sums. Tests make customers through Make or Waiting, push them with the
// virtual clock, and read positions, states, events and money. Static state is cleared both before
// and after each test.
class CustrlScriptTest : public assettest::AssetIndexFixture {
protected:
    // Templates, tunables and rows are all in place before CreateInstance, and the sink and the
    // tutorial are set before it too, so nothing in the scene starts without them.
    void SetUp() override {
        AssetIndexFixture::SetUp();
        farmtest::SetUpFarmAgents();
        Resource("addons/pembies/TrafficScene.tpl", kSceneTpl);
        // The virtual call reaches a derived fixture's answer because SetUp runs after
        // construction; from the constructor it would not.
        SetPaths(WithAngryPath());
        Resource("addons/pembies/TrafficParking.tpl", PathSet({}));
        Resource("addons/pembies/customer31000.tpl", kCustomerTpl);
        Resource("addons/pembies/WaitCooldown.tpl", kBarTpl);
        Resource("addons/pembies/MoneyChanger.tpl", R"({"components": [{"type": "MoneyChanger"}]})");
        for (const char* name : {"PS_ExpoCash", "PS_AngryEmoji"})
            Resource(std::string("addons/pembies/") + name + ".tpl", farmtest::kBurstTpl);
        Manager::Init();
        TemplateManager::Init();
        // These statics outlive a test, so customers, the save or the map parent of an earlier one
        // could otherwise show up here.
        Gestures::ResetStatics();
        TrafficScene::ResetStatics();
        CustrlGenerator::ResetStatics();
        RiroriSave::ResetInstance();
        // At 100 frames a second this is 0.6 units a frame, so 240 units take 400 frames.
        GameDefine::CustrlMoveSpeed = 60;
        // Seconds for one drink, so the bar stands at half after 300 frames.
        GameDefine::DrinkSpin = 6;
        // Seconds of patience for CUSTRL_FIT. The next value, 30, is that of the shopping and
        // tutorial groups.
        GameDefine::CustrlAngrySpin = 20;
        GameDefine::CustrlWaveToAngrySpin = 30;
        GameDefine::JuiceBoxingSpin = 10;
        Rows();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
        UiEvents::SetSink([this](std::string_view name, UiEvents::Args) { OnEvent(std::string(name)); });
        CustrlUpdater::Init();
        mHolder = SceneObject::Create("tutorial");
        IFarmTutorial::Set(&mTutorial, mHolder);
        SceneObject* node = SceneObject::Create("GameNode");
        // Completes GameNode/CameraTarget/MapParent before the scene instance is created.
        SceneObject::Create("MapParent", SceneObject::Create("CameraTarget", node));
        TrafficScene::CreateInstance();
        ASSERT_NE(TrafficScene::Instance(), nullptr);
        // Drops events raised while setting up, so that a test can count its own from zero.
        mEvents.clear();
    }
    void TearDown() override {
        // The tutorial is a member of the fixture, so the global pointer to it is cleared first.
        IFarmTutorial::Set(nullptr, nullptr);
        UiEvents::SetSink({});
        Plumo::mb_data_machine_list::GetView().Reset(0);
        CustrlGenerator::ResetStatics();
        RiroriSave::ResetInstance();
        farmtest::ResetFarmStatics();
        // The base fixture goes last, in the reverse order of SetUp, since the cleanup above still
        // uses what it set up.
        AssetIndexFixture::TearDown();
    }
    // A derived fixture overrides this to run the same set-up without the angry path.
    virtual bool WithAngryPath() const { return true; }
    void SetPaths(bool withAngry) {
        std::vector<PathSpec> paths = {{"waiting-zone-1", kWaiting}, {"juicer-way-1", kJuicerWay}};
        if (withAngry) paths.push_back({"customer-path-angry", kAngry});
        Resource("addons/pembies/TrafficCustomer.tpl", PathSet(paths));
    }
    // The tables own the rows added here; customers and machines keep plain pointers to them,
    // which tests compare with Find.
    static void Rows() {
        auto& customers = Plumo::mb_data_customer_list::GetView();
        customers.Reset(1);
        auto customer = std::make_unique<Plumo::mb_data_customer_list>();
        customer->id = 31001;
        customer->Bone = "CUSTOMERS";
        customer->Head = "h31001-";
        customer->Body = "c31001-";
        customers.Add(std::move(customer));
        auto& machines = Plumo::mb_data_machine_list::GetView();
        machines.Reset(1);
        auto machine = std::make_unique<Plumo::mb_data_machine_list>();
        machine->id = 41001;
        machine->JuiceName = "juicer-orange";
        machine->PathWay = "juicer-way-1";
        // Indexes into the points of juicer-way-1: (-60, 200), (0, 200) and (60, 200).
        machine->Route1 = std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 1, 2});
        // The way out, (60, 140) and then (0, 80).
        machine->Route2 = std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{3, 4});
        machines.Add(std::move(machine));
    }
    virtual void OnEvent(const std::string& name) {
        mEvents.push_back(name);
        // The bar must be read at the very moment of the payment, because it is hidden once
        // drinking ends. Only a test that sets mWatched samples it.
        if (name == CustrlScript::kAddDollarsEvent && mWatched) mFillAtPayment = Fill(*mWatched);
    }

    // Customers and machines share this parent, so their local positions can be compared directly.
    SceneObject* Content() { return &TrafficScene::Instance()->GetScroll()->sceneObject(); }
    // The group is set after creation, which works because patience and speed look it up when they
    // are asked. Returns null if the generator makes no customer.
    CustrlScript* Make(std::int32_t group = CustrlScript::CUSTRL_FIT, std::int32_t id = 31001) {
        CustrlScript* customer = CustrlGenerator::CreateCustomer(Content(), id);
        if (!customer) return nullptr;
        customer->mCustrlInGroup = group;
        // A material of its own for the bar, so that its fill can be read.
        if (WaitProgress* bar = customer->mDrinkCtrl.Get()) bar->mMatrlCache = engine::Assets::Create<engine::Material>();
        return customer;
    }
    // The row is attached by hand, as nothing else here links the new component to machine 41001.
    JuiceMachine* Machine(Vector3 at) {
        SceneObject* object = SceneObject::Create("Machine-41001", Content());
        object->transform().SetLocalPosition(at);
        auto* machine = object->AddComponent<JuiceMachine>();
        machine->mData = Plumo::mb_data_machine_list::Find(41001);
        return machine;
    }
    // Gives -1 without a bar or a material, a value that no real fill between 0 and 1 can be
    // mistaken for.
    static float Fill(const CustrlScript& customer) {
        const WaitProgress* bar = customer.mDrinkCtrl.Get();
        const engine::Material* m = bar ? bar->mMatrlCache.Get() : nullptr;
        return m ? m->GetFloat("_Fill") : -1;
    }
    static Vector3 At(const CustrlScript& customer) { return customer.transform().localPosition(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) mRuntime->RunFrame();
    }
    // Frames until `done` (at most `limit`); the number run.
    int FramesUntil(const std::function<bool()>& done, int limit = 6000) {
        // The condition is tested before each frame, so one that already holds costs none. At the
        // limit the loop simply ends, so callers check the condition afterwards.
        int n = 0;
        while (n < limit && !done()) {
            mRuntime->RunFrame();
            ++n;
        }
        return n;
    }
    // The live effects of that name anywhere in the scene.
    int Effects(const std::string& name) {
        // Walks the whole scene from its roots. Only objects active in the hierarchy count, so
        // effects that are switched off do not.
        int count = 0;
        // Kept in a std::function because the lambda calls itself through the captured name.
        std::function<void(const SceneObject*)> walk = [&](const SceneObject* o) {
            if (o->activeInHierarchy() && o->name() == name) ++count;
            for (int i = 0; i < o->childCount(); ++i) walk(o->GetChild(i));
        };
        engine::Scene& scene = mRuntime->scene();
        for (int i = 0; i < scene.rootCount(); ++i) walk(scene.GetRoot(i));
        return count;
    }
    // A waiting customer (through the end of the waiting path).
    CustrlScript* Waiting(std::int32_t group = CustrlScript::CUSTRL_FIT) {
        // Goes the real way, about 400 frames of walking, so the customer is also on the
        // generator's waiting list afterwards.
        CustrlScript* customer = Make(group);
        customer->GoToWayToWaitingZone();
        FramesUntil([&] { return customer->mCustrlState == CustrlStateBase::WAITING; });
        return customer;
    }

    TutorialDouble mTutorial;
    SceneObject* mHolder = nullptr;
    std::vector<std::string> mEvents;
    // Null unless a test wants the fill read at the payment.
    CustrlScript* mWatched = nullptr;
    // Still -1 after a test if no payment was seen.
    float mFillAtPayment = -1;
};

TEST_F(CustrlScriptTest, InitMakesAFreshCustomerWithItsBarAndNoState) {
    CustrlScript* customer = Make();
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->mData, Plumo::mb_data_customer_list::Find(31001));
    // A new customer faces this way before it has made any move.
    EXPECT_EQ(customer->mSpriteFace, SpriteArgsConst::Sprite135);
    EXPECT_EQ(customer->mCustrlState, 0) << "the state takes its first value when the customer is sent";
    EXPECT_EQ(customer->CurrentState(), nullptr);
    ASSERT_NE(customer->mAIMoveCtrl, nullptr);
    // The mover is ready and has its speed from the tunables, but it stands still until the
    // customer is sent along a path.
    EXPECT_TRUE(customer->mAIMoveCtrl->moveToPath);
    EXPECT_FLOAT_EQ(customer->mAIMoveCtrl->mSpeed, 60);
    EXPECT_NE(customer->mHeadSprite.Get(), nullptr);
    EXPECT_NE(customer->mPointer.Get(), nullptr);

    WaitProgress* bar = customer->mDrinkCtrl.Get();
    ASSERT_NE(bar, nullptr);
    SceneObject& barObject = bar->sceneObject();
    // The bar comes from the WaitCooldown template and is renamed for its customer. It hangs 64
    // units above it and stays hidden until drinking begins.
    EXPECT_EQ(barObject.name(), "DrinkCtrl");
    EXPECT_FALSE(barObject.activeSelf());
    EXPECT_EQ(barObject.parent(), &customer->sceneObject());
    EXPECT_EQ(barObject.transform().localPosition(), Vector3(0, 64, 0));
    EXPECT_EQ(barObject.transform().localScale(), Vector3(0.92f, 0.92f, 0.92f));
    const engine::Color colour = bar->mProgressCtrl->color();
    // Colour parts are stored from 0 to 1, so 255 brings them back to the byte values.
    EXPECT_FLOAT_EQ(colour.r * 255, 100);
    EXPECT_FLOAT_EQ(colour.g * 255, 210);
    EXPECT_FLOAT_EQ(colour.b, 0);
    EXPECT_FLOAT_EQ(colour.a, 1);

    // Patience by group.
    const struct {
        // Only the group changes between the rows and the same customer is asked again, so
        // patience is not fixed at creation.
        std::int32_t group;
        float patience;
    } groups[] = {{CustrlScript::CUSTRL_FIT, 20}, {CustrlScript::CUSTRL_SHOPPING_GROUP, 30}, {CustrlScript::CUSTRL_TUTORIAL, 30}};
    for (const auto& g : groups) {
        customer->mCustrlInGroup = g.group;
        EXPECT_FLOAT_EQ(customer->GetWaitToAngryTime(), g.patience) << g.group;
    }
    // The money appears 52 units above the customer, measured in the same parent as its position.
    EXPECT_EQ(customer->MoneyChanger2Position(), At(*customer) + Vector3(0, 52, 0));
}

TEST_F(CustrlScriptTest, WalksTheWaitingPathInFourSecondsThenWaitsOnTheListOnce) {
    CustrlScript* customer = Make();
    customer->GoToWayToWaitingZone();
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAY_TO_WAITING);
    EXPECT_EQ(At(*customer), kWaiting.front()) << "placed on the first point";
    // The few frames allowed on either side cover the step from the end of the path into the next
    // state.
    const int frames = FramesUntil([&] { return customer->mCustrlState == CustrlStateBase::WAITING; });
    EXPECT_NEAR(frames, 400, 3) << "240 units at 60";
    EXPECT_EQ(CustrlGenerator::Waiting(), std::vector<CustrlScript*>{customer});
    // The customer put itself on the list on entering the state. A double entry could hand the
    // same customer out twice.
    CustrlGenerator::AddWaitCustrl(customer);
    EXPECT_EQ(CustrlGenerator::WaitingCount(), 1) << "a second add changes nothing";

    // It strolls within the first second, then every 2 to 3 seconds.
    const Vector3 start = At(*customer);
    // 1.1 seconds, just past the latest start of the first stroll. Strolling moves the customer
    // but does not change its state.
    Frames(110);
    EXPECT_NE(At(*customer), start);
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAITING);
}

TEST_F(CustrlScriptTest, PatienceOverTakesTheCustomerOffTheListAndOntoTheAngryPath) {
    const struct {
        std::int32_t group;
        // Patience in frames: 20 s and 30 s at 100 frames a second.
        int frames;
    } cases[] = {{CustrlScript::CUSTRL_FIT, 2000}, {CustrlScript::CUSTRL_SHOPPING_GROUP, 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        CustrlScript* customer = Waiting(c.group);
        // Stops five frames short of the limit; the ten frames after it end five past it, so the
        // change is pinned to that narrow window.
        Frames(c.frames - 5);
        EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAITING);
        Frames(10);
        EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAY_TO_ANGRY_EXIT);
        // Off the list at once, or a machine could still be given a customer that is walking away.
        EXPECT_EQ(CustrlGenerator::WaitingCount(), 0);
        // Holds in the second round as well, so the emoji of the first customer must no longer be
        // active by then.
        EXPECT_EQ(Effects("PS_AngryEmoji"), 1) << "one emoji on entering";
        // Along the angry path to its end, then gone.
        FramesUntil([&] { return !customer->sceneObject().activeSelf(); });
        EXPECT_FALSE(customer->sceneObject().activeSelf()) << "back in its pool";
        EXPECT_EQ(customer->mController, nullptr);
        EXPECT_EQ(customer->mAIMoveCtrl, nullptr);
    }
}

// Same scene and rows, but the path lookup for angry customers finds nothing.
class CustrlScriptNoAngryPathTest : public CustrlScriptTest {
protected:
    bool WithAngryPath() const override { return false; }
};

TEST_F(CustrlScriptNoAngryPathTest, TheCustomerStaysAngryWithEmojisAfterFourToSixSeconds) {
    // The whole test rests on this; with a path the customer would walk off and be released.
    ASSERT_EQ(TrafficScene::FindCustrlWay(CustrlScript::kAngryPath), nullptr);
    CustrlScript* customer = Make();
    // Sent by the controller directly, so no waiting time has to pass first.
    customer->mController->GoToAngryExit();
    EXPECT_EQ(Effects("PS_AngryEmoji"), 0) << "no effect on entry without the path";
    // The cast holds because the call above has just made this the current state.
    auto* angry = static_cast<CustrlStateWayToAngryExit*>(customer->CurrentState());
    EXPECT_GE(angry->mNextAngryEmojiTime, 4);
    EXPECT_LE(angry->mNextAngryEmojiTime, 6);
    // Just under the shortest wait of 4 seconds, so no emoji can be due yet.
    Frames(395);
    EXPECT_EQ(Effects("PS_AngryEmoji"), 0);
    const int frames = FramesUntil([&] { return Effects("PS_AngryEmoji") == 1; }, 300);
    // 395 + 210 = 605 frames, just past the longest wait of 6 seconds.
    EXPECT_LT(frames, 210);
    EXPECT_GE(angry->mNextAngryEmojiTime, 6) << "then every 6 to 8 seconds";
    EXPECT_LE(angry->mNextAngryEmojiTime, 8);
    // Ten more seconds; with nowhere to go the customer neither changes state nor leaves.
    Frames(1000);
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAY_TO_ANGRY_EXIT);
    EXPECT_TRUE(customer->sceneObject().activeSelf()) << "never released";
}

TEST_F(CustrlScriptTest, ServedByAMachineTheCustomerWalksItsRouteDrinksPaysOnceAndLeaves) {
    JuiceMachine* machine = Machine({60, 160, 0});
    CustrlScript* customer = Waiting();
    ASSERT_EQ(CustrlGenerator::GetWaitingFor(), customer);
    // The link has two sides: the machine's list is filled here and the customer's pointer by the
    // next call. Both must be gone again after the payment.
    machine->AddCustrl(customer);
    customer->GoToDrinkingZone(machine);
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAY_TO_DRINKING);
    // The row is kept apart from the link to the machine, because the way out still needs it when
    // the link has been cleared.
    EXPECT_EQ(customer->mLinkJuicerRoute, machine->mData);

    // The way in ends on waypoint 2; then to the spot 40 units from the machine on its side.
    FramesUntil([&] { return customer->mCustrlState == CustrlStateBase::DRINKING; });
    ASSERT_EQ(customer->mCustrlState, CustrlStateBase::DRINKING);
    // From the machine at (60, 160) to the end of the route at (60, 200) the direction is straight
    // up, so 40 units along it is the very point reached.
    EXPECT_NEAR(At(*customer).x, 60, 0.01);
    EXPECT_NEAR(At(*customer).y, 200, 0.01) << "(60, 200) is 40 above the machine";
    EXPECT_TRUE(customer->mDrinkCtrl->sceneObject().activeSelf());

    // Read before drinking ends, so that the payment shows as a difference of exactly one price.
    const std::int64_t before = RiroriSave::GetInstance().GetIsDollars();
    const std::int64_t price = RiroriSave::GetInstance().GetJuicesPrice();
    // From here on the payment event stores the fill of this customer's bar.
    mWatched = customer;
    Frames(300);
    EXPECT_NEAR(Fill(*customer), 0.5f, 0.01f) << "3 s of a 6 s drink";
    FramesUntil([&] { return customer->mCustrlState != CustrlStateBase::DRINKING; });
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAY_TO_EXIT);
    EXPECT_FLOAT_EQ(mFillAtPayment, 1) << "full at the payment";
    EXPECT_EQ(RiroriSave::GetInstance().GetIsDollars(), before + price);
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "RIRORI_ADD_DOLLARS"), 1);
    // No template registered above has this name; the count goes by the name that the effect's
    // object carries in the scene.
    EXPECT_EQ(Effects("PS_CustrlCash"), 1);
    EXPECT_FALSE(customer->mDrinkCtrl->sceneObject().activeSelf()) << "the bar hides when drinking ends";
    EXPECT_EQ(customer->mLinkJuicer.Get(), nullptr);
    // An entry left here would keep the customer's place at the machine taken.
    EXPECT_EQ(machine->GetLinksCount(), 0);
    EXPECT_EQ(customer->mLinkJuicerRoute, machine->mData) << "the row keeps the exit route";

    // Out along Route2 (waypoints 3 and 4), then gone.
    bool passedThree = false;
    // A frame moves the customer 0.6 units, so some frame lies within 0.5 of every waypoint it
    // passes and the corner cannot be missed.
    FramesUntil([&] {
        passedThree = passedThree || (std::abs(At(*customer).x - 60) < 0.5f && std::abs(At(*customer).y - 140) < 0.5f);
        return !customer->sceneObject().activeSelf();
    });
    EXPECT_TRUE(passedThree);
    EXPECT_FALSE(customer->sceneObject().activeSelf());
    // The route ends on point 4, (0, 80). Following the whole path would have ended on (-60, 80).
    EXPECT_EQ(At(*customer), kJuicerWay[4]) << "the route's end, not the path's";
    // Counted again after the exit, to show that leaving does not pay a second time.
    EXPECT_EQ(std::count(mEvents.begin(), mEvents.end(), "RIRORI_ADD_DOLLARS"), 1);
}

TEST_F(CustrlScriptTest, NoPaymentWithoutALinkedMachine) {
    CustrlScript* customer = Make();
    const std::int64_t before = RiroriSave::GetInstance().GetIsDollars();
    // The state is entered directly, so mLinkJuicer was never set. The customer still drinks its
    // full time and leaves, but no money and no event follow.
    customer->mController->GoToDrinking();
    FramesUntil([&] { return customer->mCustrlState != CustrlStateBase::DRINKING; });
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAY_TO_EXIT);
    EXPECT_EQ(RiroriSave::GetInstance().GetIsDollars(), before);
    EXPECT_TRUE(mEvents.empty());
}

TEST_F(CustrlScriptTest, TheSpotByTheMachineFromAZeroVectorIsTheMachinesPlace) {
    // Machine and customer stand on the same point, so the direction between them has length zero,
    // and dividing by that length would give NaN coordinates.
    JuiceMachine* machine = Machine({30, 30, 0});
    CustrlScript* customer = Make();
    customer->mLinkJuicer = machine;
    // Link, state and position are set by hand, so that ReachedEnd acts as it does at the end of
    // the way in.
    customer->mCustrlState = CustrlStateBase::WAY_TO_DRINKING;
    customer->transform().SetLocalPosition({30, 30, 0});
    customer->ReachedEnd();
    Frames(5);
    EXPECT_EQ(At(*customer), Vector3(30, 30, 0));
    EXPECT_FALSE(std::isnan(At(*customer).x));
}

TEST_F(CustrlScriptTest, RoutesPickCachedPointsClampedToThePath) {
    // This row is not in the table; the test owns it and passes a plain pointer on.
    auto row = std::make_unique<Plumo::mb_data_machine_list>();
    row->id = 41009;
    // The path has points 0 to 5, so index 9 is beyond its end and is cut to 5.
    row->Route1 = std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{0, 2, 9});
    const Plumo::mb_data_machine_list* routed = row.get();
    Trellin::PathWay* path = TrafficScene::FindCustrlWay("juicer-way-1");
    ASSERT_NE(path, nullptr);
    CustrlScript* customer = Make();

    const struct {
        const Plumo::mb_data_machine_list* row;
        std::int32_t state;
        std::vector<Vector3> points;
        // The waypoint behind step 1 of the route: 2 along {0, 2, 9}, but 1 where the whole path
        // is walked.
        std::int32_t waypointOf1;
    } cases[] = {
        {routed, CustrlStateBase::WAY_TO_DRINKING, {kJuicerWay[0], kJuicerWay[2], kJuicerWay[5]}, 2},
        {routed, CustrlStateBase::WAY_TO_EXIT, kJuicerWay, 1},  // no Route2: the whole path
        {nullptr, CustrlStateBase::WAY_TO_DRINKING, kJuicerWay, 1},
        {routed, CustrlStateBase::WAITING, kJuicerWay, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        customer->mLinkJuicerRoute = c.row;
        // The state picks the route: Route1 on the way to drinking, Route2 on the way to the exit,
        // and none in other states or without a row.
        customer->mCustrlState = c.state;
        std::span<Vector3> points;
        customer->AssignWaypoints(path, points);
        // The span only views points kept elsewhere, so they are copied into a vector to be
        // compared.
        EXPECT_EQ(std::vector<Vector3>(points.begin(), points.end()), c.points);
        EXPECT_EQ(customer->Route2Waypoint(path, 1), c.waypointOf1);
    }
}

TEST_F(CustrlScriptTest, TheLookFollowsTheFacingAndIdleKeepsTheFlip) {
    CustrlScript* customer = Make();
    engine::SpriteRenderer* body = customer->mBodySprite.Get();
    engine::SpriteRenderer* head = customer->mHeadSprite.Get();
    const struct {
        Vector3 to;
        SpriteArgsConst face;
        bool flipped;
    } cases[] = {
        {{10, 10, 0}, SpriteArgsConst::Sprite45, false},
        {{10, -10, 0}, SpriteArgsConst::Sprite135, false},
        {{-10, -10, 0}, SpriteArgsConst::Sprite225, true},
        {{-10, 10, 0}, SpriteArgsConst::Sprite315, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.face));
        customer->CallAnimation({0, 0, 0}, c.to);
        EXPECT_EQ(customer->mSpriteFace, c.face);
        EXPECT_EQ(body->flipX, c.flipped);
        EXPECT_EQ(head->flipX, c.flipped);
        // Going idle changes the picture but must not turn the customer round, for the head or for
        // the body.
        customer->ResetToIdle();
        EXPECT_EQ(body->flipX, c.flipped) << "idle keeps the flip";
        EXPECT_EQ(head->flipX, c.flipped);
    }
    // Sprite90 is none of the four diagonals, so the flip from the last case, Sprite315, is still
    // there.
    customer->ResetToWalk(SpriteArgsConst::Sprite90);
    EXPECT_TRUE(body->flipX) << "another facing leaves the look alone";

    // Head pictures are chosen by an index cut to its range, so 7 gives the same name as 1.
    EXPECT_EQ(CustrlAISprite::GetHeadSprite("h31001-", 1), "h31001-b");
    EXPECT_EQ(CustrlAISprite::GetHeadSprite("h31001-", 7), "h31001-b") << "clamped";
    // Body indexes are cut too: -1 gives the first name, a-idle, and 3 gives b-walk.
    EXPECT_EQ(CustrlAISprite::GetBodySprite("c31001-", -1), "c31001-a-idle");
    EXPECT_EQ(CustrlAISprite::GetBodySprite("c31001-", 3), "c31001-b-walk");
    // The addresses are compared, not the text: a name is built once and the same string is handed
    // out again.
    EXPECT_EQ(&CustrlAISprite::GetBodySprite("c31001-", 2), &CustrlAISprite::GetBodySprite("c31001-", 2));
}

TEST_F(CustrlScriptTest, TheTutorialCustomerPausesAtWaypointThreeAndReportsItsSteps) {
    CustrlScript* customer = Make(CustrlScript::CUSTRL_TUTORIAL);
    // This group walks at twice the base speed of 60.
    EXPECT_FLOAT_EQ(TrafficScene::GetCustrlMoveSpeed(customer->mCustrlInGroup), 120);
    customer->GoToWayToWaitingZone();
    // Waypoint 3 is 180 units along, 1.5 seconds at 120, so the limit of 400 frames leaves room to
    // spare.
    FramesUntil([&] { return !mTutorial.reports.empty(); }, 400);
    ASSERT_EQ(mTutorial.reports, std::vector<EndCondition>{EndCondition::CUSTRL_WAY_TO_PAUSE});
    const Vector3 paused = At(*customer);
    // A frame's step is 1.2 units here, so the stop may lie a little past the waypoint.
    EXPECT_NEAR(paused.x, kWaiting[3].x, 3);
    Frames(100);
    EXPECT_EQ(At(*customer), paused) << "held until the tutorial resumes it";
    EXPECT_FALSE(mTutorial.spots.empty()) << "the mask follows the tutorial customer";
    // The test double only records, so the test does what the tutorial would do and lets the
    // customer go on.
    customer->mAIMoveCtrl->Resume();
    FramesUntil([&] { return customer->mCustrlState == CustrlStateBase::WAITING; }, 400);
    EXPECT_EQ(customer->mCustrlState, CustrlStateBase::WAITING);
    EXPECT_EQ(mTutorial.reports.size(), 1u) << "waypoint 3 only, once";

    // Both states are entered directly; each reports as it is entered, without a frame being run.
    customer->mController->GoToDrinking();
    customer->mController->GoToExit();
    // The complete list in order, so an extra or repeated report would fail here.
    EXPECT_EQ(mTutorial.reports, (std::vector<EndCondition>{EndCondition::CUSTRL_WAY_TO_PAUSE, EndCondition::CUSTRL_DRINKING,
                                                             EndCondition::CUSTRL_WAY_TO_EXIT}));
}

TEST_F(CustrlScriptTest, ATunableChangePicksUpWithinAFrameWhileWalking) {
    CustrlScript* customer = Make();
    customer->GoToWayToWaitingZone();
    // Lets the customer walk at the old speed first, so the change meets a move already under way.
    Frames(2);
    // A factor on the base speed: 60 * 2 = 120.
    TrafficScene::Modif_BuffSpeedPct = 2;
    Frames(1);
    EXPECT_FLOAT_EQ(customer->mAIMoveCtrl->mSpeed, 120);
    const int frames = FramesUntil([&] { return customer->mCustrlState == CustrlStateBase::WAITING; });
    // About 238 of the 240 units are left after the first frames, and at 1.2 units a frame that is
    // close to 200 frames.
    EXPECT_NEAR(frames, 200, 4);
}

TEST_F(CustrlScriptTest, ReleaseRemovesTheTickAndADestroyedCustomerItsLinksToo) {
    CustrlUpdater& updater = *CustrlUpdater::mInstance();
    // Counted against this starting value, so ticks that were already there do not matter.
    const std::size_t ticks = updater.OnUpdate.size();
    CustrlScript* released = Make();
    // Each customer adds one tick of its own when it is made, and it has to take it back by either
    // way of ending.
    EXPECT_EQ(updater.OnUpdate.size(), ticks + 1);
    released->DeInit();
    EXPECT_EQ(updater.OnUpdate.size(), ticks);
    EXPECT_FALSE(released->sceneObject().activeSelf());
    // The bar is given up with the customer, so a later use starts with a new one.
    EXPECT_EQ(released->mDrinkCtrl.Get(), nullptr);

    JuiceMachine* machine = Machine({60, 160, 0});
    CustrlScript* destroyed = Waiting();
    CustrlScript* drinking = Make();
    machine->AddCustrl(drinking);
    // Sets the customer's side of the link by hand, to match the machine's side above.
    drinking->mLinkJuicer = machine;
    EXPECT_EQ(updater.OnUpdate.size(), ticks + 2);
    // Destroyed without DeInit, as when the scene goes away. The updater, the waiting list and the
    // machine each refer to the customer, so each must drop it here or would be left with a dead
    // pointer.
    engine::Object::DestroyImmediate(&destroyed->sceneObject());
    engine::Object::DestroyImmediate(&drinking->sceneObject());
    EXPECT_EQ(updater.OnUpdate.size(), ticks);
    EXPECT_EQ(CustrlGenerator::WaitingCount(), 0);
    // The drinking customer was linked to the machine but never on the waiting list, so this
    // checks the other kind of link.
    EXPECT_EQ(machine->GetLinksCount(), 0);
}

}  // namespace
