// A trail renderer as far as game code drives it: the trail it would draw behind its
// moving object is a list of world points, and Clear drops them at once (counted in
// clearCount). There is no simulation: points come only through AddPosition.
//
// Template fields: the renderer's, "time" (seconds a point lives), "emitting" (bool).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace engine {

class FieldTable;

class TrailRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "TrailRenderer";

    float time = 5.0f;
    bool emitting = true;

    int positionCount() const { return static_cast<int>(mPositions.size()); }
    const std::vector<Vector3>& positions() const { return mPositions; }
    void AddPosition(Vector3 position) { mPositions.push_back(position); }
    // Removes every point of the trail.
    void Clear();
    std::uint64_t clearCount() const { return mClearCount; }

    static void RegisterFields(FieldTable& table);
    // Makes the type known to templates by its type name.
    static void Register();

private:
    std::vector<Vector3> mPositions;
    std::uint64_t mClearCount = 0;
};

}  // namespace engine
