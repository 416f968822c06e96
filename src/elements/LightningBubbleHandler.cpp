/*
 * Looks up the parts of a pooled bubble once, in Awake, and replays its flash on demand. Child
 * "BBL" fills both the sprite and the animation field, and without that animation Play does
 * nothing.
 */
#include "elements/LightningBubbleHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

LightningBubbleHandler* LightningBubbleHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<LightningBubbleHandler>(parent2, kTemplate);
}

void LightningBubbleHandler::Awake() {
    mTrans = &transform();
    mLightning = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
    mBalloon = PembiesHandler::Child<engine::UiWidget>(*this, "bubble");
    mAnimSprite = PembiesHandler::Child<engine::UiSpriteAnimation>(*this, "BBL");
}

void LightningBubbleHandler::Play() { PembiesHandler::Restart(mAnimSprite.Get()); }

void LightningBubbleHandler::Register() { engine::FieldTable::RegisterComponent<LightningBubbleHandler>(kTypeName); }
