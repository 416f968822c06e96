/*
 * Runs small scenes through Runtime one frame at a time and compares the callbacks they make with
 * an expected list. Recorder writes each callback it gets into gEvents, and WaitEach writes there
 * from a routine, so one list shows how component calls and routine resumptions interleave. The
 * fixture gives each test a fresh Runtime and an empty list. Objects come from SceneObject::Create
 * with no scene argument, so the runtime must exist before a test makes them. Later tests check
 * handles, hierarchy, transforms, the component registry and the clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Time.h"

using namespace engine;

namespace {

std::vector<std::string> gEvents;

class Recorder : public Component {
public:
    std::string tag = "r";
    bool throwInUpdate = false;

protected:
    // The tag is read at the moment of the call. Awake and OnEnable run while the component is
    // being added to an active object, so they are recorded under "r" even if the test sets
    // another tag on the next line.
    void Note(const char* what) { gEvents.push_back(tag + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // Thrown after the note, so the list still shows that Update was entered.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
};

// Takes the tag by value because the coroutine outlives the call: a reference would dangle after
// the first suspension. Each wait resumes at a different point of the frame, which the recorded
// names make visible.
Routine WaitEach(std::string tag) {
    co_await WaitForNextFrame{};
    gEvents.push_back(tag + ":frame-routine");
    co_await WaitForEndOfFrame{};
    gEvents.push_back(tag + ":end-routine");
    co_await WaitForFixedStep{};
    gEvents.push_back(tag + ":fixed-routine");
}

class SceneTest : public ::testing::Test {
protected:
    // The list is a global and would otherwise carry events over from the test before.
    void SetUp() override { gEvents.clear(); }
    Runtime runtime;
};

TEST_F(SceneTest, FrameOrderAcrossTwoFramesWithAFixedStepBetween) {
    // 60 frames a second against a 0.02 s fixed step: the first fixed step falls in frame 1.
    auto* a = SceneObject::Create("a")->AddComponent<Recorder>();
    a->tag = "a";
    auto* b = SceneObject::Create("b")->AddComponent<Recorder>();
    b->tag = "b";
    a->StartRoutine(WaitEach("a"), "wait-each");
    // Drops the Awake and OnEnable calls made while adding the components, so the comparison
    // starts with frame 0.
    gEvents.clear();

    runtime.RunFrame();
    runtime.RunFrame();
    std::vector<std::string> expected = {
        // frame 0
        "a:Start", "b:Start", "a:Update", "b:Update", "a:frame-routine", "a:LateUpdate", "b:LateUpdate",
        "a:end-routine",
        // frame 1
        "a:FixedUpdate", "b:FixedUpdate", "a:fixed-routine", "a:Update", "b:Update", "a:LateUpdate",
        "b:LateUpdate",
    };
    EXPECT_EQ(gEvents, expected);
    // Frames count from 0, so after two of them the count reads 1.
    EXPECT_EQ(Time::frameCount(), 1);
}

// Awake and Start come once in the component's life. Reactivation brings OnEnable alone, and
// quitting an active object runs OnApplicationQuit, OnDisable and OnDestroy in that order.
TEST_F(SceneTest, LifecycleOrderFromCreationToQuit) {
    SceneObject* o = SceneObject::Create("o");
    o->AddComponent<Recorder>();
    runtime.RunFrame();
    o->SetActive(false);
    runtime.RunFrame();  // no calls while inactive, though a fixed step falls in this frame
    o->SetActive(true);
    runtime.RunFrame();  // and another one here
    runtime.Quit();
    std::vector<std::string> expected = {
        "r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate", "r:OnDisable",
        "r:OnEnable", "r:FixedUpdate", "r:Update", "r:LateUpdate", "r:OnApplicationQuit", "r:OnDisable",
        "r:OnDestroy",
    };
    EXPECT_EQ(gEvents, expected);
}

TEST_F(SceneTest, AddedToInactiveObjectAwakesOnFirstActivation) {
    SceneObject* parent = SceneObject::Create("p");
    parent->SetActive(false);
    // The child's own flag is untouched; it is inactive only through its parent.
    SceneObject* child = SceneObject::Create("c", parent);
    EXPECT_FALSE(child->activeInHierarchy());
    auto* r = child->AddComponent<Recorder>();
    EXPECT_TRUE(gEvents.empty());
    // Disabling first separates the two callbacks: activation wakes even a disabled component, but
    // OnEnable waits until it is enabled.
    r->SetEnabled(false);
    parent->SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r:Awake"}));
    r->SetEnabled(true);
    EXPECT_EQ(gEvents.back(), "r:OnEnable");
}

TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrameAndHandlesReadAsNone) {
    SceneObject* o = SceneObject::Create("o");
    SceneObject* child = SceneObject::Create("child", o);
    auto* r = child->AddComponent<Recorder>();
    Ref<SceneObject> objectRef(o), childRef(child);
    Ref<Recorder> componentRef(r);
    // Taken before any frame has run. It reads 0, and the first frame is also number 0, hence the
    // equality below.
    int before = Time::frameCount();

    Object::Destroy(o);
    EXPECT_TRUE(objectRef);  // still there for the rest of the frame
    EXPECT_TRUE(o->IsDestroyPending());
    runtime.RunFrame();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(Time::frameCount(), before);  // the first frame
    // The object lives out the frame it was destroyed in.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:LateUpdate",
                                                 "r:OnDisable", "r:OnDestroy"}));

    // A new object may reuse the slot; old handles still read as none.
    SceneObject* fresh = SceneObject::Create("fresh");
    EXPECT_FALSE(objectRef);
    // A handle made from the new object resolves while the old one does not, even if both name the
    // same slot.
    EXPECT_EQ(Ref<SceneObject>(fresh).Get(), fresh);
}

TEST_F(SceneTest, DestroyImmediateDuringUpdateSkipsTheDestroyedComponent) {
    struct Killer : Component {
        Ref<SceneObject> victim;
        // The handle is empty during the first frame, so nothing is removed then and the first
        // victim lives on to be counted at the end.
        void Update() override { Object::DestroyImmediate(victim.Get()); }
    };
    auto* killer = SceneObject::Create("killer")->AddComponent<Killer>();
    SceneObject* victim = SceneObject::Create("victim");
    victim->AddComponent<Recorder>();
    runtime.RunFrame();  // Start pass for both, then the killer's Update removes the victim
    // Created after the killer, so its Update would come later in the same pass. The pass must
    // cope with an entry that vanishes while it is being walked.
    killer->victim = SceneObject::Create("victim2");
    killer->victim->AddComponent<Recorder>()->tag = "v2";
    gEvents.clear();
    runtime.RunFrame();
    // Only Update is ruled out; the removed component may still record other callbacks, such as
    // OnDestroy.
    for (auto& e : gEvents) EXPECT_NE(e, "v2:Update");
    EXPECT_FALSE(killer->victim);
    EXPECT_EQ(runtime.scene().componentCount(), 2u);  // killer and the first victim's recorder
}

TEST_F(SceneTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    std::vector<std::string> logged;
    int id = Log::AddListener([&](LogType type, std::string_view text) {
        if (type == LogType::Exception) logged.emplace_back(text);
    });
    auto* bad = SceneObject::Create("bad")->AddComponent<Recorder>();
    bad->tag = "bad";
    bad->throwInUpdate = true;
    SceneObject::Create("good")->AddComponent<Recorder>()->tag = "good";
    runtime.RunFrame();
    // The listener holds a reference to a local of this test, while the runtime lives until the
    // fixture is destroyed, so it must go before the test returns.
    Log::RemoveListener(id);
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "good:Update"), gEvents.end());
    // The component that threw is not switched off: its own LateUpdate still runs in the same
    // frame.
    EXPECT_NE(std::find(gEvents.begin(), gEvents.end(), "bad:LateUpdate"), gEvents.end());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Update failed on 'bad': boom"), std::string::npos);
}

TEST_F(SceneTest, HierarchyFindAndComponentLookups) {
    struct Marker : Component {};
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = SceneObject::Create("a", root);
    SceneObject* b = SceneObject::Create("b", a);
    b->SetActive(false);
    auto* m = b->AddComponent<Marker>();
    root->AddComponent<Recorder>();

    EXPECT_EQ(root->Find("a"), a);
    EXPECT_EQ(root->Find("a/b"), b);  // inactive children are found too
    EXPECT_EQ(root->Find("a/x"), nullptr);
    // A scene path starts with the name of a root object, whereas an object's Find starts at its
    // children.
    EXPECT_EQ(runtime.scene().Find("root/a/b"), b);
    // The marker sits on an inactive object, so it is found only when the flag asks for inactive
    // ones.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), m);
    EXPECT_EQ(b->GetComponentInParent<Recorder>(true), root->GetComponent<Recorder>());
    // Asking for the base type matches the Marker and the Recorder, hence two.
    EXPECT_EQ(root->GetComponentsInChildren<Component>(true).size(), 2u);
    EXPECT_EQ(b->GetSiblingIndex(), 0);

    // Reparenting under a descendant is refused.
    a->SetParent(b);
    // Accepting it would make a loop, with a under b and b under a.
    EXPECT_EQ(a->parent(), root);
}

TEST_F(SceneTest, TransformsKeepWorldPositionOrLocalOnReparent) {
    SceneObject* parent = SceneObject::Create("parent");
    parent->transform().SetLocalPosition({100, 50, 0});
    parent->transform().SetLocalEulerZ(90);
    parent->transform().SetLocalScale({2, 2, 1});
    SceneObject* child = SceneObject::Create("child");
    child->transform().SetLocalPosition({10, 0, 0});

    child->SetParent(parent, true);
    Vector3 w = child->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 0, 1e-4);
    Vector3 local = child->transform().localPosition();
    EXPECT_NEAR(local.x, -25, 1e-4);  // (10-100, -50) rotated by -90 and halved
    EXPECT_NEAR(local.y, 45, 1e-4);

    // Without keeping the world position, the local values survive both moves, so the child
    // returns to the same place under the parent.
    child->SetParent(nullptr, false);
    child->SetParent(parent, false);
    EXPECT_NEAR(child->transform().localPosition().x, -25, 1e-4);
    // Scaled to (2, 0), turned by 90 degrees to (0, 2), then moved by (100, 50) to (100, 52).
    Vector3 p = parent->transform().TransformPoint({1, 0, 0});
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 52, 1e-4);
    Vector3 back = parent->transform().InverseTransformPoint(p);
    EXPECT_NEAR(back.x, 1, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
    // To keep a world angle of 0 under a parent turned by 90, the local angle must be -90, which
    // reads as 270.
    EXPECT_NEAR(child->transform().localEulerZ(), 270, 1e-3);  // kept from the first reparent
    EXPECT_NEAR(child->transform().eulerAngles().z, 0, 1e-3);
}

TEST_F(SceneTest, RegistryCreatesComponentsByTypeName) {
    ComponentRegistry::Register<Recorder>("Recorder");
    SceneObject* o = SceneObject::Create("o");
    EXPECT_NE(dynamic_cast<Recorder*>(o->AddComponent("Recorder")), nullptr);
    // An unknown name yields null instead of an exception.
    EXPECT_EQ(o->AddComponent("NoSuchType"), nullptr);
    EXPECT_TRUE(ComponentRegistry::IsRegistered("Recorder"));
}

TEST_F(SceneTest, VirtualClockDrivesEveryClock) {
    EXPECT_EQ(Time::WallClockMilliseconds(), 1767225600000LL);
    std::int32_t tick0 = Time::SystemTickCount();
    // 61 frames are numbers 0 to 60, so the last one starts at 60 / 60 = 1 s, or 1000 ticks.
    for (int i = 0; i < 61; ++i) runtime.RunFrame();
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-4);
    EXPECT_EQ(Time::SystemTickCount() - tick0, 1000);  // frame k starts at exactly k / 60 s
    // The smoothed frame time is the frame step itself, without the nanosecond rounding.
    EXPECT_EQ(Time::smoothDeltaTime(), static_cast<float>(1.0 / 60));
    Time::SetTimeScale(0.5f);
    runtime.RunFrame();
    EXPECT_NEAR(Time::deltaTime(), 0.5 / 60, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
    // The smoothed value follows the new scale within one frame, with no blending from the old
    // step.
    EXPECT_EQ(Time::smoothDeltaTime(), static_cast<float>(0.5 / 60));
}

}  // namespace
