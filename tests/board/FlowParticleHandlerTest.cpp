// Pooled particle sets: the set and its ids as the object is created, playing and looping
// the set, and the ways back to the pool (timed, at once, by another path) with at most one
// return per use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "assets/TemplatePoolExtensions.h"
#include "engine/Time.h"

namespace board_test {
namespace {

// Exercises pooled particle sets from spawn to return. Spawn takes a set from the template pool,
// RunFor advances the clock frame by frame, and Out reads the object's own active flag to tell
// whether the set is still in use. Most tests schedule a return, disturb it by a new timer, an
// early return or a hidden parent, and then spawn again. Getting the same object back lets them
// see whether an old timer would end the new use.
class FlowParticleHandlerTest : public BoardFixture {
protected:
    static FlowParticleHandler* Spawn(const char* name = "test/FlowSet") {
        return TemplatePoolExtensions::Spawn<FlowParticleHandler>(nullptr, name, {0, 0, 0});
    }
    static std::vector<std::string> Names(const FlowParticleHandler& set) {
        std::vector<std::string> names;
        for (const auto& system : set.array) names.push_back(system->sceneObject().name());
        return names;
    }
    // Runs frames for `seconds` of the clock.
    void RunFor(double seconds) {
        // The loop below stops a hair early, so rounding in the summed frame times does not add an
        // extra frame.
        const double end = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < end - 1e-9) Frames(1);
    }
    // activeSelf ignores the parents, so a set under a hidden panel still counts as out until it
    // is really returned.
    static bool Out(const FlowParticleHandler* set) { return set->sceneObject().activeSelf(); }
};

TEST_F(FlowParticleHandlerTest, TheSetIsItsActiveSystemsInHierarchyOrderWithTwoIds) {
    FlowParticleHandler* set = Spawn();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mTransformCache, &set->transform());
    // The inactive child is left out.
    EXPECT_EQ(Names(*set), (std::vector<std::string>{"FlowSet", "a", "a1", "b"}));
    EXPECT_TRUE(set->mIsLoop);
    const std::string id = std::to_string(set->sceneObject().GetInstanceID());
    EXPECT_EQ(set->SceneObjectUniqueIDStr(), id);
    // Both ids derive from the instance id; the suffix keeps the two apart.
    EXPECT_EQ(set->GameMonoUniqueIDStr(), id + "Flow");

    set->Play();
    for (const auto& system : set->array) EXPECT_TRUE(system->isPlaying()) << system->sceneObject().name();
    set->Stop();
    for (const auto& system : set->array) EXPECT_FALSE(system->isPlaying()) << system->sceneObject().name();

    // Each SetLoop clears the live particles, even when the flag stays.
    set->SetLoop(true);
    set->SetLoop(true);
    for (const auto& system : set->array) {
        EXPECT_TRUE(system->loop);
        // At least two, because other steps may clear the particles as well.
        EXPECT_GE(system->clearCount(), 2u) << system->sceneObject().name();
    }
    set->SetLoop(false);
    EXPECT_FALSE(set->mIsLoop);
    for (const auto& system : set->array) EXPECT_FALSE(system->loop);
}

// With no systems the flag starts false and playing does nothing, but SetLoop must still record
// the flag.
TEST_F(FlowParticleHandlerTest, AnEmptySetOnlyKeepsItsLoopingFlag) {
    FlowParticleHandler* set = Spawn("test/FlowEmpty");
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->array.empty());
    EXPECT_FALSE(set->mIsLoop);
    set->Play();
    set->Stop();
    set->SetLoop(true);
    EXPECT_TRUE(set->mIsLoop);
}

TEST_F(FlowParticleHandlerTest, ALaterTimedReturnReplacesTheEarlierOne) {
    FlowParticleHandler* set = Spawn();
    set->DeadToGreenRecycle(2);
    RunFor(1);
    // Called at 1 s, this moves the return from 2 s to 5 s. The set is still out at about 4.9 s
    // and back by about 5.05 s.
    set->DeadToGreenRecycle(4);
    RunFor(3.9);
    EXPECT_TRUE(Out(set)) << "returned by the replaced timer";
    RunFor(0.15);
    EXPECT_FALSE(Out(set));
    // Once only: the next use stays out.
    ASSERT_EQ(Spawn(), set);
    RunFor(5);
    EXPECT_TRUE(Out(set));
}

TEST_F(FlowParticleHandlerTest, DeadReturnsAtOnceAndCancelsThePendingReturn) {
    FlowParticleHandler* set = Spawn();
    set->DeadToGreenRecycle(5);
    RunFor(1);
    set->Dead();
    EXPECT_FALSE(Out(set));
    ASSERT_EQ(Spawn(), set);
    // The cancelled timer was due 5 s after the first spawn. This run ends at about 6 s, so a
    // surviving timer would have returned the set during its second use.
    RunFor(5);
    EXPECT_TRUE(Out(set));
}

// A delay of zero does not return the set inside the call, so the caller may go on using it until
// the next frame.
TEST_F(FlowParticleHandlerTest, AReturnAfterNoTimeWaitsForTheNextTweenUpdate) {
    FlowParticleHandler* set = Spawn();
    set->DeadToGreenRecycle(0);
    EXPECT_TRUE(Out(set));
    Frames(1);
    EXPECT_FALSE(Out(set));
}

TEST_F(FlowParticleHandlerTest, AReturnByAnotherPathCancelsThePendingTimer) {
    FlowParticleHandler* set = Spawn();
    set->DeadToGreenRecycle(3);
    RunFor(1);
    // Returns the object through the pool, bypassing the handler's own methods; the timer due at 3
    // s must be dropped all the same. The clock then runs to about 4 s to prove it.
    TemplatePoolExtensions::GreenRecycle(&set->sceneObject());
    ASSERT_EQ(Spawn(), set);
    RunFor(3);
    EXPECT_TRUE(Out(set)) << "the old timer returned the new use";
}

TEST_F(FlowParticleHandlerTest, AHiddenParentKeepsTheTimedReturnDue) {
    engine::SceneObject* panel = engine::SceneObject::Create("panel");
    FlowParticleHandler* set = TemplatePoolExtensions::Spawn<FlowParticleHandler>(panel, "test/FlowSet", {0, 0, 0});
    ASSERT_NE(set, nullptr);
    set->DeadToGreenRecycle(2);
    RunFor(1);
    // Hiding the panel makes the set inactive in the hierarchy halfway through its delay. The
    // timer must not depend on that, or the set would never return.
    panel->SetActive(false);
    RunFor(2);
    EXPECT_FALSE(Out(set)) << "the set stayed out of its pool under the hidden panel";
}

// A return does not restore the looping flags, so a caller that needs a certain looping state must
// call SetLoop after spawning. The ids stay because they belong to the object, not to one use of
// it.
TEST_F(FlowParticleHandlerTest, AReusedSetKeepsItsIdsAndTheLastLoopingFlags) {
    FlowParticleHandler* set = Spawn();
    const std::string flow = set->GameMonoUniqueIDStr();
    const std::string own = set->SceneObjectUniqueIDStr();
    set->SetLoop(false);
    set->Dead();
    FlowParticleHandler* again = Spawn();
    ASSERT_EQ(again, set);
    EXPECT_EQ(again->GameMonoUniqueIDStr(), flow);
    EXPECT_EQ(again->SceneObjectUniqueIDStr(), own);
    EXPECT_FALSE(again->mIsLoop);
    for (const auto& system : again->array) EXPECT_FALSE(system->loop);
}

}  // namespace
}  // namespace board_test
