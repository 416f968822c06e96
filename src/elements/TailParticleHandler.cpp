/*
 * Clears the trail renderer held by the template field, and registers that renderer type together
 * with the component; no trail object is ever spawned here.
 */
#include "elements/TailParticleHandler.h"

#include "engine/FieldTable.h"

TailParticleHandler* TailParticleHandler::Create(engine::SceneObject* /*parent2*/) { return nullptr; }

void TailParticleHandler::Clear() {
    if (engine::TrailRenderer* trail = tr.Get()) trail->Clear();
}

void TailParticleHandler::RegisterFields(engine::FieldTable& table) { table.Add("tr", &TailParticleHandler::tr); }

void TailParticleHandler::Register() {
    engine::TrailRenderer::Register();
    engine::FieldTable::RegisterComponent<TailParticleHandler>(kTypeName);
}
