/*
 * Finds the spike sprite once, in Awake, and lets callers change its picture and depth. A missing
 * sprite is logged by SetSprite but passed over silently by SetSpriteDepth.
 */
#include "elements/SpikePinkHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

SpikePinkHandler* SpikePinkHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<SpikePinkHandler>(parent2, kTemplate);
}

void SpikePinkHandler::Awake() {
    mTrans = &transform();
    mSpike = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
}

void SpikePinkHandler::SetSprite(std::string_view file) { PembiesHandler::SetSprite(mSpike, *this, "BBL", file); }

void SpikePinkHandler::SetSpriteDepth(std::int32_t value) {
    if (engine::UiSprite* s = mSpike.Get()) s->SetDepth(value);
}

void SpikePinkHandler::Register() { engine::FieldTable::RegisterComponent<SpikePinkHandler>(kTypeName); }
