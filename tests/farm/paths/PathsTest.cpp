// The waypoint paths: caching a path's points, path sets by name, the Bezier curve and its
// waypoint numbers, the curve helpers, the shared arrays by length, and the demo's path set
// made by the real template loader.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetBundleManager.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "farm/paths/BezierPath.h"
#include "farm/paths/PathHelper.h"
#include "farm/paths/PathWay.h"
#include "farm/paths/PathWayManager.h"
#include "farm/paths/Vector3PathCache.h"
#include "support/DemoContent.h"
#include "support/TestSupport.h"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using namespace Trellin;

// Compared character for character with the logged warning, for PathWay and BezierPath alike, so a
// change of wording in either breaks a test.
constexpr const char* kTooFew = "Not enough waypoints placed - minimum is 2. Cancelling.";

// GoogleTest builds a new fixture for each test, so each one gets its own runtime and starts
// without the scene objects of the test before.
class PathsTest : public ::testing::Test {
protected:
    // An object with children at these local positions, under `parent`.
    static SceneObject* WithChildren(const std::string& name, const std::vector<Vector3>& points,
                                     SceneObject* parent = nullptr) {
        // Children are named "0", "1" and so on in the order of the points, so GetChild(i) is the
        // waypoint at points[i].
        SceneObject* object = SceneObject::Create(name, parent);
        for (std::size_t i = 0; i < points.size(); ++i)
            SceneObject::Create(std::to_string(i), object)->transform().SetLocalPosition(points[i]);
        return object;
    }

    engine::Runtime mRuntime;
};

TEST_F(PathsTest, APathCachesItsWaypointsAndKeepsThemOnTooFewInCreate) {
    SceneObject* object = WithChildren("road", {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}});
    // The offset makes local and world positions differ: the first waypoint is at x = 1 locally
    // and at 101 in the world.
    object->transform().SetLocalPosition({100, 0, 0});
    auto* path = object->AddComponent<PathWay>();
    path->Create(nullptr);  // its own children
    ASSERT_EQ(path->GetWaypointCount(), 3);
    // A marker on one record. If a refused Create rebuilt the records, this 7 would be lost.
    path->mPointsList[1].args = 7;

    // True caches local positions and false world positions. The second call replaces the cached
    // points instead of adding to them, as the list still has three.
    path->CachePointsArray(true);
    EXPECT_EQ(path->mWayName, "road");
    EXPECT_EQ(path->mPointsArrayCache, (std::vector<Vector3>{{1, 2, 0}, {3, 4, 0}, {5, 6, 0}}));
    path->CachePointsArray(false);
    EXPECT_EQ(path->mPointsArrayCache, (std::vector<Vector3>{{101, 2, 0}, {103, 4, 0}, {105, 6, 0}}));

    // One transform: the warning, and the records stay.
    testsupport::LogCapture log;
    Transform* one[] = {&object->GetChild(2)->transform()};
    path->Create(one);
    EXPECT_EQ(log.Texts(engine::LogType::Warning), std::vector<std::string>{kTooFew});
    EXPECT_EQ(path->GetWaypointCount(), 3);
    EXPECT_EQ(path->GetWaypointArgs(1), 7);
    EXPECT_EQ(path->GetWaypoint(0), &object->GetChild(0)->transform());
    // Outside the records: none, 0.
    EXPECT_EQ(path->GetWaypoint(3), nullptr);
    EXPECT_EQ(path->GetWaypoint(-1), nullptr);
    EXPECT_EQ(path->GetWaypointArgs(3), 0);
    EXPECT_EQ(path->GetWaypointArgs(-1), 0);
    // A plain path returns the number it was given, even 42 with only three records. BezierPath
    // answers differently, as its own test below shows.
    EXPECT_EQ(path->GetWaypointIndex(42), 42);

    // A path of one waypoint (as a template may hold) caches one point.
    SceneObject* single = WithChildren("single", {{9, 9, 0}});
    auto* lone = single->AddComponent<PathWay>();
    // The record is added directly because Create refuses fewer than two waypoints, while
    // CachePointsArray has no such minimum.
    lone->mPointsList.push_back(WayPointArgs{0, single->GetChild(0)});
    lone->CachePointsArray(true);
    EXPECT_EQ(lone->GetWaypointCount(), 1);
    EXPECT_EQ(lone->mPointsArrayCache, (std::vector<Vector3>{{9, 9, 0}}));
}

