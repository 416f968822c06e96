/*
 * Samples a cubic Bezier curve through waypoints and their handle objects, and keeps the records
 * inherited from PathWay in step with them. The Bezier points come either from a template, whose
 * curve is computed on waking, or from Create, which computes it at once. CalculatePath takes the
 * positions of that moment, so after a waypoint, a handle or a detail changes it must be called
 * again.
 */
#include "farm/paths/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/FieldTable.h"
#include "engine/Transform.h"
#include "farm/paths/PathHelper.h"

// A Bezier point in a template: {"wp": {"ref": path}, "cp": [{"ref": path}, {"ref": path}]},
// both optional; "cp" holds at most two handles.
template <>
struct engine::FieldReader<Trellin::BezierPoint> {
    // Reads into a local point and moves it to `out` once every member has passed, so a failed
    // read leaves `out` as it was. Read stands left of && so that later members are still read,
    // and their errors reported, after a bad one.
    static bool Read(const nlohmann::json& value, const FieldContext& context, Trellin::BezierPoint& out) {
        if (!value.is_object()) {
            context.Error("expected a Bezier point {\"wp\", \"cp\"}");
            return false;
        }
        Trellin::BezierPoint read;
        bool ok = true;
        for (const auto& [key, member] : value.items()) {
            if (key == "wp") {
                ok = FieldReader<Ref<SceneObject>>::Read(member, context, read.wp) && ok;
            } else if (key == "cp") {
                if (!member.is_array() || member.size() > read.cp.size()) {
                    context.Error("a Bezier point's \"cp\" is an array of at most two references");
                    ok = false;
                    continue;
                }
                for (std::size_t i = 0; i < member.size(); ++i)
                    ok = FieldReader<Ref<SceneObject>>::Read(member[i], context, read.cp[i]) && ok;
            } else {
                context.Error("a Bezier point has no member '" + key + "'");
                ok = false;
            }
        }
        if (!ok) return false;
        out = std::move(read);
        return true;
    }
};

namespace Trellin {

namespace {

// The world position of an object, or `fallback` once it is gone.
engine::Vector3 WorldPosition(const engine::Ref<engine::SceneObject>& object, engine::Vector3 fallback) {
    const engine::SceneObject* o = object.Get();
    return o ? o->transform().position() : fallback;
}

engine::SceneObject* ChildOr(engine::Transform& transform, int index) {
    engine::SceneObject& object = transform.sceneObject();
    return index < object.childCount() ? object.GetChild(index) : &object;
}

}  // namespace

void BezierPath::Register() { engine::FieldTable::RegisterComponent<BezierPath>(kTypeName); }

void BezierPath::RegisterFields(engine::FieldTable& table) {
    PathWay::RegisterFields(table);
    table.Add("mPathPoints", &BezierPath::mPathPoints);
    table.Add("mBezierPoints", &BezierPath::mBezierPoints);
    table.Add("showHandles", &BezierPath::showHandles);
    table.Add("connectHandles", &BezierPath::connectHandles);
    table.Add("color3", &BezierPath::color3);
    table.Add("pathDetail", &BezierPath::pathDetail);
    table.Add("customDetail", &BezierPath::customDetail);
    table.Add("mSegmentDetail", &BezierPath::mSegmentDetail);
}

void BezierPath::Awake() {
    // With no Bezier points CalculatePath would empty mPathPoints and mPointsList, losing what the
    // template put there.
    if (!mBezierPoints.empty()) CalculatePath();
}

// Leaves mPointsList alone, unlike the base version, so that CalculatePath can carry over the args
// of waypoints that stay in the path. A null transform still takes up a Bezier point, which keeps
// the indexes equal to those of `array`.
void BezierPath::Create(std::span<engine::Transform* const> array) {
    if (!EnoughWaypoints(array)) return;
    mBezierPoints.clear();
    for (engine::Transform* transform : array) {
        BezierPoint point;
        if (transform) {
            point.wp = &transform->sceneObject();
            point.cp = {ChildOr(*transform, 0), ChildOr(*transform, 1)};
        }
        mBezierPoints.push_back(point);
    }
    CalculatePath();
}

engine::Transform* BezierPath::GetWaypoint(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mBezierPoints.size()) return nullptr;
    engine::SceneObject* object = mBezierPoints[static_cast<std::size_t>(index)].wp.Get();
    return object ? &object->transform() : nullptr;
}

