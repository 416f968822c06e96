/*
 * Supplies the neutral defaults an agent falls back on. With them the mover gets no path points
 * and so makes no path tween; an agent that follows paths overrides AssignWaypoints and
 * Route2Waypoint together.
 */
#include "farm/agents/EntityScript.h"

#include "engine/FieldTable.h"
#include "engine/Transform.h"
#include "farm/agents/EntityAIMoveBase.h"
#include "farm/paths/PathWay.h"

EntityScript::EntityScript() = default;
// Defined here because destroying mAIMoveCtrl needs the mover's complete type, which the header
// only declares.
EntityScript::~EntityScript() = default;

engine::Transform& EntityScript::CachedTransform() {
    if (!m_TransformCache) m_TransformCache = &transform();
    return *m_TransformCache;
}

void EntityScript::SetDrawZOrder(std::int32_t) {}
void EntityScript::DeInit() {}
void EntityScript::WanderEnd() {}
void EntityScript::CallAnimation(engine::Vector3, engine::Vector3) {}
engine::Vector3 EntityScript::MoneyChanger2Position() { return CachedTransform().localPosition(); }
void EntityScript::ReachedEnd() {}
void EntityScript::ReachedWaypoint(std::int32_t) {}
void EntityScript::AssignWaypoints(Trellin::PathWay*, std::span<engine::Vector3>&) {}
std::int32_t EntityScript::Route2Waypoint(Trellin::PathWay*, std::int32_t) { return 0; }

void EntityScript::RegisterFields(engine::FieldTable& table) {
    table.Add("pathType", &EntityScript::pathType);
    table.Add("pathMode", &EntityScript::pathMode);
}
