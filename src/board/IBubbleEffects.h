// The bursts the board's own code asks for but whose handlers live above it: the element
// handlers implement this and register it with CrossBoard::RegisterBubbleEffects. While
// none is registered no burst shows (the callers' waits stay as they are), and an item's
// arrival comes at once. Tests register a recorder. Main thread only.
//
// A burst entry spawns its handler from the template pools under the placement's parent,
// gives it the placement (EffectPlacement::Apply) and starts it; when the pool yields no
// handler nothing happens.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/Math.h"

namespace engine {
class SceneObject;
}

// Where a burst handler stands once spawned.
struct EffectPlacement {
    // The spawn parent (the bubble's effect board); none spawns at the scene root.
    engine::SceneObject* parent = nullptr;
    // The object's new name; empty keeps the template's.
    std::string_view name;
    // The world position.
    engine::Vector3 position{};
    // Moved to the scene root first (keeping its world place when the board moves on).
    bool sceneRoot = false;
    // Local scale one.
    bool unitScale = false;

    // Names, reparents, places and scales `object` as stated.
    void Apply(engine::SceneObject& object) const;
};

class IBubbleEffects {
public:
    // The arrival of an item's flight, with the item's bubble type.
    using Arrival = std::function<void(std::int32_t type)>;

    virtual ~IBubbleEffects() = default;

    virtual void LightningCrash(const EffectPlacement& at) = 0;
    virtual void WaterBombPang(const EffectPlacement& at) = 0;
    // The water-bomb burst's blood fill (a dying creature's bubble).
    virtual void BloodFillPang(const EffectPlacement& at) = 0;
    virtual void ColorBottleCrash(const EffectPlacement& at, std::int32_t color) = 0;
    virtual void BurningBig(const EffectPlacement& at) = 0;
    virtual void BurningSmall(const EffectPlacement& at) = 0;
    // The colour mine's beam: the handler travels from `from` (world) back to its place.
    virtual void ColorMineTrail(const EffectPlacement& at, engine::Vector3 from, float speed) = 0;
    virtual void LeavesCrash(const EffectPlacement& at) = 0;
    virtual void IceCubeCrash(const EffectPlacement& at) = 0;
    virtual void IceStorm(const EffectPlacement& at, std::int32_t shape) = 0;
    // The burst of a copy bubble that took a colour.
    virtual void CopyBurst(const EffectPlacement& at) = 0;
    // The fruit box's reward flight to the pack box.
    virtual void FruitBoxEffect(const EffectPlacement& at) = 0;
    // The rocket booster's shock under `parent`, from `from` (world) along `direction`.
    virtual void RocketShock(engine::SceneObject* parent, engine::Vector3 from, engine::Vector3 direction,
                             float num) = 0;
    // The big burning burst of a dead creature, at a world position, without parent and at
    // unit scale.
    virtual void BurningCat(engine::Vector3 worldPosition) = 0;

    // A collected item's flight of `shape` under `parent` from `from` to `to` (world) in
    // `duration` seconds; `arrival(type)` follows it. The arrival always comes, also when no
    // flight object can be made: an item's reward is never lost.
    virtual void AnimationCoin(engine::SceneObject* parent, std::int32_t shape, engine::Vector3 from,
                               engine::Vector3 to, float duration, std::int32_t type, Arrival arrival) = 0;

    // Colours a juice splash of colour 0 to 6 when `explosion` carries one.
    virtual void InitJuiceSplash(engine::SceneObject& explosion, std::int32_t color) = 0;

    // The world position of the ice texture when `etc` (a bubble's attached object)
    // carries an ice-cube look, else none.
    virtual std::optional<engine::Vector3> IceTexturePosition(engine::SceneObject& etc) = 0;
    // Shows the picture `fileName` on the ice texture when `etc` carries an ice-cube look.
    virtual void ShowIceTexture(engine::SceneObject& etc, std::string_view fileName) = 0;

    // A shot's trail object from the trail factory under `parent`; none when it gives none.
    virtual engine::SceneObject* CreateTail(engine::SceneObject* parent) = 0;
    // Clears the drawn trail of `tail` (an object CreateTail gave), so it starts afresh.
    virtual void ClearTail(engine::SceneObject& tail) = 0;

    // ---- Spike looks ----
    // The sleepy look on `etc` (a spike's attached object), when it carries one, shows the
    // sprite of `type` and blinks for SpikeEnable or hides its eyes otherwise.
    virtual void ChangeSpikeLook(engine::SceneObject& etc, std::int32_t type) = 0;
};
