/*
 * Builds the item bubbles and the rocket's shock wave from pool templates, and runs the shock's
 * flight. The factories differ only in template, and no field records which one an instance came
 * from. Awake caches the transform that the flight moves, so it has to run before PlayRocketShock.
 */
#include "elements/ItemBubbleHandler.h"

#include <cmath>

#include "assets/RoutineTool.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Tween.h"
#include "engine/Tweens.h"
#include "foundation/GCOptimize.h"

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

ItemBubbleHandler* ItemBubbleHandler::CreateRocketShock(engine::SceneObject* parent2) {
    return PembiesHandler::Create<ItemBubbleHandler>(parent2, kRocketShockTemplate);
}

void ItemBubbleHandler::PlayRocketShock(engine::Vector3 from, engine::Vector3 ToDirection, float num) {
    PembiesHandler::Play(*this, kRocketShockRoutine, CoStartRocketShock(from, ToDirection, num));
}

engine::Quaternion ItemBubbleHandler::UpTo(engine::Vector3 direction) {
    const float length = direction.Magnitude();
    if (length <= 0) return engine::Quaternion::Identity();
    const engine::Vector3 d = direction / length;
    // up x d = (d.z, 0, -d.x); up . d = d.y.
    const float w = 1 + d.y;
    // Near straight down both w and the cross product shrink to zero, which would leave nothing to
    // divide by n below.
    if (w <= 1e-6f) return {0, 0, 1, 0};  // straight down: half a turn about the view axis
    // The cross product with 1 + the dot product as w, once normalised, is the turn itself, with
    // no trigonometry: direction (2, 0, 0) gives d = (1, 0, 0), then (0, 0, -1, 1) / 1.414, which
    // is -90 degrees about z.
    const float x = d.z, y = 0, z = -d.x;
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return {x / n, y / n, z / n, w / n};
}

engine::Routine ItemBubbleHandler::CoStartRocketShock(engine::Vector3 from, engine::Vector3 ToDirection, float num) {
    const engine::PooledRef<ItemBubbleHandler> self(this);
    const std::string id = GCOptimize::X_IntToString(sceneObject().GetInstanceID());
    // The id belongs to the object, so a move left from an earlier flight of this pooled object
    // ends before it can pull the object off its new start.
    engine::Tweens::Kill(id);
    mTrans->SetPosition(from);
    mTrans->SetLocalScale({1, 1, 1});
    mTrans->SetLocalRotation(UpTo(ToDirection));
    // UpTo normalises the direction, but here its length counts: from (0, 0, 0), ToDirection (0,
    // 2, 0) and num 3 end at (0, 6, 0).
    engine::Tweens::Move(*mTrans, from + ToDirection * num, kRocketShockDuration)->SetId(id);
    sceneObject().SetName(kRocketShockName);
    co_await RoutineTool::waitForSeconds_2;
    PembiesHandler::Return(self);
}

void ItemBubbleHandler::Awake() {
    mTrans = &transform();
    mItem = PembiesHandler::Child<engine::UiSprite>(*this, "key");
    mBalloon = PembiesHandler::Child<engine::UiSprite>(*this, "BBL");
}

void ItemBubbleHandler::SetSprite(std::string_view file) { PembiesHandler::SetSprite(mBalloon, *this, "BBL", file); }

void ItemBubbleHandler::Register() { engine::FieldTable::RegisterComponent<ItemBubbleHandler>(kTypeName); }
