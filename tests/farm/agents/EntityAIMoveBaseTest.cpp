// The farm agents' mover on the virtual clock (60 frames a second, the agent at 60 units a
// second unless a case says otherwise, so one unit a frame): path moves in the follow and
// approach forms with their waypoint reports and facing, straight moves, the end reports a
// frame end later and their cancelling, speeds through the time scale, and the draw order.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Tweens.h"
#include "farm/agents/EntityAIMoveBase.h"
#include "farm/agents/EntityScript.h"
#include "farm/paths/PathWay.h"

namespace {

using engine::Vector3;

// An agent that follows its path's cached points from the mover's start point on, and
// records what the mover tells it.
class TestAgent : public EntityScript {
public:
    std::vector<std::string> events;
    std::vector<int> reached;
    std::vector<std::pair<Vector3, Vector3>> facings;
    std::vector<int> orders;
    std::vector<Vector3> route;  // the points handed to the mover
    bool noRoute = false;

    void SetDrawZOrder(std::int32_t value) override { orders.push_back(value); }
    void WanderEnd() override { events.push_back("wander end"); }
    void CallAnimation(Vector3 p1, Vector3 p2) override { facings.emplace_back(p1, p2); }
    void ReachedEnd() override { events.push_back("end"); }
    void ReachedWaypoint(std::int32_t index) override { reached.push_back(index); }
    void AssignWaypoints(Trellin::PathWay* pathWay, std::span<Vector3>& points) override {
        if (noRoute || !pathWay) return;
        const auto& cache = pathWay->mPointsArrayCache;
        route.assign(cache.begin() + mAIMoveCtrl->mStartPoint, cache.end());
        points = route;
    }
    std::int32_t Route2Waypoint(Trellin::PathWay*, std::int32_t index) override {
        return mAIMoveCtrl->mStartPoint + index;
    }
};

// Runs a function in the late frame: after the tweens, before the end-of-frame routines.
class LateProbe : public engine::Component {
public:
    std::function<void()> late;

protected:
    void LateUpdate() override {
        if (late) late();
    }
};

class EntityAIMoveBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Tweens::Reset();
        engine::Application::SetTargetFrameRate(60);
        runtime = std::make_unique<engine::Runtime>();
        engine::SceneObject* farm = engine::SceneObject::Create("farm");
        engine::SceneObject* object = engine::SceneObject::Create("agent", farm);
        agent = object->AddComponent<TestAgent>();
        agent->mAIMoveCtrl = std::make_unique<EntityAIMoveBase>();
        mover().Init(agent);
        mover().mSpeed = 60;
        probe = farm->AddComponent<LateProbe>();
    }
    void TearDown() override {
        runtime.reset();
        engine::Tweens::Reset();
    }
    EntityAIMoveBase& mover() { return *agent->mAIMoveCtrl; }
    Vector3 Position() const { return agent->transform().localPosition(); }

    // A path with these cached points and one waypoint record per point.
    Trellin::PathWay* Path(std::vector<Vector3> points) {
        engine::SceneObject* object = engine::SceneObject::Create("path");
        auto* path = object->AddComponent<Trellin::PathWay>();
        path->mPointsList.resize(points.size());
        path->mPointsArrayCache = std::move(points);
        return path;
    }
    // Runs frames until `done` or `limit` frames; the number run.
    int FramesUntil(const std::function<bool()>& done, int limit = 200) {
        int n = 0;
        while (n < limit && !done()) {
            runtime->RunFrame();
            ++n;
        }
        return n;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->RunFrame();
    }

    std::unique_ptr<engine::Runtime> runtime;
    TestAgent* agent = nullptr;
    LateProbe* probe = nullptr;
};

const std::vector<Vector3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

TEST_F(EntityAIMoveBaseTest, ANewMoverAndInitSetTheStartingValues) {
    EntityAIMoveBase fresh;
    EXPECT_EQ(fresh.mSpeed, 5.0f);
    EXPECT_FALSE(fresh.moveToPath);
    fresh.mStartPoint = 4;
    fresh.mReachedEndPoint = 2;
    fresh.mSpeed = fresh.mOriginSpeed = 9;
    fresh.Init(agent);
    EXPECT_EQ(fresh.mCustomer.Get(), agent);
    EXPECT_EQ(fresh.mStartPoint, 0);
    EXPECT_EQ(fresh.mCurrentPoint, 0);
    EXPECT_EQ(fresh.mReachedEndPoint, -1);
    EXPECT_EQ(fresh.mSpeed, 5.0f);
    EXPECT_EQ(fresh.mOriginSpeed, 5.0f);
}

