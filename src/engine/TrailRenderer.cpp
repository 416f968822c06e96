/*
 * Empties the trail, and binds its template fields after the base renderer's.
 */
#include "engine/TrailRenderer.h"

#include "engine/FieldTable.h"

namespace engine {

void TrailRenderer::Clear() {
    mPositions.clear();
    // Counts a clear even when the trail was already empty.
    ++mClearCount;
}

void TrailRenderer::RegisterFields(FieldTable& table) {
    Renderer::RegisterFields(table);
    table.Add("time", &TrailRenderer::time);
    table.Add("emitting", &TrailRenderer::emitting);
}

void TrailRenderer::Register() { FieldTable::RegisterComponent<TrailRenderer>(kTypeName); }

}  // namespace engine
