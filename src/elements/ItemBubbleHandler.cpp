#include "elements/ItemBubbleHandler.h"

#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"

ItemBubbleHandler* ItemBubbleHandler::CreateFireBomb(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ItemBubbleHandler>(parent2, kFireBombTemplate);
}

ItemBubbleHandler* ItemBubbleHandler::CreateFireRocket(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ItemBubbleHandler>(parent2, kFireRocketTemplate);
}

ItemBubbleHandler* ItemBubbleHandler::CreateBomb(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ItemBubbleHandler>(parent2, kBombTemplate);
}

ItemBubbleHandler* ItemBubbleHandler::CreateRocket(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ItemBubbleHandler>(parent2, kRocketTemplate);
}

ItemBubbleHandler* ItemBubbleHandler::CreateRainbow(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ItemBubbleHandler>(parent2, kRainbowTemplate);
}

void ItemBubbleHandler::Awake() {
    mTrans = &transform();
    mItem = PembiesHandler::Child<engine::UiSprite>(*this, "key");
    mBalloon = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
}

void ItemBubbleHandler::SetSprite(std::string_view file) { PembiesHandler::SetSprite(mBalloon, *this, "BBL", file); }

void ItemBubbleHandler::Register() { engine::FieldTable::RegisterComponent<ItemBubbleHandler>(kTypeName); }
