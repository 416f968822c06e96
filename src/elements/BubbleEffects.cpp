/*
 * Turns the board's effect requests into element handlers that are created, placed and then
 * started. Most requests go through Spawn, which applies the placement before the play call, so a
 * handler starts from its final place; when no handler comes back, the request is dropped
 * silently. The ice, tail and spike calls work on a scene object the board already holds and look
 * the handler up on it again. The class has no fields, so one shared instance serves the whole
 * board.
 */
#include "elements/BubbleEffects.h"

#include <string>

#include "board/BubbleSprite.h"
#include "board/BubbleType.h"
#include "board/CrossBoard.h"
#include "elements/BurningBigHandler.h"
#include "elements/BurningSmallHandler.h"
#include "elements/ColorBottleCrashHandler.h"
#include "elements/ColorMineCrashHandler.h"
#include "elements/CopyCrackerHandler.h"
#include "elements/IceCubeBubbleHandler.h"
#include "elements/IceCubeCrashHandler.h"
#include "elements/ItemBubbleHandler.h"
#include "elements/LadybugCrashHandler.h"
#include "elements/LightningCrashHandler.h"
#include "elements/SpikeSleepyHandler.h"
#include "elements/TailParticleHandler.h"
#include "elements/WaterBombPangHandler.h"
#include "foundation/GCOptimize.h"

namespace {

// The handler that `create` spawns under the placement's parent, placed; none when the
// pool yields none.
template <class T>
T* Spawn(T* (*create)(engine::SceneObject*), const EffectPlacement& at) {
    // A null from the creator passes straight through, which is why the callers test the result
    // before they play.
    T* handler = create(at.parent);
    if (handler) at.Apply(handler->sceneObject());
    return handler;
}

// Gives null in two cases: the object carries no ice handler, or the handler has no texture set.
WimbLazyTexture* IceTexture(engine::SceneObject& etc) {
    IceCubeBubbleHandler* ice = GCOptimize::X_GetComponent<IceCubeBubbleHandler>(&etc);
    return ice ? ice->mIceCube.Get() : nullptr;
}

}  // namespace

void BubbleEffects::LightningCrash(const EffectPlacement& at) {
    if (LightningCrashHandler* h = Spawn(&LightningCrashHandler::Create, at)) h->Play();
}

void BubbleEffects::WaterBombPang(const EffectPlacement& at) {
    if (WaterBombPangHandler* h = Spawn(&WaterBombPangHandler::Create, at)) h->Play();
}

// Shares the handler of WaterBombPang; the play method alone makes the difference.
void BubbleEffects::BloodFillPang(const EffectPlacement& at) {
    if (WaterBombPangHandler* h = Spawn(&WaterBombPangHandler::Create, at)) h->PlayBloodFill();
}

void BubbleEffects::ColorBottleCrash(const EffectPlacement& at, std::int32_t color) {
    if (ColorBottleCrashHandler* h = Spawn(&ColorBottleCrashHandler::Create, at)) h->Play(color);
}

void BubbleEffects::BurningBig(const EffectPlacement& at) {
    if (BurningBigHandler* h = Spawn(&BurningBigHandler::Create, at)) h->Play();
}

void BubbleEffects::BurningSmall(const EffectPlacement& at) {
    if (BurningSmallHandler* h = Spawn(&BurningSmallHandler::Create, at)) h->Play();
}

// The placement sets where the handler sits, while `from` and `speed` go to the play call
// untouched.
void BubbleEffects::ColorMineTrail(const EffectPlacement& at, engine::Vector3 from, float speed) {
    if (ColorMineCrashHandler* h = Spawn(&ColorMineCrashHandler::Create, at)) h->Play(from, speed);
}

void BubbleEffects::LeavesCrash(const EffectPlacement& at) {
    if (LadybugCrashHandler* h = Spawn(&LadybugCrashHandler::Create, at)) h->Play();
}

