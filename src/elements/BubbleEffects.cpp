#include "elements/BubbleEffects.h"

#include <string>

#include "board/CrossBoard.h"
#include "elements/CopyCrackerHandler.h"
#include "elements/IceCubeBubbleHandler.h"
#include "elements/IceCubeCrashHandler.h"
#include "foundation/GCOptimize.h"

namespace {

// The handler that `create` spawns under the placement's parent, placed; none when the
// pool yields none.
template <class T>
T* Spawn(T* (*create)(engine::SceneObject*), const EffectPlacement& at) {
    T* handler = create(at.parent);
    if (handler) at.Apply(handler->sceneObject());
    return handler;
}

WimbLazyTexture* IceTexture(engine::SceneObject& etc) {
    IceCubeBubbleHandler* ice = GCOptimize::X_GetComponent<IceCubeBubbleHandler>(&etc);
    return ice ? ice->mIceCube.Get() : nullptr;
}

}  // namespace

void BubbleEffects::LightningCrash(const EffectPlacement&) {}
void BubbleEffects::WaterBombPang(const EffectPlacement&) {}
void BubbleEffects::BloodFillPang(const EffectPlacement&) {}
void BubbleEffects::ColorBottleCrash(const EffectPlacement&, std::int32_t) {}
void BubbleEffects::BurningBig(const EffectPlacement&) {}
void BubbleEffects::BurningSmall(const EffectPlacement&) {}
void BubbleEffects::ColorMineTrail(const EffectPlacement&, engine::Vector3, float) {}
void BubbleEffects::LeavesCrash(const EffectPlacement&) {}
void BubbleEffects::RocketShock(engine::SceneObject*, engine::Vector3, engine::Vector3, float) {}
void BubbleEffects::BurningCat(engine::Vector3) {}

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
    if (arrival) arrival(type);
}

// The juice splash's colouring comes with the pop-ups.
void BubbleEffects::InitJuiceSplash(engine::SceneObject&, std::int32_t) {}

std::optional<engine::Vector3> BubbleEffects::IceTexturePosition(engine::SceneObject& etc) {
    if (WimbLazyTexture* texture = IceTexture(etc)) return texture->transform().position();
    return std::nullopt;
}

void BubbleEffects::ShowIceTexture(engine::SceneObject& etc, std::string_view fileName) {
    WimbLazyTexture* texture = IceTexture(etc);
    if (!texture) return;
    texture->SetFileUri(std::string(fileName));
    texture->sceneObject().SetActive(true);
}

void BubbleEffects::Register() {
    static BubbleEffects effects;
    CrossBoard::RegisterBubbleEffects(&effects);
}
