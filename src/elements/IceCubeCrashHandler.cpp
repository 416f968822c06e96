/*
 * Plays the two bursts of an ice piece by handing PembiesHandler::CoBurst a spawner, a scale and
 * two waits, so the shatter and the storm differ only in spawner, scale and routine name.
 */
#include "elements/IceCubeCrashHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

IceCubeCrashHandler* IceCubeCrashHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<IceCubeCrashHandler>(parent2, kTemplate);
}

engine::SceneObject* IceCubeCrashHandler::CreateExplosion(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::SpawnSceneObject(parent2, kExplosionTemplate);
}

engine::SceneObject* IceCubeCrashHandler::CreateStormEffect(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::SpawnSceneObject(parent2, kStormTemplate);
}

float IceCubeCrashHandler::StormScale(std::int32_t shape) {
    // The lower bound is tested before the cast, since -1 as std::size_t would be a huge index;
    // shape 3 gives 1.8, shape 4 gives 1.
    return shape >= 0 && shape < static_cast<std::int32_t>(Scale3.size()) ? Scale3[static_cast<std::size_t>(shape)]
                                                                           : 1.0f;
}

void IceCubeCrashHandler::Play() { PembiesHandler::Play(*this, kAnimationRoutine, CoStartAnimation()); }

void IceCubeCrashHandler::PlayStormEffect(std::int32_t shape) {
    PembiesHandler::Play(*this, kStormRoutine, CoStartStormAnimation(shape));
}

engine::Routine IceCubeCrashHandler::CoStartAnimation() {
    return PembiesHandler::CoBurst(*this, &CreateExplosion, 1.0f, RoutineTool::waitForSeconds_0_6,
                                   RoutineTool::waitForSeconds_0_8);
}

engine::Routine IceCubeCrashHandler::CoStartStormAnimation(std::int32_t shape) {
    // There is no co_await here, so this is a plain function: the scale is worked out at once,
    // when PlayStormEffect is called, and the returned routine is CoBurst's own.
    const float scale = StormScale(shape);
    return PembiesHandler::CoBurst(*this, &CreateStormEffect, scale, RoutineTool::waitForSeconds_0_6,
                                   RoutineTool::waitForSeconds_0_8);
}

void IceCubeCrashHandler::Register() { engine::FieldTable::RegisterComponent<IceCubeCrashHandler>(kTypeName); }