TEST_F(EntityAIMoveBaseTest, FollowingReportsEveryWaypointButTheLastAndEndsAFrameEndLater) {
    mover().SetPath(Path(kSquare));
    EXPECT_EQ(mover().mReachedEndPoint, 3);
    ASSERT_TRUE(mover().mMoveTween);
    // The end report comes after the late frame of the frame whose tween finished.
    int completedAt = -1, reportedAt = -1, frame = 0;
    probe->late = [&] {
        if (completedAt < 0 && !mover().mMoveTween) completedAt = frame;
        if (reportedAt < 0 && !agent->events.empty()) reportedAt = frame;
    };
    FramesUntil([&] {
        ++frame;
        return !agent->events.empty();
    });
    EXPECT_EQ(agent->reached, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(agent->facings, (std::vector<std::pair<Vector3, Vector3>>{
                                  {kSquare[0], kSquare[1]}, {kSquare[1], kSquare[2]}, {kSquare[2], kSquare[3]}}));
    EXPECT_EQ(agent->events, (std::vector<std::string>{"end"}));
    EXPECT_EQ(completedAt, frame - 1);
    EXPECT_EQ(reportedAt, -1) << "not before the end of the frame";
    EXPECT_EQ(mover().mCurrentPoint, 3);
    EXPECT_EQ(mover().mReachedEndPoint, -1);
    EXPECT_EQ(Position(), kSquare[3]);
    EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0) << "the finished tween is killed";

    // From the last waypoint, ResetToCurrent goes straight to that same waypoint.
    agent->transform().SetLocalPosition({5, 10, 0});
    agent->facings.clear();
    mover().ResetToCurrent();
    EXPECT_EQ(mover().mCurrentPoint, 3);
    ASSERT_EQ(agent->facings.size(), 1u);
    EXPECT_EQ(agent->facings[0].second, kSquare[3]);
    FramesUntil([&] { return agent->events.size() == 2; });
    EXPECT_EQ(agent->events.back(), "wander end");
    EXPECT_EQ(Position(), kSquare[3]);
}

TEST_F(EntityAIMoveBaseTest, AOnePointPathClampsTheStartAndEndsWithoutFacingOrWaypoint) {
    mover().mStartPoint = 5;
    mover().mPathContainer = Path({{3, 4, 0}});
    mover().StartMove();
    EXPECT_EQ(mover().mStartPoint, 0);
    EXPECT_EQ(mover().mReachedEndPoint, 0);
    FramesUntil([&] { return !agent->events.empty(); }, 10);
    EXPECT_EQ(agent->events, (std::vector<std::string>{"end"}));
    EXPECT_TRUE(agent->facings.empty());
    EXPECT_TRUE(agent->reached.empty());
    EXPECT_EQ(Position(), Vector3(3, 4, 0));
}

TEST_F(EntityAIMoveBaseTest, WithoutPointsNoTweenIsMadeAndNoEndComes) {
    agent->noRoute = true;
    mover().SetPath(Path(kSquare));
    EXPECT_FALSE(mover().mMoveTween);
    EXPECT_EQ(mover().mReachedEndPoint, -1);
    Frames(30);
    EXPECT_TRUE(agent->events.empty());
    mover().TogglePause();  // nothing to pause
    mover().Resume();
}

