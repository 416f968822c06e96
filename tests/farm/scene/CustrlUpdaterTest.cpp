// The farm's update dispatcher: the passes by index with their edits during a pass, the
// pause, the weakly held owners, a failing action, and the dispatcher's own lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "farm/scene/CustrlUpdater.h"
#include "farm/scene/TrafficScene.h"
#include "support/TestSupport.h"

namespace {

// Registers named receivers with CustrlUpdater, runs engine frames one at a time and compares the
// order of the names they leave in gCalls with the expected pass. The fixture makes a new runtime
// and dispatcher for each test, in that order, because the dispatcher is an object in the
// runtime's scene. Frame() empties gCalls before it runs, so a comparison covers a single frame,
// while edits to the lists carry over into the next one.
std::vector<std::string> gCalls;

// A tick receiver that is no engine object, as a state machine is.
struct Ticker {
    explicit Ticker(std::string n) : name(std::move(n)) {}
    std::string name;
    // Runs after the name is recorded, so a ticker that removes itself or destroys something still
    // shows up in that frame's calls.
    std::function<void()> extra;
    void Tick() {
        gCalls.push_back(name);
        if (extra) extra();
    }
    // Builds a new action on each call. The tests add with one Func() and remove with another, so
    // they depend on the two comparing equal.
    TickFunc Func() { return TickFunc::Of<&Ticker::Tick>(this); }
};

struct TickComponent : engine::Component {
    void Tick() { gCalls.push_back("component"); }
};

class CustrlUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        TrafficScene::ResetStatics();
        runtime = std::make_unique<engine::Runtime>();
        CustrlUpdater::Init();
        ASSERT_NE(CustrlUpdater::mInstance(), nullptr);
    }
    // The time scale is global and pausing sets it to 0, so it goes back to 1 or the next test
    // would start with stopped time.
    void TearDown() override {
        runtime.reset();
        TrafficScene::ResetStatics();
        engine::Time::SetTimeScale(1);
    }
    // The calls of one frame.
    std::vector<std::string> Frame() {
        gCalls.clear();
        runtime->RunFrame();
        return gCalls;
    }
    CustrlUpdater& updater() { return *CustrlUpdater::mInstance(); }

    std::unique_ptr<engine::Runtime> runtime;
};

using Calls = std::vector<std::string>;

TEST_F(CustrlUpdaterTest, InitMakesOneObjectAtTheTopOfTheSceneWithEmptyListsAndRoom) {
    // SetUp has already called Init, so this is a second call; the count of one root object below
    // shows that it made nothing new.
    CustrlUpdater::Init();
    engine::SceneObject& object = updater().sceneObject();
    EXPECT_EQ(object.name(), "CustrlUpdater");
    EXPECT_EQ(object.transform().parent(), nullptr);
    for (const auto* list : {&updater().OnLateUpdate, &updater().OnFixedUpdate, &updater().OnUpdate,
                             &updater().OnUpdateIgnoreTime}) {
        EXPECT_TRUE(list->empty());
        EXPECT_GE(list->capacity(), CustrlUpdater::kInitialRoom);
    }
    int named = 0;
    for (int i = 0; i < runtime->scene().rootCount(); ++i) named += runtime->scene().GetRoot(i)->name() == "CustrlUpdater";
    EXPECT_EQ(named, 1);
}

TEST_F(CustrlUpdaterTest, TheTimeIgnoringListRunsFirstAndAloneWhilePaused) {
    Ticker a{"a"}, ignore{"ignore"}, late{"late"};
    CustrlUpdater::AddUpdate(a.Func(), false);
    CustrlUpdater::AddUpdate(ignore.Func(), true);
    CustrlUpdater::AddLateUpdate(late.Func());
    // The tickers were registered as a, ignore, late, so the order seen here comes from the lists
    // and not from the order of registration.
    EXPECT_EQ(Frame(), (Calls{"ignore", "a", "late"}));
    TrafficScene::SetPause(true);
    EXPECT_EQ(Frame(), (Calls{"ignore"}));
    EXPECT_EQ(Frame(), (Calls{"ignore"}));
    // Pausing leaves the entries in their lists, which is why the frame after the resume calls
    // them again without a new registration.
    EXPECT_EQ(updater().OnUpdate.size(), 1u);
    EXPECT_EQ(updater().OnLateUpdate.size(), 1u);
    TrafficScene::SetPause(false);
    EXPECT_EQ(Frame(), (Calls{"ignore", "a", "late"}));
    EXPECT_TRUE(updater().OnFixedUpdate.empty());
}

