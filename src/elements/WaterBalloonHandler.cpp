/*
 * Spawns one of three balloon templates and drives them all through the same component, so the
 * variants differ only in the template path passed on. Awake caches the sprite and the transform.
 */
#include "elements/WaterBalloonHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

WaterBalloonHandler* WaterBalloonHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<WaterBalloonHandler>(parent2, kTemplate);
}

WaterBalloonHandler* WaterBalloonHandler::CreateWaterBomb(engine::SceneObject* parent2) {
    return PembiesHandler::Create<WaterBalloonHandler>(parent2, kWaterBombTemplate);
}

WaterBalloonHandler* WaterBalloonHandler::CreateWaterFog(engine::SceneObject* parent2) {
    return PembiesHandler::Create<WaterBalloonHandler>(parent2, kWaterFogTemplate);
}

void WaterBalloonHandler::Awake() {
    mBalloon = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mTrans = &transform();
}

// The cached reference goes along with its owner and child name, the same name Awake looked up;
// keep the two in step.
void WaterBalloonHandler::SetSprite(std::string_view file) { PembiesHandler::SetSprite(mBalloon, *this, "BBL", file); }

void WaterBalloonHandler::Register() { engine::FieldTable::RegisterComponent<WaterBalloonHandler>(kTypeName); }