TEST_F(PathsTest, AManagerFindsItsChildPathsByNameAndKeepsTheFirstOfOneName) {
    SceneObject* set = SceneObject::Create("set");
    auto* manager = set->AddComponent<PathWayManager>();
    auto* zone = WithChildren("waiting-zone-1", {{0, 0, 0}, {10, 0, 0}}, set)->AddComponent<PathWay>();
    zone->Create(nullptr);
    WithChildren("sign", {{1, 1, 0}}, set);  // no path
    // A BezierPath is found by the same search as a plain path, so the manager needs no separate
    // handling for curves.
    auto* bend = WithChildren("bend", {{0, 0, 0}, {0, 10, 0}}, set)->AddComponent<BezierPath>();
    bend->Create(nullptr);
    auto* twin = WithChildren("waiting-zone-1", {{5, 5, 0}, {6, 6, 0}}, set)->AddComponent<PathWay>();
    twin->Create(nullptr);

    testsupport::LogCapture log;
    manager->Init();
    EXPECT_EQ(manager->FindPathWay("waiting-zone-1"), zone);
    EXPECT_EQ(manager->FindPathWay("bend"), bend);
    EXPECT_EQ(manager->FindPathWay("waiting-zone-2"), nullptr);
    EXPECT_EQ(manager->FindPathWay("sign"), nullptr);
    // Two entries, the zone and the bend: the sign has no path component and the twin's name was
    // already taken.
    EXPECT_EQ(manager->mPathsDic.size(), 2u);
    // Nothing in this test called CachePointsArray, so these points show that Init fills the cache
    // of the paths it finds.
    EXPECT_EQ(zone->mPointsArrayCache, (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}}));
    const std::vector<std::string> warnings = log.Texts(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("\"waiting-zone-1\""), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("set/waiting-zone-1"), std::string::npos) << warnings[0];
    // The twin is the fourth child, the kept one the first: both are named.
    EXPECT_EQ(std::count(warnings[0].begin(), warnings[0].end(), '/'), 2) << warnings[0];

    // A destroyed path reads as none.
    engine::Object::DestroyImmediate(bend);
    // Init is not run again after the destruction, so the lookup itself has to notice that the
    // path is gone.
    EXPECT_EQ(manager->FindPathWay("bend"), nullptr);
}

TEST_F(PathsTest, ABezierSegmentHasDetailTimesTenStepsFromP0) {
    const Vector3 p0{0, 0, 0}, p1{0, 10, 0}, p2{10, 10, 0}, p3{10, 0, 0};
    const std::vector<Vector3> full = BezierPath::GetPoints(p0, p1, p2, p3, 1.0f);
    // Detail 1 means 10 steps, and the start point makes 11 samples.
    ASSERT_EQ(full.size(), 11u);
    EXPECT_EQ(full.front(), p0);
    EXPECT_EQ(full.back(), p3);
    // Sample 5 is the middle of the curve, (p0 + 3 p1 + 3 p2 + p3) / 8: x = (30 + 10) / 8 = 5 and
    // y = (30 + 30) / 8 = 7.5.
    EXPECT_FLOAT_EQ(full[5].x, 5.0f);
    EXPECT_FLOAT_EQ(full[5].y, 7.5f);
    // 0.55 x 10 is 5.5 steps. Only whole steps give a sample, numbers 0 to 5, so there are six
    // points and the last one falls short of p3.
    const std::vector<Vector3> part = BezierPath::GetPoints(p0, p1, p2, p3, 0.55f);
    ASSERT_EQ(part.size(), 6u);
    EXPECT_LT(part.back().x, p3.x);
    // Detail 0 still yields the start point, while a negative or infinite detail yields nothing,
    // so the sampling loop cannot run without end.
    EXPECT_EQ(BezierPath::GetPoints(p0, p1, p2, p3, 0.0f), std::vector<Vector3>{p0});
    EXPECT_TRUE(BezierPath::GetPoints(p0, p1, p2, p3, -1.0f).empty());
    EXPECT_TRUE(BezierPath::GetPoints(p0, p1, p2, p3, INFINITY).empty());
}