TEST_F(EntityAIMoveBaseTest, TheApproachJoinsThePathAtItsFirstGivenPoint) {
    agent->transform().SetLocalPosition({10, -20, 0});
    mover().moveToPath = true;
    mover().mStartPoint = 1;
    mover().mPathContainer = Path(kSquare);
    mover().StartMove();
    // Turned towards the start point; the approach reports nothing to the agent.
    ASSERT_EQ(agent->facings.size(), 1u);
    EXPECT_EQ(agent->facings[0], std::make_pair(Vector3(10, -20, 0), kSquare[1]));
    // A speed set now reaches the follow tween, built at the move's speed 60, through its
    // time scale.
    mover().mSpeed = 120;
    FramesUntil([&] { return !mover().moveToPath; });
    ASSERT_FALSE(mover().moveToPath);
    ASSERT_TRUE(mover().mMoveTween);
    EXPECT_FLOAT_EQ(mover().mMoveTween->timeScale(), 2.0f);
    EXPECT_TRUE(agent->reached.empty());
    EXPECT_NEAR(Position().y, 0, 1.01f) << "on the first given point";
    FramesUntil([&] { return !agent->events.empty(); });
    // The follow form runs from cached point 1: waypoints 1 and 2, not the last one.
    EXPECT_EQ(agent->reached, (std::vector<int>{1, 2}));
    EXPECT_EQ(agent->events, (std::vector<std::string>{"end"}));
    EXPECT_EQ(Position(), kSquare[3]);
}

TEST_F(EntityAIMoveBaseTest, AStopBeforeTheFrameEndsCancelsTheEndReport) {
    struct Case {
        const char* name;
        bool straight;
        bool destroy;
    };
    for (const Case& c : {Case{"path", false, false}, Case{"straight", true, false},
                          Case{"agent gone", false, true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.straight) {
            mover().ResetToWander({6, 0, 0}, 60);
        } else {
            mover().SetPath(Path({{0, 0, 0}, {6, 0, 0}}));
        }
        bool stopped = false;
        probe->late = [&] {
            if (stopped || mover().mMoveTween) return;
            stopped = true;
            if (c.destroy) {
                engine::Object::DestroyImmediate(&agent->sceneObject());
            } else {
                mover().Stop();
            }
        };
        Frames(20);
        EXPECT_TRUE(stopped);
        if (!c.destroy) {
            EXPECT_TRUE(agent->events.empty());
        }
    }
}

TEST_F(EntityAIMoveBaseTest, SpeedChangesOnlySetTheTimeScale) {
    // Without a tween, only the speed is stored.
    mover().ChangeSpeed(30);
    EXPECT_EQ(mover().mSpeed, 30.0f);
    EXPECT_EQ(mover().mOriginSpeed, 5.0f);
    EXPECT_FALSE(mover().mMoveTween);

    mover().mSpeed = 60;
    mover().SetPath(Path({{0, 0, 0}, {100, 0, 0}}));
    engine::Tween* tween = mover().mMoveTween.Get();
    ASSERT_NE(tween, nullptr);
    mover().ChangeSpeed(120);
    EXPECT_EQ(mover().mMoveTween.Get(), tween) << "the same tween";
    EXPECT_FLOAT_EQ(tween->timeScale(), 2.0f);
    Frames(10);
    EXPECT_NEAR(Position().x, 20, 1e-3f);

    // A straight move at another speed than mSpeed runs through the time scale and leaves
    // mSpeed alone.
    mover().ResetToWander({0, 0, 0}, 30);
    EXPECT_EQ(mover().mSpeed, 120.0f);
    EXPECT_EQ(mover().mOriginSpeed, 120.0f);
    EXPECT_FLOAT_EQ(mover().mMoveTween->timeScale(), 0.25f);

    // Pausing and playing the same tween.
    mover().TogglePause();
    EXPECT_TRUE(mover().mMoveTween->IsPaused());
    const Vector3 at = Position();
    Frames(5);
    EXPECT_EQ(Position(), at);
    mover().TogglePause();
    EXPECT_FALSE(mover().mMoveTween->IsPaused());
    mover().TogglePause();
    mover().Resume();
    EXPECT_FALSE(mover().mMoveTween->IsPaused());
}

TEST_F(EntityAIMoveBaseTest, TheDrawOrderFollowsTheHeightTruncatedTowardZero) {
    struct Case {
        float y;
        int order;
    };
    for (const Case& c : {Case{0, 0}, Case{100, -100}, Case{-50, 49}, Case{0.5f, -1}}) {
        SCOPED_TRACE(c.y);
        agent->orders.clear();
        agent->transform().SetLocalPosition({0, c.y, 0});
        mover().ResetToWander({10, c.y, 0}, 60);
        Frames(3);
        ASSERT_FALSE(agent->orders.empty());
        for (int order : agent->orders) EXPECT_EQ(order, c.order);
    }
}

}  // namespace
