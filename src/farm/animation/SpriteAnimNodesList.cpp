/*
 * Turns the node values of the current animation frame into world positions and angles. The
 * numbered fields are the storage, and Nodes and Angles present them as arrays so that other
 * methods can index by node id. GetPosition and GetAngle work from the raw values, the sprite's
 * flips and the object's transform at the moment of the call, so a result goes stale when any of
 * these change.
 */
#include "farm/animation/SpriteAnimNodesList.h"

#include <string>

#include "engine/FieldTable.h"
#include "foundation/GCOptimize.h"

namespace Kestrel {

using engine::Vector2;
using engine::Vector3;

// The pointers refer to this object's own fields and the array index is the node id, so the order
// must be kept.
std::array<Vector2*, SpriteAnimNodesList::NUM_NODES> SpriteAnimNodesList::Nodes() {
    return {&m_node0, &m_node1, &m_node2, &m_node3, &m_node4, &m_node5, &m_node6, &m_node7, &m_node8, &m_node9};
}

std::array<float*, SpriteAnimNodesList::NUM_NODES> SpriteAnimNodesList::Angles() {
    return {&m_ang0, &m_ang1, &m_ang2, &m_ang3, &m_ang4, &m_ang5, &m_ang6, &m_ang7, &m_ang8, &m_ang9};
}

void SpriteAnimNodesList::Reset() {
    for (Vector2* node : Nodes()) *node = Vector2();
    for (float* angle : Angles()) *angle = 0;
}

Vector2 SpriteAnimNodesList::GetPositionRaw(int nodeId) const {
    // The range test guards the indexing. The cast is needed because Nodes is not const; nothing
    // is written through it here.
    return InRange(nodeId) ? *const_cast<SpriteAnimNodesList*>(this)->Nodes()[nodeId] : Vector2();
}

float SpriteAnimNodesList::GetAngleRaw(int nodeId) const {
    return InRange(nodeId) ? *const_cast<SpriteAnimNodesList*>(this)->Angles()[nodeId] : 0.0f;
}

engine::SpriteRenderer* SpriteAnimNodesList::Renderer() {
    // A renderer that was not found is searched for again on the next query.
    if (!mSpriteRenderer) mSpriteRenderer = GCOptimize::X_GetComponent<engine::SpriteRenderer>(this);
    return mSpriteRenderer.Get();
}

Vector3 SpriteAnimNodesList::GetPosition(int nodeId, bool ignoredPivot) {
    engine::SpriteRenderer* renderer = Renderer();
    const engine::UiSpriteData* sprite = renderer ? renderer->sprite() : nullptr;
    if (!sprite || !InRange(nodeId) || !(sprite->pixelsPerUnit > 0)) return Vector3();
    const Vector2 raw = GetPositionRaw(nodeId);
    // With 100 pixels per unit, raw (10, 20) becomes (10, -20) and then (0.1, -0.2) units before
    // flips and transform.
    Vector3 p(raw.x, -raw.y, 0);
    if (ignoredPivot)
        p += Vector3(static_cast<float>(sprite->width) / 2 - sprite->pivotX,
                     static_cast<float>(sprite->height) / 2 - sprite->pivotY, 0);
    p = p / sprite->pixelsPerUnit;
    // Flips act along the sprite's own axes, so they come before the world rotation.
    if (renderer->flipX) p.x = -p.x;
    if (renderer->flipY) p.y = -p.y;
    const engine::Transform& t = transform();
    p = Vector3::Scale(t.rotation() * p, t.lossyScale());
    return p + t.position();
}

float SpriteAnimNodesList::GetAngle(int nodeId) {
    float a = GetAngleRaw(nodeId);
    engine::SpriteRenderer* renderer = Renderer();
    if (!renderer || !renderer->sprite()) return 0;
    const Vector3 scale = renderer->transform().lossyScale();
    // A flip and a negative scale cancel each other. With only the x flip, 30 becomes 150; a y
    // flip as well makes it -150.
    if (renderer->flipX != (scale.x < 0)) a = 180 - a;
    if (renderer->flipY != (scale.y < 0)) a = -a;
    return a + transform().eulerAngles().z;
}

void SpriteAnimNodesList::RegisterFields(engine::FieldTable& table) {
    const std::array<Vector2 SpriteAnimNodesList::*, NUM_NODES> nodes = {
        &SpriteAnimNodesList::m_node0, &SpriteAnimNodesList::m_node1, &SpriteAnimNodesList::m_node2,
        &SpriteAnimNodesList::m_node3, &SpriteAnimNodesList::m_node4, &SpriteAnimNodesList::m_node5,
        &SpriteAnimNodesList::m_node6, &SpriteAnimNodesList::m_node7, &SpriteAnimNodesList::m_node8,
        &SpriteAnimNodesList::m_node9};
    const std::array<float SpriteAnimNodesList::*, NUM_NODES> angles = {
        &SpriteAnimNodesList::m_ang0, &SpriteAnimNodesList::m_ang1, &SpriteAnimNodesList::m_ang2,
        &SpriteAnimNodesList::m_ang3, &SpriteAnimNodesList::m_ang4, &SpriteAnimNodesList::m_ang5,
        &SpriteAnimNodesList::m_ang6, &SpriteAnimNodesList::m_ang7, &SpriteAnimNodesList::m_ang8,
        &SpriteAnimNodesList::m_ang9};
    // Key number i must go with entry i of both tables, or templates would fill the wrong node.
    for (int i = 0; i < NUM_NODES; ++i) {
        table.Add("m_node" + std::to_string(i), nodes[i]);
        table.Add("m_ang" + std::to_string(i), angles[i]);
    }
}

void SpriteAnimNodesList::Register() { engine::FieldTable::RegisterComponent<SpriteAnimNodesList>(kTypeName); }

}  // namespace Kestrel