TEST_F(CustrlUpdaterTest, RemovalTakesOneEqualEntryFromTheUpdateThenTheTimeIgnoringList) {
    Ticker a{"a"}, b{"b"};
    CustrlUpdater::AddUpdate(a.Func(), false);
    // A duplicate is kept as a second entry and called twice a frame; the removal below then takes
    // one of the two.
    CustrlUpdater::AddUpdate(a.Func(), false);
    CustrlUpdater::AddUpdate(b.Func(), true);
    EXPECT_EQ(Frame(), (Calls{"b", "a", "a"}));
    CustrlUpdater::RemoveUpdate(a.Func());  // an equal action: same receiver and operation
    EXPECT_EQ(Frame(), (Calls{"b", "a"}));
    // RemoveUpdate takes no flag for the list: b is not in OnUpdate, so the search goes on to
    // OnUpdateIgnoreTime and finds it there.
    CustrlUpdater::RemoveUpdate(b.Func());
    EXPECT_EQ(Frame(), (Calls{"a"}));
    CustrlUpdater::RemoveUpdate(b.Func());  // not registered: nothing changes
    EXPECT_EQ(Frame(), (Calls{"a"}));

    // A function object is equal only to its own copies.
    TickFunc f = TickFunc::Make([] { gCalls.push_back("f"); });
    CustrlUpdater::AddLateUpdate(f);
    CustrlUpdater::RemoveLateUpdate(TickFunc::Make([] { gCalls.push_back("f"); }));
    EXPECT_EQ(Frame(), (Calls{"a", "f"}));
    CustrlUpdater::RemoveLateUpdate(f);
    EXPECT_EQ(Frame(), (Calls{"a"}));
}

TEST_F(CustrlUpdaterTest, EditsDuringAPassFollowTheIndex) {
    // A removing itself closes the gap: B moves into the index already reached and waits.
    Ticker a{"a"}, b{"b"}, c{"c"};
    // With [a, b, c], a leaves at index 0 and the list becomes [b, c]; the pass goes on to index
    // 1, which is now c, and then has to stop at the shortened end.
    a.extra = [&] { CustrlUpdater::RemoveUpdate(a.Func()); };
    for (Ticker* t : {&a, &b, &c}) CustrlUpdater::AddUpdate(t->Func(), false);
    EXPECT_EQ(Frame(), (Calls{"a", "c"}));
    EXPECT_EQ(Frame(), (Calls{"b", "c"}));

    // An action appended during a pass is first called in the next one.
    Ticker d{"d"};
    // The list grows from two entries to three while index 0 runs, yet the pass ends after the two
    // it began with. Clearing extra keeps d from being added again in later frames.
    b.extra = [&] {
        CustrlUpdater::AddUpdate(d.Func(), false);
        b.extra = nullptr;
    };
    EXPECT_EQ(Frame(), (Calls{"b", "c"}));
    EXPECT_EQ(Frame(), (Calls{"b", "c", "d"}));
    // One removed before its turn is not called.
    b.extra = [&] {
        // From [b, c, d] this leaves [b, d]: d moves from index 2 to index 1, which is still
        // ahead, so it keeps its turn in this pass.
        CustrlUpdater::RemoveUpdate(c.Func());
        b.extra = nullptr;
    };
    EXPECT_EQ(Frame(), (Calls{"b", "d"}));
}