TEST_F(PathsTest, ABezierPathDropsTheSharedPointsAndKeepsItsRecordsArgs) {
    SceneObject* object = WithChildren("curve", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // Waypoint 0 has both handles, waypoint 1 only one, waypoint 2 none.
    SceneObject::Create("in", object->GetChild(0))->transform().SetLocalPosition({0, -5, 0});
    SceneObject::Create("out", object->GetChild(0))->transform().SetLocalPosition({0, 5, 0});
    SceneObject::Create("in", object->GetChild(1))->transform().SetLocalPosition({-3, 4, 0});
    auto* path = object->AddComponent<BezierPath>();
    // This record sits at index 0 but names the second waypoint. Its 5 must turn up at index 1
    // after Create, which shows that args are matched by object and not by position.
    path->mPointsList.push_back(WayPointArgs{5, object->GetChild(1)});

    testsupport::LogCapture log;
    path->Create(nullptr);
    ASSERT_EQ(path->GetWaypointCount(), 3);
    // Two segments of 11 samples make 22, less the joint they share: 21. The joint is therefore at
    // index 10 and the end at index 20.
    EXPECT_EQ(path->mPathPoints.size(), 21u);
    EXPECT_EQ(path->mPathPoints.front(), (Vector3{0, 0, 0}));
    EXPECT_EQ(path->mPathPoints[10], (Vector3{10, 0, 0}));
    EXPECT_EQ(path->mPathPoints.back(), (Vector3{20, 0, 0}));
    // Handles missing on waypoints 1 and 2: they stand at their waypoints, so the second
    // segment runs straight along x.
    for (std::size_t i = 10; i < 21; ++i) EXPECT_FLOAT_EQ(path->mPathPoints[i].y, 0.0f) << i;
    // A missing handle is filled with the waypoint's own object, so the control point coincides
    // with the waypoint instead of being empty.
    EXPECT_EQ(path->mBezierPoints[2].cp[0].Get(), object->GetChild(2));
    // The records follow the Bezier points; the one naming waypoint 1 keeps its args.
    ASSERT_EQ(path->mPointsList.size(), 3u);
    EXPECT_EQ(path->GetWaypointArgs(0), 0);
    EXPECT_EQ(path->GetWaypointArgs(1), 5);
    EXPECT_EQ(path->mPointsList[2].wp.Get(), object->GetChild(2));
    EXPECT_EQ(path->GetWaypoint(2), &object->GetChild(2)->transform());
    EXPECT_EQ(path->GetWaypoint(3), nullptr);
    // Movers get the waypoints, not the curve.
    path->CachePointsArray(true);
    EXPECT_EQ(path->mPointsArrayCache, (std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));

    // Too few: the warning, nothing changes.
    Transform* one[] = {&object->GetChild(0)->transform()};
    // Create gives up before touching anything: both the waypoint count and the sampled curve are
    // those of the earlier call.
    path->Create(one);
    EXPECT_EQ(log.Texts(engine::LogType::Warning), std::vector<std::string>{kTooFew});
    EXPECT_EQ(path->GetWaypointCount(), 3);
    EXPECT_EQ(path->mPathPoints.size(), 21u);

    // Every repeat goes, not only the shared ends: three waypoints on one spot give one point.
    auto* spot = WithChildren("spot", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})->AddComponent<BezierPath>();
    // Both segments sample the same position again and again, and all those samples collapse into
    // one.
    spot->Create(nullptr);
    EXPECT_EQ(spot->mPathPoints, (std::vector<Vector3>{{0, 0, 0}}));

    // One point: one record, no curve.
    SceneObject* dot = WithChildren("dot", {{1, 1, 0}});
    auto* single = dot->AddComponent<BezierPath>();
    // The point is added by hand to get past the minimum in Create, so CalculatePath meets a list
    // that has no segment to sample.
    single->mBezierPoints.push_back(BezierPoint{dot->GetChild(0), {}});
    single->CalculatePath();
    EXPECT_TRUE(single->mPathPoints.empty());
    EXPECT_EQ(single->mPointsList.size(), 1u);
}

