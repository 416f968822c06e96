/*
 * Runs a two-stage burst as a routine: a pooled beam is placed, stretched and given back, then the
 * handler itself goes back. Both objects are held through pool handles, since either may be
 * recycled elsewhere during a wait.
 */
#include "elements/LightningCrashHandler.h"

#include "assets/RoutineTool.h"
#include "assets/TemplatePoolExtensions.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"

LightningCrashHandler* LightningCrashHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<LightningCrashHandler>(parent2, kTemplate);
}

Zirk_LineBBParticle* LightningCrashHandler::CreateLightning(engine::SceneObject* parent2) {
    return TemplatePoolExtensions::Spawn<Zirk_LineBBParticle>(parent2, kLightningTemplate, {0, 0, 0});
}

void LightningCrashHandler::PlaceBeam(Zirk_LineBBParticle& beam, const char* name) {
    beam.transform().SetPosition({0, 0, 0});
    beam.transform().SetLocalScale({1, 1, 1});
    beam.sceneObject().SetName(name);
}

void LightningCrashHandler::Play() { PembiesHandler::Play(*this, kRoutineName, CoStartAnimation()); }

engine::Routine LightningCrashHandler::CoStartAnimation() {
    // Taken before the first wait, so that the closing Return can tell whether this instance is
    // still the one that started the routine.
    const engine::PooledRef<LightningCrashHandler> self(this);
    if (Zirk_LineBBParticle* beam = CreateLightning(nullptr)) {
        const engine::PooledRef<Zirk_LineBBParticle> held(beam);
        PlaceBeam(*beam, kLightningName);
        beam->Clear();
        // Height and depth follow the burst, its x does not: a handler at (0.4, 2, 0) gives a beam
        // from (-1, 2, 0) to (1, 2, 0).
        const engine::Vector3 at = mTrans->position();
        beam->mStartPos = {-1, at.y, at.z};
        beam->mEndPos = {1, at.y, at.z};
        beam->mInterval = kInterval;
        co_await RoutineTool::waitForSeconds_0_6;
        PembiesHandler::Return(held);
    }
    co_await RoutineTool::waitForSeconds_0_2;
    PembiesHandler::Return(self);
}

void LightningCrashHandler::Register() {
    Zirk_LineBBParticle::Register();
    engine::FieldTable::RegisterComponent<LightningCrashHandler>(kTypeName);
}
