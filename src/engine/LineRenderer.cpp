/*
 * Keeps the points of a line in one vector and lists the line's settings for templates. Reads and
 * writes by index are bounds-checked: outside the line, a read gives the origin and a write does
 * nothing, so the line grows only through SetPositionCount or SetPositions.
 */
#include "engine/LineRenderer.h"

#include "engine/FieldTable.h"

namespace engine {

// A negative count empties the line; cast to size_t unchecked, it would ask for a huge vector.
void LineRenderer::SetPositionCount(int count) { mPositions.resize(count > 0 ? static_cast<std::size_t>(count) : 0); }

Vector3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? mPositions[static_cast<std::size_t>(index)] : Vector3{};
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index >= 0 && index < positionCount()) mPositions[static_cast<std::size_t>(index)] = position;
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    mPositions.assign(positions.begin(), positions.end());
}

void LineRenderer::RegisterFields(FieldTable& table) {
    // The base adds its own fields to the same table first.
    Renderer::RegisterFields(table);
    table.Add("useWorldSpace", &LineRenderer::useWorldSpace);
    table.Add("castShadows", &LineRenderer::castShadows);
    table.Add("receiveShadows", &LineRenderer::receiveShadows);
    table.Add("useLightProbes", &LineRenderer::useLightProbes);
}

void LineRenderer::Register() { FieldTable::RegisterComponent<LineRenderer>(kTypeName); }

}  // namespace engine
