// A line renderer as far as game code drives it: the points of the line it would draw,
// in world space or in its object's space, and the shadow and light-probe settings. There
// is no drawing: the record keeps what would be shown. Its own material instance is the
// renderer base's per-renderer copy (Renderer::material()).
//
// Template fields: the renderer's, "useWorldSpace", "castShadows", "receiveShadows",
// "useLightProbes" (bools).
//
// Main thread only.
#pragma once

#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"

namespace engine {

class FieldTable;

class LineRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "LineRenderer";

    bool useWorldSpace = true;
    bool castShadows = true;
    bool receiveShadows = true;
    bool useLightProbes = true;
    // The object whose place stands for the line's when probes are sampled; none: the
    // line's own.
    Ref<SceneObject> probeAnchor;

    int positionCount() const { return static_cast<int>(mPositions.size()); }
    // Grows with points at the origin or drops the last ones.
    void SetPositionCount(int count);
    const std::vector<Vector3>& positions() const { return mPositions; }
    // The point at `index`; the origin outside the line.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, Vector3 position);
    // The line becomes exactly these points.
    void SetPositions(std::span<const Vector3> positions);

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates by its type name.
    static void Register();

private:
    std::vector<Vector3> mPositions;
};

}  // namespace engine
