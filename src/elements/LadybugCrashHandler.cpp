/*
 * Plays a short pooled burst by handing its own factory, scale and waits to the shared burst
 * routine. Play builds that routine and starts it on the handler; CreateExplosion travels as a
 * plain function pointer, which CoBurst calls with a null parent.
 */
#include "elements/LadybugCrashHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

LadybugCrashHandler* LadybugCrashHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<LadybugCrashHandler>(parent2, kTemplate);
}

engine::SceneObject* LadybugCrashHandler::CreateExplosion(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::SpawnSceneObject(parent2, kExplosionTemplate);
}

void LadybugCrashHandler::Play() { PembiesHandler::Play(*this, kRoutineName, CoStartAnimation()); }

engine::Routine LadybugCrashHandler::CoStartAnimation() {
    return PembiesHandler::CoBurst(*this, &CreateExplosion, 1.0f, RoutineTool::waitForSeconds_0_6,
                                   RoutineTool::waitForSeconds_0_2);
}

void LadybugCrashHandler::Register() { engine::FieldTable::RegisterComponent<LadybugCrashHandler>(kTypeName); }