std::int32_t BezierPath::GetWaypointIndex(std::int32_t point) const {
    std::int64_t sum = 0;
    for (std::size_t k = 0; k < mSegmentDetail.size(); ++k) {
        if (point == sum) return static_cast<std::int32_t>(k);
        // ceil counts the samples before the next waypoint. Detail 1 gives 11, the last shared
        // with the next segment, so 10; detail 0.25 gives steps = 2.5 and samples 0, 1 and 2, so
        // 3. Entries 1, 0.25, 1 thus start at points 0, 10 and 13.
        sum += static_cast<std::int64_t>(std::ceil(SegmentDetail(k) * 10.0f));
    }
    return -1;
}

std::int32_t BezierPath::GetWaypointCount() const { return static_cast<std::int32_t>(mBezierPoints.size()); }

float BezierPath::SegmentDetail(std::size_t k) const {
    return customDetail && k < mSegmentDetail.size() ? mSegmentDetail[k] : pathDetail;
}

void BezierPath::CalculatePath() {
    // Stands in for a waypoint that is gone, so its segments are still sampled.
    const engine::Vector3 own = transform().position();
    std::vector<engine::Vector3> working;
    for (std::size_t i = 0; i + 1 < mBezierPoints.size(); ++i) {
        const BezierPoint& from = mBezierPoints[i];
        const BezierPoint& to = mBezierPoints[i + 1];
        const engine::Vector3 p0 = WorldPosition(from.wp, own);
        const engine::Vector3 p3 = WorldPosition(to.wp, own);
        AppendPoints(p0, WorldPosition(from.cp[1], p0), WorldPosition(to.cp[0], p3), p3, SegmentDetail(i), working);
    }
    // Each point at its first occurrence: the end of one segment is the start of the next.
    mPathPoints.clear();
    // A closed path therefore does not repeat its first point at the end. Each sample is searched
    // for among those kept so far, so the cost can grow with the square of their number.
    for (const engine::Vector3& point : working)
        if (std::find(mPathPoints.begin(), mPathPoints.end(), point) == mPathPoints.end()) mPathPoints.push_back(point);

    // Built beside mPointsList because the search below still reads the old records. Two Bezier
    // points with the same waypoint both copy the first record that matches.
    std::vector<WayPointArgs> records;
    records.reserve(mBezierPoints.size());
    for (const BezierPoint& point : mBezierPoints) {
        engine::SceneObject* object = point.wp.Get();
        // pre compares with this shared variable, so it must be set before the search; it is reset
        // after the loop so that no pointer to a transform stays behind.
        PathHelper::wpTarget = object ? &object->transform() : nullptr;
        const auto found = object ? std::find_if(mPointsList.begin(), mPointsList.end(), PathHelper::pre)
                                  : mPointsList.end();
        records.push_back(found != mPointsList.end() ? *found : WayPointArgs{0, point.wp});
    }
    PathHelper::wpTarget = nullptr;
    mPointsList = std::move(records);
}

std::vector<engine::Vector3> BezierPath::GetPoints(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                   engine::Vector3 p3, float detail) {
    std::vector<engine::Vector3> points;
    AppendPoints(p0, p1, p2, p3, detail, points);
    return points;
}

void BezierPath::AppendPoints(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                              float detail, std::vector<engine::Vector3>& out) {
    const float steps = detail * 10.0f;
    if (!(steps >= 0.0f) || !std::isfinite(steps)) return;  // negative, NaN or endless
    // A detail of 0 is one step at t = 0, not 0 / 0.
    for (std::int64_t i = 0; static_cast<float>(i) <= steps; ++i) {
        // With fractional steps t stops short of 1: detail 0.25 gives t = 0, 0.4 and 0.8, and p3
        // then appears only as the start of a following segment.
        const float t = steps > 0.0f ? static_cast<float>(i) / steps : 0.0f;
        const float s = 1.0f - t;
        // The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
        out.push_back(p0 * (s * s * s) + p1 * (3.0f * t * s * s) + p2 * (3.0f * t * t * s) + p3 * (t * t * t));
        if (steps == 0.0f) break;
    }
}

}  // namespace Trellin
