/*
 * Spawns a short burst effect and runs it through one of two routines that share the same timing.
 * Play and PlayBloodFill each start their own routine under its own name, and both routines hand a
 * creator function to PembiesHandler::CoBurst, which does the spawning and waiting.
 */
#include "elements/WaterBombPangHandler.h"

#include <string_view>

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

namespace {

engine::SceneObject* SpawnNamed(engine::SceneObject* parent2, std::string_view path, const char* name) {
    engine::SceneObject* effect = TemplatePoolExtensions::SpawnSceneObject(parent2, path);
    // An empty pool leaves nothing to name, and the null is passed on to the caller.
    if (effect) effect->SetName(name);
    return effect;
}

}  // namespace

WaterBombPangHandler* WaterBombPangHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<WaterBombPangHandler>(parent2, kTemplate);
}

engine::SceneObject* WaterBombPangHandler::CreateExplosion(engine::SceneObject* parent2) {
    return SpawnNamed(parent2, kExplosionTemplate, kExplosionName);
}

engine::SceneObject* WaterBombPangHandler::CreateBloodFill(engine::SceneObject* parent2) {
    return SpawnNamed(parent2, kBloodFillTemplate, kBloodFillName);
}

void WaterBombPangHandler::Play() { PembiesHandler::Play(*this, kRoutineName, CoStartAnimation()); }

void WaterBombPangHandler::PlayBloodFill() { PembiesHandler::Play(*this, kBloodFillRoutine, CoStartBloodFill()); }

engine::Routine WaterBombPangHandler::CoStartAnimation() {
    // The creator is passed as a function, not as a finished object, so nothing is spawned until
    // the burst calls it. The first wait is the sub-effect's time, the second the handler's time
    // after it.
    return PembiesHandler::CoBurst(*this, &CreateExplosion, 1.0f, RoutineTool::waitForSeconds_0_6,
                                   RoutineTool::waitForSeconds_0_8);
}

engine::Routine WaterBombPangHandler::CoStartBloodFill() {
    return PembiesHandler::CoBurst(*this, &CreateBloodFill, 1.0f, RoutineTool::waitForSeconds_0_6,
                                   RoutineTool::waitForSeconds_0_8);
}

void WaterBombPangHandler::Register() { engine::FieldTable::RegisterComponent<WaterBombPangHandler>(kTypeName); }