TEST_F(CustrlUpdaterTest, AFailingActionIsLoggedAndThePassGoesOn) {
    Ticker a{"a"}, c{"c"};
    TickFunc bad = TickFunc::Make([] {
        gCalls.push_back("b");
        throw std::runtime_error("broken agent");
    });
    CustrlUpdater::AddUpdate(a.Func(), false);
    CustrlUpdater::AddUpdate(bad, false);
    CustrlUpdater::AddUpdate(c.Func(), false);
    testsupport::LogCapture log;
    EXPECT_EQ(Frame(), (Calls{"a", "b", "c"}));
    // Counted after one frame, so one throw gives one error.
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("broken agent"), std::string::npos);
    EXPECT_EQ(Frame(), (Calls{"a", "b", "c"}));  // it stays registered
}

TEST_F(CustrlUpdaterTest, AnEntryWhoseOwnerIsGoneIsDroppedUncalled) {
    // The agent is only the owner of the entry. The receiver, owned, stays alive on the stack, so
    // the missing call can only come from the owner's end.
    engine::SceneObject* agent = engine::SceneObject::Create("agent");
    Ticker a{"a"}, owned{"owned"}, c{"c"};
    // The first action destroys the owner at once; the owned entry behind it goes.
    a.extra = [&] {
        engine::Object::DestroyImmediate(agent);
        a.extra = nullptr;
    };
    CustrlUpdater::AddUpdate(a.Func(), false);
    CustrlUpdater::AddUpdate(TickFunc::Of<&Ticker::Tick>(&owned, agent), false);
    CustrlUpdater::AddUpdate(c.Func(), false);
    EXPECT_EQ(Frame(), (Calls{"a", "c"}));
    // The dead entry has left the list and was not just passed over. c was still called in that
    // same frame, so dropping an entry must not move the index past the one behind it.
    EXPECT_EQ(updater().OnUpdate.size(), 2u);
    // A component as receiver is its own owner.
    auto* component = engine::SceneObject::Create("other")->AddComponent<TickComponent>();
    CustrlUpdater::AddUpdate(TickFunc::Of<&TickComponent::Tick>(component), false);
    EXPECT_EQ(Frame(), (Calls{"a", "c", "component"}));
    engine::Object::DestroyImmediate(&component->sceneObject());
    EXPECT_EQ(Frame(), (Calls{"a", "c"}));
    EXPECT_EQ(updater().OnUpdate.size(), 2u);
}

TEST_F(CustrlUpdaterTest, WithoutADispatcherRemovalDoesNothingAndAddingIsLogged) {
    Ticker a{"a"};
    CustrlUpdater::AddUpdate(a.Func(), false);
    engine::Object::DestroyImmediate(&updater().sceneObject());
    EXPECT_EQ(CustrlUpdater::mInstance(), nullptr);
    CustrlUpdater::RemoveUpdate(a.Func());
    CustrlUpdater::RemoveLateUpdate(a.Func());
    // The capture opens after the two removals, so the two errors belong to the two adds, one for
    // each call.
    testsupport::LogCapture log;
    CustrlUpdater::AddUpdate(a.Func(), false);
    CustrlUpdater::AddLateUpdate(a.Func());
    EXPECT_EQ(log.Errors().size(), 2u);
    // The action registered at the start is not called either: its list went with the dispatcher.
    EXPECT_EQ(Frame(), Calls{});
}

TEST_F(CustrlUpdaterTest, TheClocksFollowTheScaledAndUnscaledTime) {
    engine::Time::SetTimeScale(0.5f);
    float delta = 0, unscaled = 0;
    // The values are read inside an action, while the frame they belong to is running.
    CustrlUpdater::AddUpdate(TickFunc::Make([&] {
                                 delta = CustrlUpdater::delta();
                                 unscaled = CustrlUpdater::deltaIgnoreTime();
                             }),
                             true);
    for (int i = 0; i < 4; ++i) runtime->RunFrame();
    // The deltas are already stored and the alive times already summed, so setting the scale back
    // does not change what is compared below.
    engine::Time::SetTimeScale(1);
    EXPECT_GT(unscaled, 0);
    EXPECT_FLOAT_EQ(delta, unscaled * 0.5f);
    // All four frames ran at scale 0.5, so the sums keep the same ratio as the single deltas.
    EXPECT_FLOAT_EQ(CustrlUpdater::AliveTime(), CustrlUpdater::unscaleAliveTime() * 0.5f);
}

}  // namespace
