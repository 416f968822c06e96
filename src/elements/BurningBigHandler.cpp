/*
 * Shows a flame once and then gives its object back to the pool. Awake finds the animator, Play
 * poses and restarts it through Light, and CoStand, started as a named routine, does the return.
 * Light and CoStand are static so that the small flame can run the same code with its own tilt and
 * scale.
 */
#include "elements/BurningBigHandler.h"

#include "assets/RoutineTool.h"
#include "board/BubblesFooter.h"
#include "elements/BurningSmallHandler.h"
#include "elements/PembiesHandler.h"
#include "engine/FieldTable.h"
#include "engine/PooledRef.h"
#include "engine/Random.h"

BurningBigHandler* BurningBigHandler::Create(engine::SceneObject* parent2) {
    return PembiesHandler::Create<BurningBigHandler>(parent2, kTemplate);
}

BurningBigHandler* BurningBigHandler::CreateBurningCat(engine::SceneObject* parent2) {
    return PembiesHandler::Create<BurningBigHandler>(parent2, kBurningCatTemplate);
}

void BurningBigHandler::Awake() {
    mTrans = &transform();
    mSpriteRenderer = PembiesHandler::Child<Kestrel::SpriteAnim>(*this, kFlameChild);
}

void BurningBigHandler::Light(Kestrel::SpriteAnim* flame, float maxTilt, float scale) {
    if (!flame) return;
    engine::Transform& t = flame->transform();
    // Rotation and scale are set, not added to, so a reused instance does not build up tilt from
    // earlier plays.
    t.SetLocalRotation(engine::Quaternion::AngleZ(engine::Random::Range(-maxTilt, maxTilt)));
    t.SetLocalScale({scale, scale, scale});
    flame->ReplayDefault();
}

template <class T>
engine::Routine BurningBigHandler::CoStand(T& handler) {
    // Taken before the wait; afterwards the handler is reached through this reference and no
    // longer through the parameter.
    const engine::PooledRef<T> self(&handler);
    co_await RoutineTool::waitForSeconds_2;
    PembiesHandler::Return(self);
}

// The template's body is visible in this source file alone, so a handler type that uses it from
// another one needs such a line here or the program does not link. The big flame's own version
// comes from its use in Play below.
template engine::Routine BurningBigHandler::CoStand<BurningSmallHandler>(BurningSmallHandler&);

void BurningBigHandler::Play() {
    Light(mSpriteRenderer.Get(), kMaxTilt, BubblesFooter::PixSpriteScale);
    PembiesHandler::Play(*this, kRoutineName, CoStand(*this));
}

void BurningBigHandler::Register() {
    Kestrel::SpriteAnim::Register();
    engine::FieldTable::RegisterComponent<BurningBigHandler>(kTypeName);
}