TEST_F(PathsTest, BezierWaypointNumbersWalkTheSegmentDetails) {
    SceneObject* object = SceneObject::Create("curve");
    // The path has no waypoints at all here, so the answers come from the detail settings alone
    // and no curve needs to be calculated.
    auto* path = object->AddComponent<BezierPath>();
    struct Case {
        bool customDetail;
        std::vector<float> details;
        float pathDetail;
        std::vector<std::pair<std::int32_t, std::int32_t>> answers;  // point -> waypoint
    };
    // Each segment advances the running point number by its detail x 10, rounded up. With details
    // 1 and 2, waypoint 1 is at point 10 and the path ends at point 30. Points between waypoints
    // give -1, and so does the end of the last segment. Without customDetail, pathDetail replaces
    // each entry, so the end moves to point 20, but the number of entries still sets the number of
    // segments.
    const std::vector<Case> cases = {
        {true, {1, 2}, 1, {{0, 0}, {10, 1}, {5, -1}, {30, -1}}},
        {false, {1, 2}, 1, {{0, 0}, {10, 1}, {20, -1}}},             // pathDetail for each entry
        {true, {0.55f, 1}, 1, {{0, 0}, {6, 1}, {5, -1}}},             // ceil(5.5)
        {false, {}, 1, {{0, -1}, {10, -1}}},                          // no entries: -1 everywhere
    };
    for (const Case& c : cases) {
        // One path serves all the cases, so each case sets all three fields and nothing carries
        // over from the one before.
        path->customDetail = c.customDetail;
        path->mSegmentDetail = c.details;
        path->pathDetail = c.pathDetail;
        for (const auto& [point, waypoint] : c.answers)
            EXPECT_EQ(path->GetWaypointIndex(point), waypoint) << point << " of " << c.details.size();
    }
}