void BubbleEffects::RocketShock(engine::SceneObject* parent, engine::Vector3 from, engine::Vector3 direction,
                                float num) {
    // There is no placement here, so Spawn is bypassed and the start point and direction reach the
    // handler through the play call.
    if (ItemBubbleHandler* shock = ItemBubbleHandler::CreateRocketShock(parent))
        shock->PlayRocketShock(from, direction, num);
}

void BubbleEffects::BurningCat(engine::Vector3 worldPosition) {
    // The caller gives just a world position, so the placement is built here; its parent keeps the
    // default value.
    EffectPlacement at;
    at.position = worldPosition;
    at.unitScale = true;
    if (BurningBigHandler* h = Spawn(&BurningBigHandler::CreateBurningCat, at)) h->Play();
}

void BubbleEffects::IceCubeCrash(const EffectPlacement& at) {
    if (IceCubeCrashHandler* h = Spawn(&IceCubeCrashHandler::Create, at)) h->Play();
}

void BubbleEffects::IceStorm(const EffectPlacement& at, std::int32_t shape) {
    if (IceCubeCrashHandler* h = Spawn(&IceCubeCrashHandler::Create, at)) h->PlayStormEffect(shape);
}

void BubbleEffects::CopyBurst(const EffectPlacement& at) {
    if (CopyCrackerHandler* h = Spawn(&CopyCrackerHandler::Create, at)) h->Play();
}

// The fruit box's flight to the pack box comes with the pop-ups.
void BubbleEffects::FruitBoxEffect(const EffectPlacement&) {}

// The flight object comes with the pop-ups; until then the item arrives at once.
void BubbleEffects::AnimationCoin(engine::SceneObject*, std::int32_t, engine::Vector3, engine::Vector3, float,
                                  std::int32_t type, Arrival arrival) {
    // The callback runs inside this call, before it returns, so the caller's state must be ready
    // for the arrival beforehand. An empty callback is skipped.
    if (arrival) arrival(type);
}

// The juice splash's colouring comes with the pop-ups.
void BubbleEffects::InitJuiceSplash(engine::SceneObject&, std::int32_t) {}

// An empty result means there is no ice texture to measure, which differs from a texture at the
// origin.
std::optional<engine::Vector3> BubbleEffects::IceTexturePosition(engine::SceneObject& etc) {
    if (WimbLazyTexture* texture = IceTexture(etc)) return texture->transform().position();
    return std::nullopt;
}

void BubbleEffects::ShowIceTexture(engine::SceneObject& etc, std::string_view fileName) {
    WimbLazyTexture* texture = IceTexture(etc);
    if (!texture) return;
    // The file is set before the object is activated, so it does not become active with the
    // previous picture still assigned.
    texture->SetFileUri(std::string(fileName));
    texture->sceneObject().SetActive(true);
}

// The board holds the tail as a plain scene object; ClearTail finds the handler on it again.
engine::SceneObject* BubbleEffects::CreateTail(engine::SceneObject* parent) {
    TailParticleHandler* tail = TailParticleHandler::Create(parent);
    return tail ? &tail->sceneObject() : nullptr;
}

void BubbleEffects::ClearTail(engine::SceneObject& tail) {
    if (TailParticleHandler* handler = GCOptimize::X_GetComponent<TailParticleHandler>(&tail)) handler->Clear();
}

void BubbleEffects::ChangeSpikeLook(engine::SceneObject& etc, std::int32_t type) {
    SpikeSleepyHandler* look = GCOptimize::X_GetComponent<SpikeSleepyHandler>(&etc);
    if (!look) return;
    // The new sprite goes in before the animation is chosen: SpikeEnable plays, any other type
    // blinks and hides.
    look->SetSprite(BubbleSprite::GetUri(type));
    if (type == BubbleType::SpikeEnable)
        look->Play();
    else
        look->BlinkHide();
}

void BubbleEffects::Register() {
    // The static lives until the program ends, so the registered pointer stays valid, and a
    // repeated call registers the same instance.
    static BubbleEffects effects;
    CrossBoard::RegisterBubbleEffects(&effects);
}
