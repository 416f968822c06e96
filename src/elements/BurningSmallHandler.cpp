/*
 * Plays the small flame with the big flame's Light and CoStand, adding its own tilt, scale and
 * template. A change to either of those shared methods therefore changes both flames.
 */
#include "elements/BurningSmallHandler.h"

#include "board/BubblesFooter.h"
#include "elements/BurningBigHandler.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

BurningSmallHandler* BurningSmallHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<BurningSmallHandler>(parent2, kTemplate);
}

void BurningSmallHandler::Awake() {
    mTrans = &transform();
    // The child's name is the big handler's constant, so both flames' templates must use the same
    // name for it.
    mSpriteRenderer = PembiesHandler::Child<Kestrel::SpriteAnim>(*this, BurningBigHandler::kFlameChild);
}

void BurningSmallHandler::Play() {
    BurningBigHandler::Light(mSpriteRenderer.Get(), kMaxTilt, BubblesFooter::PixSpriteScale * kScale);
    PembiesHandler::Play(*this, kRoutineName, BurningBigHandler::CoStand(*this));
}

void BurningSmallHandler::Register() {
    Kestrel::SpriteAnim::Register();
    engine::FieldTable::RegisterComponent<BurningSmallHandler>(kTypeName);
}