TEST_F(PathsTest, TheCurveHelpers) {
    EXPECT_EQ(PathHelper::GetCurved(std::vector<Vector3>{{0, 0, 0}, {10, 0, 0}}).size(), 41u);
    const std::vector<Vector3> three{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
    const std::vector<Vector3> curved = PathHelper::GetCurved(three);
    // Ten samples more than the 41 for two points: the additional point adds one stretch of ten.
    ASSERT_EQ(curved.size(), 51u);
    EXPECT_EQ(PathHelper::GetCurved(std::vector<Vector3>{{1, 2, 3}}), (std::vector<Vector3>{{1, 2, 3}}));
    EXPECT_TRUE(PathHelper::GetCurved({}).empty());

    // The distances are 5 (a 3-4-5 triangle) and 12 along z, so the third coordinate counts too.
    EXPECT_FLOAT_EQ(PathHelper::GetPathLength(std::vector<Vector3>{{0, 0, 0}, {3, 4, 0}, {3, 4, 12}}), 17.0f);
    EXPECT_EQ(PathHelper::GetPathLength(std::vector<Vector3>{{3, 4, 0}}), 0.0f);

    // Catmull-Rom: the ends of the inner span; fewer than 4 points give the nearest one.
    const std::vector<Vector3> four{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 0}};
    // With four points the parameter runs from the second point to the third. The outer two only
    // shape the curve and are not reached between 0 and 1.
    EXPECT_EQ(PathHelper::GetPoint(four, 0.0f), four[1]);
    EXPECT_EQ(PathHelper::GetPoint(four, 1.0f), four[2]);
    EXPECT_TRUE(std::isfinite(PathHelper::GetPoint(four, -3.0f).x));  // segment 0, no read before it
    EXPECT_EQ(PathHelper::GetPoint(three, 0.0f), three[0]);
    EXPECT_EQ(PathHelper::GetPoint(three, 0.6f), three[1]);
    // A parameter beyond 1 stays on the last point, and an empty list gives the zero vector.
    EXPECT_EQ(PathHelper::GetPoint(three, 7.0f), three[2]);
    EXPECT_EQ(PathHelper::GetPoint({}, 0.5f), (Vector3{}));

    // Smoothing: m x f samples of the Bezier curve, from the first point to the last.
    EXPECT_TRUE(PathHelper::SmoothCurve({}, 3).empty());
    const std::vector<Vector3> smooth = PathHelper::SmoothCurve(three, 2);
    // Three points times a factor of 2 makes six samples, both ends included.
    ASSERT_EQ(smooth.size(), 6u);
    EXPECT_EQ(smooth.front(), three.front());
    EXPECT_EQ(smooth.back(), three.back());
    // A factor of 0 does not empty the result: two points still give two samples, the same count a
    // factor of 1 would.
    const std::vector<Vector3> line = PathHelper::SmoothCurve(std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}}, 0);
    EXPECT_EQ(line, (std::vector<Vector3>{{0, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(PathHelper::SmoothCurve(std::vector<Vector3>{{2, 2, 0}}, 1), (std::vector<Vector3>{{2, 2, 0}}));
}

TEST_F(PathsTest, SharedArraysByLength) {
    // These lengths must be present before this test has asked for any array.
    for (const std::int32_t n : {2, 4, 6, 8, 10}) EXPECT_TRUE(Vector3PathCache::mCacheDic().contains(n)) << n;
    const std::span<Vector3> six = Vector3PathCache::CacheArray(6);
    EXPECT_EQ(six.size(), 6u);
    // The same data pointer means that callers asking for one length share storage. Whoever fills
    // an array of six overwrites what an earlier caller left in it, so the contents must not be
    // kept across calls.
    EXPECT_EQ(Vector3PathCache::CacheArray(6).data(), six.data());
    // Three is not among the lengths checked above. Its array must also be kept and handed out
    // again on the next request.
    const std::span<Vector3> three = Vector3PathCache::CacheArray(3);
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(Vector3PathCache::CacheArray(3).data(), three.data());
    // A negative length gives an empty span instead of being turned into a huge size.
    EXPECT_TRUE(Vector3PathCache::CacheArray(-4).empty());
}

class DemoPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content is opened before the bundle manager starts, and the path types are
        // registered before the test loads a template that contains them.
        mDemo.Open(mData.path());
        PathWayManager::RegisterTypes();
        Plumo::AssetBundleManager::Init();
    }
    void TearDown() override { mDemo.Close(); }
    // Members are destroyed in reverse order, so the directory is declared first and outlives the
    // demo content opened in it.
    testsupport::TempDir mData{"paths-demo"};
    testsupport::DemoContent mDemo;
};

TEST_F(DemoPathsTest, TheDemoPathSetLoadsThroughTheTemplateLoader) {
    testsupport::LogCapture log;
    const engine::StrongRef<engine::Template> tpl(Plumo::AssetBundleManager::Load<engine::Template>("templates/farm_paths"));
    ASSERT_TRUE(tpl);
    SceneObject* copy = tpl->Instantiate();
    ASSERT_NE(copy, nullptr);
    auto* manager = copy->GetComponent<PathWayManager>();
    ASSERT_NE(manager, nullptr);
    manager->Init();
    // GoogleTest evaluates the streamed message only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    EXPECT_TRUE(log.Texts(engine::LogType::Warning).empty());

    PathWay* zone = manager->FindPathWay("waiting-zone-1");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->mPointsArrayCache, (std::vector<Vector3>{{-200, 100, 0}, {0, 100, 0}, {200, 100, 0}}));
    EXPECT_EQ(zone->GetWaypointArgs(1), 3);
    ASSERT_NE(manager->FindPathWay("waiting-zone-2"), nullptr);
    EXPECT_EQ(manager->FindPathWay("waiting-zone-2")->GetWaypointCount(), 2);
    // The lookup answers null in the same way for this name and for the unused one below, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(manager->FindPathWay("sign"), nullptr);
    EXPECT_EQ(manager->FindPathWay("waiting-zone-9"), nullptr);

    // The lookup returns the base type. The cast gives null for a missing path as well as for one
    // that is not a curve, and the assertion catches both.
    auto* road = dynamic_cast<BezierPath*>(manager->FindPathWay("market-road"));
    ASSERT_NE(road, nullptr);
    // Its curve was made when it woke: two segments of detail 1.
    EXPECT_EQ(road->mPathPoints.size(), 21u);
    EXPECT_EQ(road->mPathPoints.back(), (Vector3{300, -400, 0}));
    // The cache holds the three waypoints, not the 21 curve points, so movers and the drawn curve
    // use different lists.
    EXPECT_EQ(road->mPointsArrayCache, (std::vector<Vector3>{{-300, -400, 0}, {0, -300, 0}, {300, -400, 0}}));
}

}  // namespace
