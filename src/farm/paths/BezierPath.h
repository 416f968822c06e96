// A Bezier path: its waypoints carry two handles each (their first and second child), and
// it computes curve points through every pair of neighbouring waypoints for the editor's
// drawing. Movers still get its waypoints (GetPathPoints of PathWay), not the curve.
//
// Template type "BezierPath": the fields of "PathWay" and "mPathPoints" (points),
// "mBezierPoints" (an array of {"wp": {"ref": path}, "cp": [{"ref": path}, {"ref": path}]}),
// "showHandles", "connectHandles", "color3", "pathDetail", "customDetail",
// "mSegmentDetail" (floats). A copy with Bezier points computes its curve when it wakes.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "farm/paths/PathWay.h"

namespace Trellin {

// One waypoint with its handles: cp[0] on the side of the previous waypoint, cp[1] on the
// side of the next one.
struct BezierPoint {
    engine::Ref<engine::SceneObject> wp;
    std::array<engine::Ref<engine::SceneObject>, 2> cp;
};

class BezierPath : public PathWay {
public:
    static constexpr const char* kTypeName = "BezierPath";

    std::vector<engine::Vector3> mPathPoints;  // the computed curve points
    std::vector<BezierPoint> mBezierPoints;    // the waypoints with their handles
    bool showHandles = true;                   // editor options, not read at run time
    bool connectHandles = true;
    engine::Color color3{0.42352942f, 0.5921569f, 1.0f, 1.0f};
    float pathDetail = 1.0f;                   // every segment's detail unless customDetail
    bool customDetail = false;                 // take each segment's detail from mSegmentDetail
    std::vector<float> mSegmentDetail;         // detail per segment

    static void Register();
    static void RegisterFields(engine::FieldTable& table);

    using PathWay::Create;
    // With fewer than 2 transforms the warning of PathWay and no change; otherwise one
    // Bezier point per transform whose handles are its first and second child (the
    // transform itself for a child it lacks), then CalculatePath.
    void Create(std::span<engine::Transform* const> array) override;
    // Bezier point index's waypoint; nullptr outside the points or once it is gone.
    engine::Transform* GetWaypoint(std::int32_t index) const override;
    // The number of the waypoint at which curve point `point` stands: walks the entries of
    // mSegmentDetail (whatever customDetail says), adding ceil(detail x 10) a segment; -1
    // when no segment starts at `point`.
    std::int32_t GetWaypointIndex(std::int32_t point) const override;
    std::int32_t GetWaypointCount() const override;

    // The curve through every pair of neighbouring Bezier points (world positions; a
    // handle that is gone stands at its waypoint), each point kept at its first occurrence
    // only; then the records, one per Bezier point, keeping the args of a record that
    // already names that waypoint.
    void CalculatePath();

    // The points of one cubic segment at t = i / steps for i = 0, 1, ... while i <= steps,
    // steps = detail x 10: a detail of 1 gives 11 points from p0 to p3. Empty for a
    // negative (or not finite) detail; the single point p0 for a detail of 0.
    static std::vector<engine::Vector3> GetPoints(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2,
                                                  engine::Vector3 p3, float detail);

protected:
    void Awake() override;

private:
    // Segment k's detail: mSegmentDetail[k] when customDetail and the list has it, else
    // pathDetail.
    float SegmentDetail(std::size_t k) const;
    static void AppendPoints(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                             float detail, std::vector<engine::Vector3>& out);
};

}  // namespace Trellin
