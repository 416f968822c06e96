/*
 * Lets five prize templates share one component: the factories differ only in the template path,
 * and everything after the spawn works through the same child names.
 */
#include "elements/GoldBubbleHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

GoldBubbleHandler* GoldBubbleHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<GoldBubbleHandler>(parent2, kGoldKeyTemplate);
}

GoldBubbleHandler* GoldBubbleHandler::CreateSilverKey(engine::SceneObject* parent2) {
    return PembiesHandler::Create<GoldBubbleHandler>(parent2, kSilverKeyTemplate);
}

GoldBubbleHandler* GoldBubbleHandler::CreateCoin(engine::SceneObject* parent2) {
    return PembiesHandler::Create<GoldBubbleHandler>(parent2, kCoinTemplate);
}

GoldBubbleHandler* GoldBubbleHandler::CreateFruitPackbox(engine::SceneObject* parent2) {
    return PembiesHandler::Create<GoldBubbleHandler>(parent2, kFruitPackboxTemplate);
}

GoldBubbleHandler* GoldBubbleHandler::CreateJuiceCup(engine::SceneObject* parent2) {
    return PembiesHandler::Create<GoldBubbleHandler>(parent2, kJuiceCupTemplate);
}

// The sprite and its animation are both looked up on "key", as they sit on the same child. A
// further prize template needs children with these exact names for the handler to find them.
void GoldBubbleHandler::Awake() {
    mTrans = &transform();
    mGoldkey = PembiesHandler::Child<engine::UiSprite>(*this, "key");
    mAnimSprite = PembiesHandler::Child<engine::UiSpriteAnimation>(*this, "key");
    mBalloon = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
}

// Changes the balloon alone; the prize's sprite and animation are not touched.
void GoldBubbleHandler::SetSprite(std::string_view file) { PembiesHandler::SetSprite(mBalloon, *this, "BBL", file); }

// Gets a null pointer when the template has no animation on "key".
void GoldBubbleHandler::Play() { PembiesHandler::Restart(mAnimSprite.Get()); }

void GoldBubbleHandler::Register() { engine::FieldTable::RegisterComponent<GoldBubbleHandler>(kTypeName); }
