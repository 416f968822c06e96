// The burst effects the board asks for (board/IBubbleEffects.h), played by the element
// handlers. The fruit box's flight, the juice splash's colouring and the item flight object
// come with the pop-ups: until then the first two show nothing and an item arrives at once.
#pragma once

#include "board/IBubbleEffects.h"

class BubbleEffects final : public IBubbleEffects {
public:
    void LightningCrash(const EffectPlacement& at) override;
    void WaterBombPang(const EffectPlacement& at) override;
    void BloodFillPang(const EffectPlacement& at) override;
    void ColorBottleCrash(const EffectPlacement& at, std::int32_t color) override;
    void BurningBig(const EffectPlacement& at) override;
    void BurningSmall(const EffectPlacement& at) override;
    void ColorMineTrail(const EffectPlacement& at, engine::Vector3 from, float speed) override;
    void LeavesCrash(const EffectPlacement& at) override;
    void IceCubeCrash(const EffectPlacement& at) override;
    void IceStorm(const EffectPlacement& at, std::int32_t shape) override;
    void CopyBurst(const EffectPlacement& at) override;
    void FruitBoxEffect(const EffectPlacement& at) override;
    void RocketShock(engine::SceneObject* parent, engine::Vector3 from, engine::Vector3 direction,
                     float num) override;
    void BurningCat(engine::Vector3 worldPosition) override;
    void AnimationCoin(engine::SceneObject* parent, std::int32_t shape, engine::Vector3 from, engine::Vector3 to,
                       float duration, std::int32_t type, Arrival arrival) override;
    void InitJuiceSplash(engine::SceneObject& explosion, std::int32_t color) override;
    std::optional<engine::Vector3> IceTexturePosition(engine::SceneObject& etc) override;
    void ShowIceTexture(engine::SceneObject& etc, std::string_view fileName) override;
    engine::SceneObject* CreateTail(engine::SceneObject* parent) override;
    void ClearTail(engine::SceneObject& tail) override;

    void ChangeSpikeLook(engine::SceneObject& etc, std::int32_t type) override;

    // Registers the one instance with the board.
    static void Register();
};
